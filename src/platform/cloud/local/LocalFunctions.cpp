/*
 * Answers calls of server functions by name: a call is scheduled on the context, looked up when it
 * runs, and its JSON answer or error settles the task already handed to the caller. Register and
 * RegisterAsync fill the two tables that CallAsync searches, and a later registration of a name
 * replaces the earlier one in that table. The object must outlive the calls it has scheduled,
 * since they read its tables.
 */
#include "platform/cloud/local/LocalFunctions.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

namespace vr::cloud::local {

std::string IsoUtcText(std::int64_t unixMs) {
    std::int64_t seconds = unixMs / 1000;
    std::int64_t millis = unixMs % 1000;
    // The remainder of a time before 1970 is negative, so a second is borrowed to keep the
    // milliseconds in 0..999: -1 gives seconds -1 and millis 999, "1969-12-31T23:59:59.999Z".
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

void LocalFunctions::Register(std::string name, Handler handler) {
    handlers_[std::move(name)] = std::move(handler);
}

void LocalFunctions::RegisterAsync(std::string name, AsyncHandler handler) {
    asyncHandlers_[std::move(name)] = std::move(handler);
}

engine::Task<DataSnapshot> LocalFunctions::CallAsync(std::string name, CloudValue data) {
    engine::TaskCompletionSource<DataSnapshot> source;
    context_.Schedule([this, source, name = std::move(name), data = std::move(data)]() mutable {
        const auto handler = handlers_.find(name);
        // The order decides who answers: offline faults even the clock, a registration cannot
        // replace the built-in clock, and a name in both tables goes to the asynchronous handler.
        if (context_.Faults().offline) {
            source.SetException(std::make_exception_ptr(CloudError(
                CloudService::Functions, CloudErrorCode::NetworkError, "offline; call of " + name)));
        } else if (name == "getServerTimestamp") {
            auto data = std::make_shared<const nlohmann::json>(
                nlohmann::json{{"date", IsoUtcText(context_.ServerNowMs())}});
            source.SetResult(DataSnapshot(DatabaseReference(), std::move(data)));
        } else if (const auto later = asyncHandlers_.find(name); later != asyncHandlers_.end()) {
            try {
                later->second(data).ContinueWith([source](const engine::Task<nlohmann::json>& answer) mutable {
                    if (answer.IsCompletedSuccessfully()) {
                        source.SetResult(DataSnapshot(DatabaseReference(),
                                                      std::make_shared<const nlohmann::json>(answer.Result())));
                    } else {
                        source.SetException(answer.Exception());
                    }
                });
            } catch (...) {
                // Reached when the handler throws before it returns a task; a task that fails
                // later is passed on by the continuation above.
                source.SetException(std::current_exception());
            }
        } else if (handler != handlers_.end()) {
            try {
                source.SetResult(DataSnapshot(DatabaseReference(),
                                              std::make_shared<const nlohmann::json>(handler->second(data))));
            } catch (...) {
                source.SetException(std::current_exception());
            }
        } else {
            source.SetException(std::make_exception_ptr(CloudError(
                CloudService::Functions, CloudErrorCode::NotFound, "no function named \"" + name + "\"")));
        }
    });
    return source.GetTask();
}

}  // namespace vr::cloud::local
