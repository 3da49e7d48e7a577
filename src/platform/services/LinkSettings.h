#pragma once

// The addresses the settings screens may open, from the app's own
// configuration ("config/links.json" under the assets, object "links").
//
// Guarantees: every address held is one IsAllowedLink accepts (http or https
// pages; the support mail is a plain address, turned into a mailto link by
// its user); an address that is not is dropped with a log line and reads as
// empty. A missing or damaged file gives empty addresses with one log line.

#include <filesystem>
#include <string>

namespace vr::services {

struct LinkSettings {
    std::string supportMail;
    std::string chatUrl;
    std::string chatAnalyticsLabel;
    std::string wikiUrl;
    std::string termsUrl;
    std::string privacyUrl;

    static constexpr const char* kFileName = "config/links.json";

    static LinkSettings Load(const std::filesystem::path& assetsFolder);
    static LinkSettings FromJson(const std::string& text, const std::string& origin);

    // A mail address that can stand after "mailto:" without changing the
    // link's meaning: one "@", no spaces, no query or fragment characters.
    static bool IsPlainMailAddress(const std::string& address);
};

}  // namespace vr::services
