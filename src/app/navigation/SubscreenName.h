#pragma once

#include "framework/SubscreenName.h"

#include <string_view>

namespace vr {

// The value's name as logs and analytics write it ("PartyScreen"); empty for
// a value outside the list.
std::string_view SubscreenNameText(SubscreenName name);

}  // namespace vr
