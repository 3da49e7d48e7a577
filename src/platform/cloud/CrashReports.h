#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace vr::cloud {

// Non-fatal crash reports. A report records the exception's type and message,
// its nested exceptions (std::nested_exception chain), the custom keys set so
// far and the user id.
class CrashReports {
public:
    virtual ~CrashReports() = default;

    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetCustomKey(std::string_view key, std::string_view value) = 0;
    virtual void LogException(const std::exception& error) = 0;
};

}  // namespace vr::cloud
