/*
 * Appends events as JSON lines to a file while collection is on, and keeps the switch in a second
 * file that is read once at construction. Failing to store the switch is logged and not thrown.
 */
#include "platform/cloud/local/LocalAnalytics.h"

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vr::cloud::local {

LocalAnalytics::LocalAnalytics(LocalContext& context) : context_(context) {
    std::ifstream in(context_.Folder() / "analytics-settings.json", std::ios::binary);
    // No file means the switch was never stored, so the default of on stands without a warning.
    if (!in) {
        return;
    }
    // With exceptions turned off, bad JSON comes back as a discarded value and is handled like a
    // wrong type below.
    const auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object() && parsed.contains("collectionEnabled") &&
        parsed["collectionEnabled"].is_boolean()) {
        enabled_ = parsed["collectionEnabled"].get<bool>();
    } else {
        engine::Log::Warning("Local cloud: analytics settings are damaged; collection stays on.");
    }
}

void LocalAnalytics::SetAnalyticsCollectionEnabled(bool enabled) {
    // Set before the write, so the choice holds for this run even if it cannot be stored.
    enabled_ = enabled;
    try {
        engine::Files::WriteAtomic(context_.Folder() / "analytics-settings.json",
                                   nlohmann::json{{"collectionEnabled", enabled}}.dump());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: cannot keep the analytics switch: ") + e.what());
    }
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsEventParameter>& parameters) {
    if (!enabled_) {
        return;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const auto& parameter : parameters) {
        // The variant's own type decides the JSON type. Of two parameters with the same name, the
        // later one wins.
        std::visit([&](const auto& value) { values[parameter.Name] = value; }, parameter.Value);
    }
    const nlohmann::json line{{"time", context_.ServerNowMs()}, {"name", name}, {"parameters", values}};
    // Invalid UTF-8 in a name or value is replaced, because the default handler would throw.
    AppendLine(context_.Folder() / "analytics.jsonl",
               line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace vr::cloud::local
