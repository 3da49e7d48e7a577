/*
 * Fills the link addresses from the app's settings and opens them through a replaceable callback.
 * OpenLogged records the press before it calls Open, so a press is logged even if the address is
 * empty or no opener is set.
 */
#include "app/ExternalLinks.h"

#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "platform/services/LinkSettings.h"

#include <regex>

namespace vr {

bool ExternalLinks::IsHttpsAddress(const std::string& url) {
    // The whole text must match: a host is required, port and path are optional. Whitespace, an
    // upper-case scheme or a query without a slash before it fails.
    static const std::regex https(R"(^https://[A-Za-z0-9.-]+(:[0-9]+)?(/[^\s]*)?$)");
    return std::regex_match(url, https);
}

ExternalLinks ExternalLinks::Configured(const std::filesystem::path& assetsFolder) {
    const services::LinkSettings settings = services::LinkSettings::Load(assetsFolder);
    ExternalLinks links;
    links.TermsUrl = settings.termsUrl;
    links.PrivacyUrl = settings.privacyUrl;
    links.WikiUrl = settings.wikiUrl;
    links.ChatUrl = settings.chatUrl;
    // An empty setting keeps the default label.
    if (!settings.chatAnalyticsLabel.empty()) {
        links.ChatLabel = settings.chatAnalyticsLabel;
    }
    return links;
}

void ExternalLinks::Open(const std::string& url) const {
    if (url.empty()) {
        Debug::LogWarning("No address is set for this link");
        return;
    }
    if (!Opener) {
        Debug::Log("Would open " + url);
        return;
    }
    Opener(url);
}

void ExternalLinks::OpenLogged(const std::string& url, std::string_view itemName) const {
    AnalyticsManager::LogEvent("ExternalLink", cloud::ParameterNames::ItemName, itemName);
    Open(url);
}

}  // namespace vr
