// Timed events: the end-of-event claim's mark under the player's record.

#include "data/gateway/JsonMixedSODataSource.h"

#include "common/Debug.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/EventRecordReads.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/CloudClient.h"

#include <stdexcept>

namespace vr {

using namespace event_record_reads;

engine::Task<bool> JsonMixedSODataSource::UpdatePlayerEventCollectRewards(
    std::shared_ptr<PlayerEvent> playerEvent) {
    if (!playerEvent || playerEvent->EventRewardsCollected) {
        co_return false;
    }
    const auto previous = PreviousDungeonEvent();
    if (!previous) {
        throw EventStateError("UpdatePlayerEventCollectRewards: there is no previous event.");
    }
    const auto ref = EventPlayerRef(*previous);
    if (!ref) {
        throw EventStateError("UpdatePlayerEventCollectRewards: nobody is signed in.");
    }
    CloudMarks& marks = CloudMarks::Of(PlayerFiles());
    const std::string mark = ref->Child("EventRewardsCollected").Path();
    // A claim paid before a restart whose mark the cloud does not hold yet.
    if (marks.HoldsBelow(mark)) {
        playerEvent->EventRewardsCollected = true;
        co_return false;
    }
    // Inside the group that saves the claim's payment the mark goes with it,
    // so the cloud never holds the claim as collected while the files do not
    // hold what it paid.
    if (marks.InGroup()) {
        marks.Mark(mark, "true");
        playerEvent->EventRewardsCollected = true;
        co_return true;
    }
    co_await marks.Send();
    try {
        co_await ref->Child("EventRewardsCollected").SetValueAsync(true);
    } catch (const std::exception& error) {
        Debug::LogError("Failed to mark the event rewards of " + previous->IdKey + " as collected.");
        Debug::LogError(error.what());
        throw;
    }
    // Only now: a claim whose write failed can be made again.
    playerEvent->EventRewardsCollected = true;
    co_return true;
}

}  // namespace vr
