#pragma once

#include <filesystem>
#include <string>

#include "books/book_writers.h"

namespace tarvik {

// The book writers' module, loaded at the first book a program writes and kept for the run.
// Nothing, and why in error, when it is missing or is not the module.
WriteBookEntry* BookWriters(std::string& error);

// Where a program finds the module: under the library folder that stands beside its own folder,
// as lib/tarvik beside bin, in the build as installed.
std::filesystem::path BookWritersFile();

}  // namespace tarvik
