#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vr {

// An app version of two to four non-negative whole components (major, minor,
// build, revision). Versions compare component by component from the left; a
// component that one lacks counts as lower than any present one, so 1.4 is
// lower than 1.4.0.
class DottedVersion {
public:
    // None for any other text (blank, letters, signs, empty or extra parts).
    static std::optional<DottedVersion> Parse(std::string_view text);

    bool operator<(const DottedVersion& other) const;

private:
    std::vector<long long> parts_;
};

}  // namespace vr
