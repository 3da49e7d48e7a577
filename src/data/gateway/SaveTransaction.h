#pragma once

// One save transaction for a change that spends one thing and grants another:
// the payment and the settling (the spent record emptied, its files saved, the
// cloud mark staged) reach the disk as one group of saves, whose cloud marks
// are sent once it is written. No group is held across a wait:
// a payment that waits is settled, alone, once it is done.

#include "platform/engine/Task.h"

#include <functional>

namespace vr {

class IDataSource;

engine::Task<void> PayInOneGroup(IDataSource* gateway, std::function<engine::Task<void>()> pay,
                                 std::function<void()> settle);

}  // namespace vr
