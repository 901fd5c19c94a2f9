#pragma once

#include <cstddef>
#include <string>

// Sound zlib streams of odd shapes, written bit by bit: no compressor writes them, but any
// inflater must read them as zlib does.
namespace tarvik::test {

// 'a' and copies of it, 258 bytes each, then tail, in one block of the fixed code: the run packs
// into a few bytes, and each byte of a Cyrillic tail costs nine bits, so the stream still to be
// read outgrows what is still to be written. Sets text to what the stream unpacks to.
std::string RunThenGrowingTail(std::size_t copies, const std::string& tail, std::string& text);

// A stream that writes far more than it has read, then reads far more than it writes: a block
// of the fixed code whose copies of 258 bytes unpack a first item of runBytes 'a's from a few
// bytes, then stored blocks holding the items "2" to "9", then empty stored blocks until the
// stream is longer than what it unpacks to. Sets text to that: nine items parted by CR.
std::string OutrunThenStoredBlocks(std::size_t runBytes, std::string& text);

}  // namespace tarvik::test
