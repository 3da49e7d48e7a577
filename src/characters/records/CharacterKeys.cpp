/*
 * Tests names by their text alone, without touching the disk. The two key forms need a fixed
 * prefix, an exact length and a narrow character set; a folder name needs only permitted
 * characters.
 */
#include "characters/records/CharacterKeys.h"

#include <algorithm>
#include <cctype>

namespace vr {

namespace {
constexpr std::string_view kMemberPrefix = "PlayerCharacter";
constexpr std::string_view kHeroPrefix = "Hero";

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}
}  // namespace

bool IsMemberKey(std::string_view key) {
    // "PlayerCharacter7" passes; "PlayerCharacter12" fails on length.
    return key.size() == kMemberPrefix.size() + 1 && key.starts_with(kMemberPrefix) &&
           std::isdigit(static_cast<unsigned char>(key.back())) != 0;
}

bool IsHeroKey(std::string_view key) {
    if (!key.starts_with(kHeroPrefix)) {
        return false;
    }
    const std::string_view guid = key.substr(kHeroPrefix.size());
    if (guid.size() != 36) {
        return false;
    }
    for (std::size_t i = 0; i < guid.size(); ++i) {
        // The dashes split the 36 characters into groups of 8, 4, 4, 4 and 12.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? guid[i] != '-' : !IsLowerHex(guid[i])) {
            return false;
        }
    }
    return true;
}

bool IsDataVersionFolderName(std::string_view name) {
    // all_of is true for an empty range, so the empty name must be refused here.
    if (name.empty() || name.find("..") != std::string_view::npos) {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '.' || c == '-';
    });
}

}  // namespace vr
