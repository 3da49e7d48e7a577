#pragma once

#include "platform/cloud/CloudValue.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/engine/Task.h"

#include <string>

namespace vr::cloud {

// Callable server functions by name. The answer's data is read like a
// database snapshot; an unknown name faults with NotFound.
//
// "getServerTimestamp" answers {"date": the server's UTC time as ISO-8601
// text ending in "Z"}.
class Functions {
public:
    virtual ~Functions() = default;

    virtual engine::Task<DataSnapshot> CallAsync(std::string name, CloudValue data = {}) = 0;
};

}  // namespace vr::cloud
