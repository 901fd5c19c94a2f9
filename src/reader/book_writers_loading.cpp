/*
 * Finds the book writers' module beside the running program and loads it on demand.
 * BookWritersFile builds the module's path from the program's own file. BookWriters opens that
 * file under a lock, looks up its entry and keeps the entry in a static for every later call.
 */
#include "reader/book_writers_loading.h"

#include <dlfcn.h>

#include <mutex>
#include <system_error>

namespace tarvik {

std::filesystem::path BookWritersFile() {
    std::error_code failed;
    // When the link cannot be read, program is empty and the result is the relative path alone.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return program.parent_path() / TARVIK_BOOKS_MODULE_FROM_BIN;
}

WriteBookEntry* BookWriters(std::string& error) {
    static std::mutex loading;
    static WriteBookEntry* entry = nullptr;
    static std::string why;
    const std::lock_guard<std::mutex> lock(loading);
    // A found entry is returned at once. A failed load leaves entry null, so the next call tries
    // the file again.
    if (entry != nullptr) return entry;
    const std::string file = BookWritersFile().string();
    // The module's own libraries stay out of the program's namespace.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* reason = dlerror();
        why = reason != nullptr ? reason : file + ": cannot be loaded";
    } else if (void* found = dlsym(module, kWriteBookEntry)) {
        // The handle is not closed once the entry is found, since entry points into the module.
        entry = reinterpret_cast<WriteBookEntry*>(found);
    } else {
        why = file + ": not the module of the book writers";
        dlclose(module);
    }
    error = why;
    return entry;
}

}  // namespace tarvik
