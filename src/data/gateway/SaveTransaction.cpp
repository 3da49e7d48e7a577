#include "data/gateway/SaveTransaction.h"

#include "common/Debug.h"
#include "data/gateway/IDataSource.h"

#include <memory>

namespace vr {

engine::Task<void> PayInOneGroup(IDataSource* gateway, std::function<engine::Task<void>()> pay,
                                 std::function<void()> settle) {
    engine::Task<void> paying;
    {
        // From the first payment to the emptied record (the answer's listeners
        // save it) every save reaches the disk as one group.
        const std::shared_ptr<void> together = gateway ? gateway->GroupSaves() : nullptr;
        paying = pay();
        if (paying.IsCompletedSuccessfully()) {
            settle();
        }
    }
    if (paying.IsCompleted()) {
        co_await paying;
    } else {
        Debug::LogWarning("A payment waits; what it pays for is settled and saved once it is paid");
        co_await paying;
        const std::shared_ptr<void> together = gateway ? gateway->GroupSaves() : nullptr;
        settle();
    }
}

}  // namespace vr
