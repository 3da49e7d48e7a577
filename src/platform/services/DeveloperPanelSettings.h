#pragma once

// The developer panel's lock, from the app's own configuration
// ("config/developer-panel.json" under the assets, object "developerPanel"):
// the password in its shifted form and the shift that produced it.
//
// Guarantees: present only when the file gives a non-empty shifted password
// and a shift in the cipher's range; otherwise the panel stays shut. Neither
// value is ever written to a log.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace vr::services {

// UTF-8 text as 16-bit code units; none for malformed text.
std::optional<std::u16string> Utf8ToUtf16(const std::string& text);

struct DeveloperPanelSettings {
    std::u16string shiftedPassword;
    std::int32_t shift = 0;

    static constexpr const char* kFileName = "config/developer-panel.json";

    // None when the file is missing, damaged or incomplete.
    static std::optional<DeveloperPanelSettings> Load(const std::filesystem::path& assetsFolder);
    static std::optional<DeveloperPanelSettings> FromJson(const std::string& text, const std::string& origin);
};

}  // namespace vr::services
