#pragma once

#include "platform/cloud/CrashReports.h"
#include "platform/cloud/local/LocalContext.h"

#include <map>
#include <string>

namespace vr::cloud::local {

// Crash reports of the local back end: each report is one JSON line in
// "crash-reports.jsonl" ({"time", "type", "message", "inner", "keys",
// "userId"}).
class LocalCrashReports final : public CrashReports {
public:
    explicit LocalCrashReports(LocalContext& context) : context_(context) {}

    void SetUserId(std::string_view userId) override { userId_ = userId; }
    void SetCustomKey(std::string_view key, std::string_view value) override {
        keys_[std::string(key)] = value;
    }
    void LogException(const std::exception& error) override;

private:
    LocalContext& context_;
    std::string userId_;
    std::map<std::string, std::string> keys_;
};

}  // namespace vr::cloud::local
