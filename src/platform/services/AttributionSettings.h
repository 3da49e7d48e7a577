#pragma once

// The attribution client's settings from the app's configuration
// ("config/services.json" under the assets, object "attribution"). The
// developer key is a secret: it is read from there, never written to a log.
// A missing or damaged file gives the defaults with one log line.

#include <filesystem>
#include <string>

namespace vr::services {

struct AttributionSettings {
    std::string devKey;
    std::string appID;
    bool isDebug = false;
    bool getConversionData = false;

    static constexpr const char* kFileName = "config/services.json";

    static AttributionSettings Load(const std::filesystem::path& assetsFolder);
    static AttributionSettings FromJson(const std::string& text, const std::string& origin);
};

}  // namespace vr::services
