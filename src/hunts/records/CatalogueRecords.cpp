// Compiles the catalogue records of this folder on their own.
#include "hunts/records/Collectible.h"
#include "hunts/records/Hunt.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/InstancedHunt.h"

#include "platform/engine/Log.h"

#include <algorithm>

namespace vr {

// Refuses an empty id, since all_of alone would accept it. The ranges are spelled out so that the
// locale has no say: "hunt_01" passes, "a/b" and "a.b" do not.
bool IsFileSafeId(const std::string& id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char ch) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' ||
               ch == '-';
    });
}

bool InstancedHunt::Completed(std::int64_t nowSeconds) {
    if (completed) {
        return true;
    }
    if (!Item) {
        return false;
    }
    // A null entry or a missing counter counts as unmet. Finding more than needed still passes: 6
    // found against 5.
    const bool met = std::all_of(collectibles.begin(), collectibles.end(), [](const auto& need) {
        return need && need->InstancedCollectible && need->InstancedCollectible->QuantityFound >= need->QuantityNeeded;
    });
    if (!met) {
        return false;
    }
    completed = true;
    // With a start of 1000 and a clock reading 990, the stamp is 1000.
    CompletedDateSeconds = std::max(nowSeconds, StartedDateSeconds);
    engine::Log::Info("Hunt COMPLETED");
    return true;
}

}  // namespace vr
