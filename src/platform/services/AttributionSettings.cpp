/*
 * Turns the attribution section of a JSON configuration into a settings value, falling back to
 * defaults instead of failing. Load fetches the text and hands it to FromJson, which checks the
 * section and then reads the fields one at a time. A bad field costs only that field; a bad
 * document costs the whole section.
 */
#include "platform/services/AttributionSettings.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

namespace vr::services {

namespace Log = engine::Log;

AttributionSettings AttributionSettings::Load(const std::filesystem::path& assetsFolder) {
    const auto path = assetsFolder / kFileName;
    try {
        // An absent file comes back as an empty result and is only a warning, while a file that
        // fails to read throws FileError and is logged as an error.
        const auto text = engine::Files::TryReadText(path);
        if (!text) {
            Log::Warning("Attribution settings: no " + path.string() + "; starting without a developer key");
            return {};
        }
        return FromJson(*text, path.string());
    } catch (const engine::FileError& e) {
        Log::Error("Attribution settings: cannot read " + path.string() + ": " + e.what());
        return {};
    }
}

AttributionSettings AttributionSettings::FromJson(const std::string& text, const std::string& origin) {
    AttributionSettings settings;
    // With exceptions switched off, a syntax error yields a discarded value, which the check below
    // catches; Load's handler covers only FileError.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    const auto section = json.is_object() ? json.find("attribution") : json.end();
    // The order matters: section is dereferenced last, once it is known to point at a member.
    if (json.is_discarded() || !json.is_object() || section == json.end() || !section->is_object()) {
        Log::Error("Attribution settings: " + origin + " has no \"attribution\" object; using the defaults");
        return settings;
    }
    // An absent key silently keeps the default, and a value of the wrong type keeps it too but is
    // logged.
    const auto readText = [&](const char* key, std::string& field) {
        if (const auto it = section->find(key); it != section->end()) {
            if (it->is_string()) {
                field = it->get<std::string>();
            } else {
                Log::Error(std::string("Attribution settings: \"") + key + "\" in " + origin +
                           " is not a text");
            }
        }
    };
    // Accepts only JSON true or false: 1 or "true" is logged and leaves the flag as it was.
    const auto readFlag = [&](const char* key, bool& field) {
        if (const auto it = section->find(key); it != section->end()) {
            if (it->is_boolean()) {
                field = it->get<bool>();
            } else {
                Log::Error(std::string("Attribution settings: \"") + key + "\" in " + origin +
                           " is not true or false");
            }
        }
    };
    readText("devKey", settings.devKey);
    readText("appID", settings.appID);
    readFlag("isDebug", settings.isDebug);
    readFlag("getConversionData", settings.getConversionData);
    return settings;
}

}  // namespace vr::services
