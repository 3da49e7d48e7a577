#pragma once

#include "platform/cloud/Functions.h"
#include "platform/cloud/local/LocalContext.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>

namespace vr::cloud::local {

// The server functions of the local back end. "getServerTimestamp" answers
// the server clock (skew included) as {"date": "YYYY-MM-DDTHH:MM:SS.mmmZ"}.
class LocalFunctions final : public Functions {
public:
    explicit LocalFunctions(LocalContext& context) : context_(context) {}

    engine::Task<DataSnapshot> CallAsync(std::string name, CloudValue data = {}) override;

    // A further server function: it runs on the main thread when called and
    // answers its data, or throws a CloudError to fault the call.
    using Handler = std::function<nlohmann::json(const CloudValue& data)>;
    void Register(std::string name, Handler handler);
    // One whose answer comes later (after a database write commits, say).
    using AsyncHandler = std::function<engine::Task<nlohmann::json>(const CloudValue& data)>;
    void RegisterAsync(std::string name, AsyncHandler handler);

private:
    LocalContext& context_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, AsyncHandler> asyncHandlers_;
};

// Unix milliseconds as ISO-8601 UTC text with milliseconds and "Z".
std::string IsoUtcText(std::int64_t unixMs);

}  // namespace vr::cloud::local
