/*
 * Decides which links may be opened and which device object answers the game. Current returns the
 * installed object or a shared logging one, whose OpenURL passes each link through IsAllowedLink
 * before recording it.
 */
#include "platform/services/DeviceServices.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vr::services {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    // The length check above keeps this from running past text. The casts matter because tolower
    // is undefined for negative char values.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

// Not owned; null means the logging object answers.
IDeviceServices* installed = nullptr;

}  // namespace

bool IsAllowedLink(std::string_view url) {
    static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};
    for (std::string_view scheme : kSchemes) {
        if (StartsWithNoCase(url, scheme)) {
            const std::string_view rest = url.substr(scheme.size());
            return !rest.empty() && std::none_of(rest.begin(), rest.end(), [](char c) {
                return std::isspace(static_cast<unsigned char>(c)) ||
                       std::iscntrl(static_cast<unsigned char>(c));
            });
        }
    }
    return false;
}

bool LoggingDeviceServices::OpenURL(const std::string& url) {
    if (!IsAllowedLink(url)) {
        engine::Log::Warning("Device: refused to open a link that is not http, https or mailto");
        return false;
    }
    engine::Log::Info("Device: would open " + url);
    opened_.push_back(url);
    return true;
}

void LoggingDeviceServices::SetClipboardText(const std::string& text) {
    clipboard_ = text;
}

IDeviceServices& DeviceServices::Current() {
    // Built on the first call and kept for the process, so its recorded links and clipboard text
    // survive later Install calls.
    static LoggingDeviceServices standIn;
    return installed ? *installed : standIn;
}

void DeviceServices::Install(IDeviceServices* services) {
    installed = services;
}

}  // namespace vr::services
