/*
 * Adds found treasures to the party's record and pays the thresholds they reach.
 * ProcessTowerTreasureReward raises the count or creates the entry, then StartThresholds launches
 * PayTreasureThresholds without waiting for it. That coroutine turns each due threshold into a
 * reward message and saves the party when at least one was sent. Because finds can overlap with a
 * payment still waiting, awardsAchieved is the shared state that keeps the two apart.
 */
#include "tower/TowerManager.h"
#include "tower/TowerManagerParts.h"

#include "buffs/records/BoostRules.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/SaveTransaction.h"
#include "dungeons/records/KeyReward.h"
#include "hunts/HuntManager.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "progress/records/MetricCategory.h"
#include "tower/TowerRunRules.h"
#include "tower/TowerTreasureThresholds.h"
#include "hunts/CollectibleRewardEntry.h"
#include "platform/localisation/Localization.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>


namespace vr {

using namespace tower_parts;

void TowerManager::ProcessTowerTreasureReward(const std::shared_ptr<TowerTreasureReward>& reward,
                                              std::int32_t quantity) {
    const auto party = Party();
    if (!reward || !reward->Item || !party) {
        return;
    }
    auto& owned = party->towerStats.acquiredTreasures;
    const auto found = std::find_if(owned.begin(), owned.end(),
                                    [&](const auto& o) { return o && o->KeyId == reward->Item->KeyId; });
    // A known treasure only grows: 3 held and 2 found make 5. Its catalogue item is refreshed as
    // well, so the thresholds are read from the newest definition.
    if (found != owned.end()) {
        (*found)->QuantityFound += quantity;
        (*found)->Item = reward->Item;
        RaiseIf(SE_InstancedTowerTreasureUpdated, *found);
        StartThresholds(*found);
        return;
    }
    auto fresh = std::make_shared<InstancedTowerTreasure>();
    fresh->KeyId = reward->Item->KeyId;
    fresh->Item = reward->Item;
    fresh->QuantityFound = quantity;
    owned.push_back(fresh);
    RaiseIf(SE_NewTowerTreasureFound);
    StartThresholds(fresh);
}

void TowerManager::StartThresholds(const std::shared_ptr<InstancedTowerTreasure>& owned) {
    if (!owned->Item || owned->Item->rewards.empty()) {
        return;
    }
    // The manager travels as a handle and is looked up when the coroutine starts, and both
    // arguments are parameters so that they live in the coroutine's frame, not in the temporary
    // lambda.
    [](engine::Handle<TowerManager> self, std::shared_ptr<InstancedTowerTreasure> t) -> engine::FireAndForget {
        if (TowerManager* live = self.Get()) {
            co_await live->PayTreasureThresholds(std::move(t));
        }
    }(engine::Handle<TowerManager>(this), owned);
}

engine::Task<void> TowerManager::PayTreasureThresholds(std::shared_ptr<InstancedTowerTreasure> owned) {
    if (!owned || !owned->Item) {
        co_return;
    }
    // Holds its own reference, because another find during the waits may replace owned->Item while
    // this payment still needs the old definition.
    const std::shared_ptr<TowerTreasure> treasure = owned->Item;
    const auto due = DueTreasureThresholds(*treasure, *owned);
    // Recorded before the waits, so a second find meanwhile does not pay the same threshold again.
    for (const auto& threshold : due) {
        owned->awardsAchieved.push_back(ThresholdRecordKey(threshold));
    }
    bool changed = false;
    for (const auto& threshold : due) {
        std::shared_ptr<RewardHistoryItem> entry;
        const auto kind = ThresholdRewardKind(threshold.RewardType);
        if (kind) {
            IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
            entry = co_await CollectibleRewardEntry(gateway, *kind, threshold.IdKey, threshold.Quantity);
        } else {
            Debug::LogWarningFormat("Tower treasure {0}: threshold {1} pays a kind the game has no reward of",
                                    owned->KeyId, threshold.IdKey);
        }
        // Without an entry or a message event nothing can be paid, so the record made above is
        // withdrawn. The threshold is then due again at the next find of this treasure.
        if (!entry || !SE_RequestAddMessageForRewardList) {
            owned->awardsAchieved.erase(
                std::remove(owned->awardsAchieved.begin(), owned->awardsAchieved.end(), ThresholdRecordKey(threshold)),
                owned->awardsAchieved.end());
            continue;
        }
        auto categorizer = message_keys::CollectibleThreshold.Categorizer();
        // A treasure without a display name key is shown by its KeyId. The number given is the
        // threshold, not the count: with 12 found, the message for threshold 10 says 10.
        categorizer->replacements.push_back(
            {"item", treasure->DisplayNameKey.empty()
                         ? owned->KeyId
                         : localisation::Localization::Global().GetTranslation(treasure->DisplayNameKey)});
        categorizer->replacements.push_back({"x", std::to_string(threshold.Threshold)});
        SE_RequestAddMessageForRewardList->Raise(
            categorizer, TreasureThresholdMessageId(*owned, threshold),
            std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(1, entry));
        changed = true;
    }
    // If no message went out, the withdrawn records leave the awards as they were before this
    // call, so there is nothing to save here.
    if (changed) {
        SavePartyRecord();
    }
}

}  // namespace vr
