#pragma once

// The pages the shell's modals send the player to, and how a page leaves the
// game. The composition root fills it; with no opener set a link is only
// logged, so headless runs and tests never leave the process.

#include "platform/engine/Asset.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vr {

struct ExternalLinks {
    std::string TermsUrl;
    std::string PrivacyUrl;
    std::string WikiUrl;
    std::string ChatUrl;
    std::string ChatLabel = "Discord";
    std::string StoreUrl;
    std::function<void(const std::string& url)> Opener;

    // The addresses the app is configured with under its assets folder, the
    // same ones the settings screens open; no opener.
    static ExternalLinks Configured(const std::filesystem::path& assetsFolder);

    // A plain https address: the only kind the chat links open.
    static bool IsHttpsAddress(const std::string& url);
    // An empty address is logged and not opened.
    void Open(const std::string& url) const;
    // Logs "ExternalLink" with the item name, then opens the page.
    void OpenLogged(const std::string& url, std::string_view itemName) const;
};

// The links as a shared asset, so the modals' templates can point at them
// for as long as the engine lives.
class ExternalLinksAsset : public engine::Asset {
public:
    ExternalLinks Links;
};

}  // namespace vr
