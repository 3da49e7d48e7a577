#pragma once

// The keys a character file may be named by: a member's "PlayerCharacter"
// and one digit, a hero's "Hero" and a lower-case GUID; and the data-version
// names a cache folder may take. Anything else never reaches a file path.

#include <string_view>

namespace vr {

bool IsMemberKey(std::string_view key);
bool IsHeroKey(std::string_view key);
inline bool IsCharacterFileKey(std::string_view key) {
    return IsMemberKey(key) || IsHeroKey(key);
}
// [A-Za-z0-9_.-]+ without "..".
bool IsDataVersionFolderName(std::string_view name);

}  // namespace vr
