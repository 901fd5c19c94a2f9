#pragma once

namespace tarvik {

// A search through every base loads and lets go thousands of bases on a thread of its own, and
// its hits, megabytes of them, go all at once when their list closes. glibc raises the size from
// which it maps a block apart as such blocks go, up to 32 MiB, and then keeps what they took in
// its heaps, spread between what lives on, for the rest of the run.

// Maps every block of 128 KiB or more apart, so that it goes back to the system when let go. For
// the program's start, before its first threads.
void MapLargeBlocksApart();

// Gives the pages that the heaps hold free back to the system.
void ReturnFreedMemory();

}  // namespace tarvik
