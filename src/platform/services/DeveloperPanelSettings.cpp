/*
 * Reads the panel's lock from JSON and gives either a complete, range-checked value or nothing.
 * Load fetches the text, FromJson checks the section and both fields, and Utf8ToUtf16 converts the
 * password to 16-bit units. Every failure logs one line and returns no value, so a caller never
 * sees a half-filled lock.
 */
#include "platform/services/DeveloperPanelSettings.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

namespace vr::services {

namespace Log = engine::Log;

std::optional<std::u16string> Utf8ToUtf16(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t code = 0;
        std::size_t extra = 0;
        // The lead byte's high bits tell how many continuation bytes follow, and the mask keeps
        // its payload bits. A stray continuation byte or a lead of 0xF8 and above matches no case
        // and ends the conversion.
        if (c < 0x80) {
            code = c;
        } else if ((c & 0xE0) == 0xC0) {
            code = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            code = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            code = c & 0x07;
            extra = 3;
        } else {
            return std::nullopt;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            // Text cut off in the middle of a sequence is refused before reading past the end.
            if (i + k >= text.size()) {
                return std::nullopt;
            }
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return std::nullopt;
            }
            // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then
            // 0x20AC.
            code = (code << 6) | (cc & 0x3F);
        }
        i += extra + 1;
        if (code >= 0x10000) {
            // Code points above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is
            // 0xF600, whose upper bits give 0xD83D and lower ten bits 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

std::optional<DeveloperPanelSettings> DeveloperPanelSettings::Load(
    const std::filesystem::path& assetsFolder) {
    const auto path = assetsFolder / kFileName;
    try {
        const auto text = engine::Files::TryReadText(path);
        if (!text) {
            Log::Info("Developer panel: no " + path.string() + "; the panel stays shut");
            return std::nullopt;
        }
        return FromJson(*text, path.string());
    } catch (const engine::FileError& e) {
        Log::Error("Developer panel: cannot read " + path.string() + ": " + e.what());
        return std::nullopt;
    }
}

std::optional<DeveloperPanelSettings> DeveloperPanelSettings::FromJson(const std::string& text,
                                                                       const std::string& origin) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    const auto section = json.is_object() ? json.find("developerPanel") : json.end();
    if (json.is_discarded() || !json.is_object() || section == json.end() || !section->is_object()) {
        Log::Error("Developer panel: " + origin + " has no \"developerPanel\" object; the panel stays shut");
        return std::nullopt;
    }
    const auto password = section->find("shiftedPassword");
    const auto shift = section->find("shift");
    // Both fields are required, and a shift written as 1.5 or "3" is refused, since only a JSON
    // integer passes.
    if (password == section->end() || !password->is_string() || shift == section->end() ||
        !shift->is_number_integer()) {
        Log::Error("Developer panel: " + origin +
                   " lacks \"shiftedPassword\" or \"shift\"; the panel stays shut");
        return std::nullopt;
    }
    // Read as 64 bits so the range test sees the value before it is narrowed to 32 bits below.
    const auto shiftValue = shift->get<std::int64_t>();
    auto units = Utf8ToUtf16(password->get<std::string>());
    // Accepts shifts from -65535 to 65535 except zero. The null test must come before empty(),
    // which dereferences the result. The message names the origin but neither value.
    if (!units || units->empty() || shiftValue == 0 || shiftValue <= -65536 || shiftValue >= 65536) {
        Log::Error("Developer panel: the lock in " + origin + " is not usable; the panel stays shut");
        return std::nullopt;
    }
    return DeveloperPanelSettings{std::move(*units), static_cast<std::int32_t>(shiftValue)};
}

}  // namespace vr::services
