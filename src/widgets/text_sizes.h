#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tarvik::widgets {

// The five text sizes of the page views, smallest to largest, as factors of the middle one.
inline constexpr double kZoomFactors[] = {0.75, 0.9, 1.0, 1.25, 1.6};
inline constexpr std::int32_t kDefaultZoomLevel = 2;

// The factor of level; a level outside 0..4 is shown at the nearest.
constexpr double ZoomFactorOf(std::int32_t level) {
    return kZoomFactors[std::clamp<std::int32_t>(level, 0, std::size(kZoomFactors) - 1)];
}

}  // namespace tarvik::widgets
