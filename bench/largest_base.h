#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/record_writer.h"

namespace tarvik::bench {

// The size of the largest real base: its item count and the bytes of its items text.
inline constexpr std::size_t kLargestItemCount = 20446;
inline constexpr std::size_t kLargestTextSize = 4717849;

// Items of random lower-case Cyrillic words (code page 1251) that together with their CR LF
// terminators make exactly kLargestTextSize bytes, always the same for the same seed.
std::vector<std::string> MakeLargestItems(unsigned seed = 2009);

// The largest base: its header, in the code page as every header is, and MakeLargestItems().
BaseContent MakeLargestBase();

}  // namespace tarvik::bench
