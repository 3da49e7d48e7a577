#include "app/ExternalLinks.h"

#include "common/AnalyticsManager.h"
#include "common/Debug.h"

namespace vr {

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
