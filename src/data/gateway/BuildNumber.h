#pragma once

#include <string>

namespace vr {

// The build record packaged as "Data/Model/BuildNumber.json". appVersion is
// not part of the file: the sign-in fills it with the app's version text when
// it reads the file, so mobileBuildVersion is "{appVersion}.{build number}".
struct BuildNumber {
    int mobileBuildNumber = 0;
    std::string defaultDataVersion;
    std::string appVersion;

    std::string mobileBuildVersion() const { return appVersion + "." + std::to_string(mobileBuildNumber); }

    template <class V>
    void Fields(V& v) {
        v("mobileBuildNumber", mobileBuildNumber);
        v("defaultDataVersion", defaultDataVersion);
    }
};

}  // namespace vr
