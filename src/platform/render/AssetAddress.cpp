/*
 * Checks asset addresses and turns them into paths of existing files. Find refuses an address that
 * IsValid rejects before it joins it to the folder, then tries the extensions in the caller's
 * order.
 */
#include "platform/render/AssetAddress.h"

#include "platform/engine/SafePath.h"

#include <system_error>

namespace vr::render {

bool AssetAddress::IsValid(std::string_view address) {
    if (address.empty() || address.front() == '/' || address.back() == '/') {
        return false;
    }
    std::size_t start = 0;
    // The last segment sets start to size + 1, which ends the loop: "a/b" checks "a" at 0, then
    // "b" at 2, and stops at 4.
    while (start <= address.size()) {
        std::size_t end = address.find('/', start);
        if (end == std::string_view::npos) {
            end = address.size();
        }
        const std::string_view segment = address.substr(start, end - start);
        if (!engine::SafePath::IsValidComponent(segment) || segment.find(':') != std::string_view::npos) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> AssetAddress::Find(const std::filesystem::path& folder,
                                                        std::string_view address,
                                                        std::initializer_list<const char*> extensions) {
    if (!IsValid(address)) {
        return std::nullopt;
    }
    const std::filesystem::path base = engine::SafePath::JoinRelative(folder, address);
    for (const char* extension : extensions) {
        std::filesystem::path candidate = base;
        // Appends to the file name without a separator and keeps dots already in it: "v1.2" with
        // ".wav" becomes "v1.2.wav".
        candidate += extension;
        std::error_code ec;
        // With the error code, a path that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

}  // namespace vr::render
