// Timed events: the player's event collectible files.

#include "data/gateway/JsonMixedSODataSource.h"

#include "common/Debug.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/CloudClient.h"

namespace vr {

// Fills the event collectibles holder from the signed-in player's files, then links each owned
// item to its definition by matching set id and key id. Saving passes the given sets straight back
// to the files.
void JsonMixedSODataSource::GetPlayerEventCollectibles() {
    if (!SO_InstancedEventCollectibles) {
        Debug::LogError("No event collectibles holder is set.");
        return;
    }
    auto& owned = *SO_InstancedEventCollectibles->Values();
    PlayerFiles().LoadInstancedEventCollectibles(owned, SignedInEventUserId());
    for (const auto& set : owned) {
        if (!set) {
            continue;
        }
        const auto definition = FindEventCollectibleSet(set->SetIdKey);
        // Without a definition the set stays in the list, and its items are not linked here.
        if (!definition) {
            continue;
        }
        for (const auto& item : set->Items()) {
            if (!item) {
                continue;
            }
            // Cleared before the search, so an item whose key the definition lacks ends up null
            // and not on an earlier link.
            item->Collectible = nullptr;
            for (const auto& collectible : definition->values) {
                if (collectible && collectible->keyId == item->KeyId) {
                    item->Collectible = collectible;
                    break;
                }
            }
        }
    }
}

void JsonMixedSODataSource::SavePlayerEventCollectibles(
    const std::shared_ptr<InstancedEventCollectibles>& cols) {
    if (cols) {
        PlayerFiles().SaveInstancedEventCollectibles(cols);
    }
}

}  // namespace vr
