#pragma once

#include "platform/cloud/CloudValue.h"

#include <string_view>

namespace vr::cloud {

// A JSON text as a value to write, so a record's JSON form can travel inside
// a multi-child update. Arrays become maps keyed "0", "1", … as the database
// stores them. Text that is not JSON faults with CloudError (InvalidArgument).
CloudValue CloudValueFromJson(std::string_view json);

}  // namespace vr::cloud
