/*
 * Builds the theme by starting from the built-in defaults and overwriting just the entries the
 * JSON file gives in a usable form. The readers leave their target untouched when a key is absent
 * or its value does not fit, so a partial file gives a partial change.
 */
#include "platform/ui/Theme.h"

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>

namespace vr::ui {
namespace {

void ReadColor(const nlohmann::json& node, const char* key, Color& out, const std::string& where) {
    if (!node.contains(key)) {
        return;
    }
    const auto& value = node.at(key);
    // ParseColor writes to `out` only on success, so a bad value keeps the colour that was there.
    if (!value.is_string() || !Theme::ParseColor(value.get<std::string>(), out)) {
        engine::Log::Warning("Theme: " + where + "." + key +
                             " is not a colour (\"#rrggbb\" or \"#rrggbbaa\")");
    }
}

void ReadPart(const nlohmann::json& root, const char* key, SkinPart& part) {
    if (!root.contains(key) || !root.at(key).is_object()) {
        return;
    }
    const auto& node = root.at(key);
    if (node.contains("body") && node.at("body").is_string()) {
        part.body = node.at("body").get<std::string>();
    }
    if (node.contains("frame") && node.at("frame").is_string()) {
        part.frame = node.at("frame").get<std::string>();
    }
    ReadColor(node, "frameColor", part.frameColor, key);
}

}  // namespace

Color Theme::RarityColor(std::string_view rarityName) const {
    // The map's transparent comparison lets the string_view be looked up without building a
    // string.
    const auto it = rarity.find(rarityName);
    return it == rarity.end() ? Color{0.5f, 0.5f, 0.5f, 1.0f} : it->second;
}

bool Theme::ParseColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') {
        return false;
    }
    float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // One round for each pair of digits: "#ff8000" gives 1.0, about 0.502 (128 / 255) and 0.0, and
    // alpha keeps its 1.0; with nine characters a fourth round sets it.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        unsigned value = 0;
        const char* begin = text.data() + 1 + i * 2;
        const auto [end, ec] = std::from_chars(begin, begin + 2, value, 16);
        // Both digits must be used up: "4g" parses as 4 but stops at the g, and is refused here.
        if (ec != std::errc{} || end != begin + 2) {
            return false;
        }
        parts[i] = static_cast<float>(value) / 255.0f;
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

Theme Theme::Load(const std::filesystem::path& file) {
    Theme theme;
    std::ifstream in(file);
    if (!in) {
        engine::Log::Info("Theme: no '" + file.string() + "'; using the built-in look");
        return theme;
    }
    // With exceptions off, damaged JSON gives a discarded value, which the object test below turns
    // away.
    const nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (!root.is_object()) {
        engine::Log::Warning("Theme: '" + file.string() + "' is not a JSON object; using the built-in look");
        return theme;
    }
    ReadPart(root, "panel", theme.panel);
    ReadPart(root, "bar", theme.bar);
    ReadPart(root, "button", theme.button);
    ReadPart(root, "buttonPressed", theme.buttonPressed);
    ReadPart(root, "buttonDisabled", theme.buttonDisabled);
    ReadColor(root, "disabledFill", theme.disabledFill, "theme");
    ReadColor(root, "disabledText", theme.disabledText, "theme");
    if (root.contains("pressedShade") && root.at("pressedShade").is_number()) {
        theme.pressedShade = root.at("pressedShade").get<float>();
    }
    if (root.contains("rarity") && root.at("rarity").is_object()) {
        for (const auto& [name, value] : root.at("rarity").items()) {
            Color c;
            if (value.is_string() && ParseColor(value.get<std::string>(), c)) {
                // Replaces the default of that name or adds a new one; names the file does not
                // mention stay.
                theme.rarity[name] = c;
            } else {
                engine::Log::Warning("Theme: rarity." + name + " is not a colour");
            }
        }
    }
    return theme;
}

}  // namespace vr::ui
