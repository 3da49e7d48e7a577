#pragma once

#include "framework/Variables.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

struct InstancedMessage;

// The player's messages that a purchase of that product settles (a removal
// rule of kind PurchaseIAP naming it): removed when it is bought and when
// its timed offer ends.
std::vector<std::shared_ptr<InstancedMessage>> MessagesSettledBy(const MessageHistoryVariable* history,
                                                                 const std::string& idKey);

}  // namespace vr
