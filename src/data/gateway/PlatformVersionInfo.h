#pragma once

#include <optional>
#include <string>

namespace vr {

// The platform's app versions from the cloud node "AppVersions"/"Android":
// the lowest version that may run and the recommended one, both dotted.
struct PlatformVersionInfo {
    std::string DefaultDataVersion;
    std::string MinVersion;
    std::string RecoVersion;

    // The version up to its last point, and its third component as a number
    // (0 when absent or not a number).
    const std::string& MinAppVersion() const;
    int MinBuildNumber() const;
    const std::string& RecoAppVersion() const;
    int RecoBuildNumber() const;

    template <class V>
    void Fields(V& v) {
        v("DefaultDataVersion", DefaultDataVersion);
        v("MinVersion", MinVersion);
        v("RecoVersion", RecoVersion);
    }

private:
    mutable std::optional<std::string> minAppVersion;
    mutable std::optional<std::string> recoAppVersion;
};

}  // namespace vr
