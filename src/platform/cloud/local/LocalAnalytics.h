#pragma once

#include "platform/cloud/Analytics.h"
#include "platform/cloud/local/LocalContext.h"

namespace vr::cloud::local {

// Cloud analytics of the local back end: each event is one JSON line in
// "analytics.jsonl" ({"time", "name", "parameters"}); the collection switch is
// kept in "analytics-settings.json" and is on until switched off.
class LocalAnalytics final : public Analytics {
public:
    explicit LocalAnalytics(LocalContext& context);

    using Analytics::LogEvent;
    void SetAnalyticsCollectionEnabled(bool enabled) override;
    bool AnalyticsCollectionEnabled() const override { return enabled_; }
    void LogEvent(std::string_view name, const std::vector<AnalyticsEventParameter>& parameters) override;

private:
    LocalContext& context_;
    bool enabled_ = true;
};

}  // namespace vr::cloud::local
