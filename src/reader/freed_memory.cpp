/*
 * Tunes glibc so freed large blocks and free heap pages return to the system.
 */
#include "reader/freed_memory.h"

#include <malloc.h>

namespace tarvik {

void MapLargeBlocksApart() { mallopt(M_MMAP_THRESHOLD, 128 * 1024); }

void ReturnFreedMemory() { malloc_trim(0); }

}  // namespace tarvik
