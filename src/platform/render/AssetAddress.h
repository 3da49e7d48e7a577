#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace vr::render {

// Addresses of packaged assets ("Icons/Gold", "UI/Click"): '/'-separated
// names below one folder. Refused: empty, absolute, a "." or ".." segment, an
// empty segment, a backslash, a ':' (drive letters, URLs), a NUL; so a valid
// address never names a file outside its folder.
class AssetAddress {
public:
    static bool IsValid(std::string_view address);

    // The first of folder/address + extension that exists as a file.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& folder,
                                                     std::string_view address,
                                                     std::initializer_list<const char*> extensions);
};

}  // namespace vr::render
