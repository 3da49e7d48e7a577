#pragma once

#include "platform/cloud/Functions.h"
#include "platform/cloud/local/LocalContext.h"

namespace vr::cloud::local {

// The server functions of the local back end. "getServerTimestamp" answers
// the server clock (skew included) as {"date": "YYYY-MM-DDTHH:MM:SS.mmmZ"}.
class LocalFunctions final : public Functions {
public:
    explicit LocalFunctions(LocalContext& context) : context_(context) {}

    engine::Task<DataSnapshot> CallAsync(std::string name, CloudValue data = {}) override;

private:
    LocalContext& context_;
};

// Unix milliseconds as ISO-8601 UTC text with milliseconds and "Z".
std::string IsoUtcText(std::int64_t unixMs);

}  // namespace vr::cloud::local
