/*
 * Reads the external addresses from JSON and keeps those that pass a check, leaving the rest
 * empty. Load fetches the text and FromJson goes through the fields, testing pages with
 * IsAllowedLink and the support mail with IsPlainMailAddress. One rejected address does not affect
 * the others.
 */
#include "platform/services/LinkSettings.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/services/DeviceServices.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace vr::services {

namespace Log = engine::Log;

LinkSettings LinkSettings::Load(const std::filesystem::path& assetsFolder) {
    const auto path = assetsFolder / kFileName;
    try {
        const auto text = engine::Files::TryReadText(path);
        if (!text) {
            // Empty settings are a normal result here, so a missing file is a warning and not an
            // error.
            Log::Warning("Link settings: no " + path.string() + "; no external links");
            return {};
        }
        return FromJson(*text, path.string());
    } catch (const engine::FileError& e) {
        Log::Error("Link settings: cannot read " + path.string() + ": " + e.what());
        return {};
    }
}

bool LinkSettings::IsPlainMailAddress(const std::string& address) {
    const auto at = address.find('@');
    // Needs exactly one "@" with something on both sides: "a@b" passes, while "@b", "a@" and
    // "a@b@c" do not.
    if (address.empty() || at == std::string::npos || at == 0 || at + 1 == address.size() ||
        address.find('@', at + 1) != std::string::npos) {
        return false;
    }
    // A list of permitted characters, so "a@b?subject=x" fails on the "?" and cannot add fields to
    // a mailto link. Spaces, "%", "&" and "#" fail the same way.
    return std::all_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '.' || c == '-' || c == '_' || c == '+' || c == '@';
    });
}

LinkSettings LinkSettings::FromJson(const std::string& text, const std::string& origin) {
    LinkSettings settings;
    const auto json = nlohmann::json::parse(text, nullptr, false);
    const auto section = json.is_object() ? json.find("links") : json.end();
    if (json.is_discarded() || !json.is_object() || section == json.end() || !section->is_object()) {
        Log::Error("Link settings: " + origin + " has no \"links\" object; no external links");
        return settings;
    }
    // An absent key reads as empty without a log line; a value that is not a string is logged and
    // also reads as empty.
    const auto readText = [&](const char* key) -> std::string {
        const auto it = section->find(key);
        if (it == section->end()) {
            return {};
        }
        if (!it->is_string()) {
            Log::Error(std::string("Link settings: \"") + key + "\" in " + origin + " is not a text");
            return {};
        }
        return it->get<std::string>();
    };
    const auto readPage = [&](const char* key, std::string& field) {
        std::string url = readText(key);
        // Searching backwards from position 0 tests only the start of the text. This extra test is
        // needed because IsAllowedLink also accepts mailto, which is not a page. It compares
        // letter case exactly.
        const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
        // Empty means not configured and passes without a log line.
        if (!url.empty() && !(web && IsAllowedLink(url))) {
            Log::Error(std::string("Link settings: \"") + key + "\" in " + origin +
                       " is not an http or https address; dropped");
            url.clear();
        }
        field = std::move(url);
    };
    settings.supportMail = readText("supportMail");
    if (!settings.supportMail.empty() && !IsPlainMailAddress(settings.supportMail)) {
        Log::Error("Link settings: \"supportMail\" in " + origin + " is not a plain mail address; dropped");
        settings.supportMail.clear();
    }
    readPage("chatUrl", settings.chatUrl);
    // A label and not an address, so it is stored without a link check.
    settings.chatAnalyticsLabel = readText("chatAnalyticsLabel");
    readPage("wikiUrl", settings.wikiUrl);
    readPage("termsUrl", settings.termsUrl);
    readPage("privacyUrl", settings.privacyUrl);
    return settings;
}

}  // namespace vr::services
