/*
 * Turns JSON text into the settings a LocalAdNetwork runs on. Load reads the whole file and passes
 * it to FromJson, which starts from the struct's defaults and overwrites a field when its key is
 * present with the right type. Unreadable or malformed input is logged instead of thrown, so the
 * caller still gets settings to run with.
 */
#include "platform/ads/AdNetworkSettings.h"

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace vr::ads {

AdNetworkSettings AdNetworkSettings::Load(const std::filesystem::path& assetsFolder) {
    const std::filesystem::path path = assetsFolder / kFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        engine::Log::Warning("Ad network settings: cannot read '" + path.string() + "'; no placements");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromJson(text.str(), path.string());
}

AdNetworkSettings AdNetworkSettings::FromJson(const std::string& text, const std::string& origin) {
    AdNetworkSettings settings;
    // The false argument turns parse exceptions off: a syntax error comes back as a discarded
    // value, which the next test catches.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        engine::Log::Error("Ad network settings: '" + origin + "' is not a JSON object; no placements");
        return settings;
    }
    if (j.contains("appKey") && j["appKey"].is_string()) {
        settings.appKey = j["appKey"].get<std::string>();
    }
    // Zero is accepted and ends a video on its first unpaused Update; a negative number keeps the
    // default of 5.
    if (j.contains("videoSeconds") && j["videoSeconds"].is_number() && j["videoSeconds"].get<double>() >= 0.0) {
        settings.videoSeconds = j["videoSeconds"].get<double>();
    }
    if (j.contains("rewardAfterClose") && j["rewardAfterClose"].is_boolean()) {
        settings.rewardAfterClose = j["rewardAfterClose"].get<bool>();
    }
    if (j.contains("placements") && j["placements"].is_array()) {
        for (const auto& p : j["placements"]) {
            // GetPlacementInfo looks placements up by name, so a nameless entry is dropped while
            // the rest stay in use.
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                engine::Log::Error("Ad network settings: '" + origin + "' has a placement without a name; skipped");
                continue;
            }
            AdPlacement placement;
            placement.name = p["name"].get<std::string>();
            if (p.contains("rewardName") && p["rewardName"].is_string()) {
                placement.rewardName = p["rewardName"].get<std::string>();
            }
            if (p.contains("rewardAmount") && p["rewardAmount"].is_number_integer()) {
                const auto amount = p["rewardAmount"].get<std::int64_t>();
                // Clamps the 64-bit number to the field's range before narrowing: -5 gives 0,
                // 3000000000 gives 2147483647.
                placement.rewardAmount = amount < 0 ? 0 : amount > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(amount);
            }
            settings.placements.push_back(std::move(placement));
        }
    }
    return settings;
}

}  // namespace vr::ads
