#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vr::render {

// A sprite's pixels in memory: RGBA bytes, rows top to bottom, no padding.
// slice > 0 marks a nine-slice picture: its corners are slice pixels square
// and keep their size when it is stretched.
struct SpriteImage {
    std::string address;
    int width = 0;
    int height = 0;
    int slice = 0;
    bool placeholder = false;
    std::vector<std::uint8_t> rgba;
};

}  // namespace vr::render
