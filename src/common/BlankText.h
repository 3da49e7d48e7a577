#pragma once

#include <algorithm>
#include <string_view>

namespace vr {

// True for an empty text or one of white space only: such an id names nothing.
inline bool IsBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace vr
