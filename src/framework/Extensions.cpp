#include "framework/Extensions.h"

#include <cstddef>
#include <utility>

namespace vr::Extensions {

// Swaps mirrored pairs: "abcde" swaps a with e, then b with d. Empty text is left alone.
void Reverse(std::string& buffer) {
    const std::size_t n = buffer.size();
    for (std::size_t i = 0; i < n / 2; ++i) {
        std::swap(buffer[i], buffer[n - 1 - i]);
    }
}

}  // namespace vr::Extensions
