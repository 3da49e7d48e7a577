/*
 * Splits a dotted version text into the part before its last point and its third component. The
 * text part is worked out on the first call and kept, so the version fields must be filled before
 * then; the number is parsed again on each call.
 */
#include "data/gateway/PlatformVersionInfo.h"

#include <charconv>
#include <string_view>

namespace vr {

namespace {

std::string UpToLastPoint(const std::string& version) {
    const auto at = version.rfind('.');
    return at == std::string::npos ? version : version.substr(0, at);
}

// "1.24.307" loses "1." and "24." and gives 307. "1.24" runs out of points and gives 0, as do
// "1.24.7b", an empty component and a number too large for int.
int ThirdComponent(std::string_view version) {
    for (int skip = 0; skip < 2; ++skip) {
        const auto at = version.find('.');
        if (at == std::string_view::npos) {
            return 0;
        }
        version.remove_prefix(at + 1);
    }
    const std::string_view part = version.substr(0, version.find('.'));
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    return error == std::errc() && end == part.data() + part.size() ? value : 0;
}

}  // namespace

const std::string& PlatformVersionInfo::MinAppVersion() const {
    if (!minAppVersion) {
        minAppVersion = UpToLastPoint(MinVersion);
    }
    return *minAppVersion;
}

int PlatformVersionInfo::MinBuildNumber() const {
    return ThirdComponent(MinVersion);
}

const std::string& PlatformVersionInfo::RecoAppVersion() const {
    if (!recoAppVersion) {
        recoAppVersion = UpToLastPoint(RecoVersion);
    }
    return *recoAppVersion;
}

int PlatformVersionInfo::RecoBuildNumber() const {
    return ThirdComponent(RecoVersion);
}

}  // namespace vr
