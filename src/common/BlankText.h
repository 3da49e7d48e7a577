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

// Equality of two records by their text ids: the same object is equal, and
// otherwise a blank id on either side matches nothing.
inline bool SameRecordId(const void* a, const void* b, std::string_view idA, std::string_view idB) {
    return a == b || (!IsBlankText(idA) && !IsBlankText(idB) && idA == idB);
}

}  // namespace vr
