/*
 * Splits a version text at its dots into whole numbers and orders two versions by those lists, so
 * 1.10 comes after 1.9.
 */
#include "data/gateway/DottedVersion.h"

#include <algorithm>
#include <charconv>

namespace vr {

std::optional<DottedVersion> DottedVersion::Parse(std::string_view text) {
    DottedVersion version;
    while (true) {
        const auto at = text.find('.');
        const std::string_view part = text.substr(0, at);
        long long value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The whole part must be consumed, so "3b" fails, as does a number too large for the type.
        // The sign test catches "-0", which would otherwise pass as zero.
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || value < 0 ||
            part.front() == '-' || part.front() == '+') {
            return std::nullopt;
        }
        version.parts_.push_back(value);
        if (at == std::string_view::npos) {
            break;
        }
        // After a final dot the remaining text is empty, so "1." fails on the next round.
        text.remove_prefix(at + 1);
    }
    if (version.parts_.size() < 2 || version.parts_.size() > 4) {
        return std::nullopt;
    }
    return version;
}

bool DottedVersion::operator<(const DottedVersion& other) const {
    // Lexicographic order is exactly "a missing component is the lowest".
    return std::lexicographical_compare(parts_.begin(), parts_.end(), other.parts_.begin(),
                                        other.parts_.end());
}

}  // namespace vr
