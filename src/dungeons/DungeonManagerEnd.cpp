/*
 * Ends a dungeon run by defeat, flight or completion. Defeat and flight count the outcome on the
 * party's record, clear the run, and then save and announce the change. Completion is a coroutine:
 * it rolls the dungeon's rewards first, stores them on the record with the new count, and leaves
 * the run in SO_CurrentDungeon while rewards wait to be collected. During those rolls rollingFor_
 * holds the dungeon's id, which keeps a second completion out.
 */
#include "dungeons/DungeonManager.h"

#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/DungeonManagerParts.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectible.h"
#include "events/records/EventCollectibleReward.h"
#include "framework/CombatModeVariable.h"
#include "gear/records/InstancedEnchantItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vr {

using namespace dungeon_manager_parts;

// Any trigger other than Death picks the completion key, so a new kind of notice needs its own
// case here.
void DungeonManager::PostNotice(MessageTrigger trigger, const std::string& dungeonNameKey) {
    if (!SE_AddMessageForNotification) {
        return;
    }
    const MessageKey& key =
        trigger == MessageTrigger::Death ? message_keys::DungeonRunDeath : message_keys::DungeonRunComplete;
    SE_AddMessageForNotification->Raise(key.Categorizer(dungeonNameKey));
}

// SO_CurrentDungeon and its Value must both be set; the two callers check this first. The run is
// reset before the pointer is dropped, as it can no longer be reached through the variable
// afterwards. Callers copy whatever they still need from the run before they call this.
void DungeonManager::ClearRun() {
    SO_CurrentDungeon->Value->Reset(Draws());
    SO_CurrentDungeon->Value = nullptr;
    if (IDataSource* gateway = Gateway(); gateway && SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, true);
    }
}

void DungeonManager::OnDungeonFailed() {
    if (!SO_CurrentDungeon || !SO_CurrentDungeon->Value) {
        return;
    }
    // This reference does not keep the run alive. ClearRun may release the last owner, so nothing
    // after that call may touch it.
    InstancedDungeon& run = *SO_CurrentDungeon->Value;
    const std::string nameKey = run.Item ? run.Item->DisplayNameKey : std::string();
    const std::int64_t room = run.CurrentRoomIndex;
    LogRunEvent("DungeonFail", run.DungeonIdKey, EnglishName(nameKey), &room);
    // The count needs the run's id, so it comes before ClearRun. It only changes the record in
    // memory; SaveDungeons below stores it.
    CountFailure(run);
    PostNotice(MessageTrigger::Death, nameKey);
    ClearRun();
    TransitionBackToQuesting(1.0f);
    SaveCurrentDungeon();
    SaveDungeons();
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
}

// Nothing is counted or logged unless a run with an item and an id is current. A flight with no
// living member is handed to OnDungeonFailed and raises TimesFailed instead of TimesFled.
void DungeonManager::OnFleeDungeon() {
    IDataSource* gateway = Gateway();
    // A shared pointer of its own keeps the run valid through this method, even after ClearRun
    // drops the one in SO_CurrentDungeon.
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    if (!run || !run->Item || IsBlankId(run->DungeonIdKey)) {
        if (gateway) {
            gateway->RemoveCurrentDungeon();
        }
        return;
    }
    if (!run->AnyMembersAlive()) {
        // The party is already lost: the run ends as the failure it is, once.
        OnDungeonFailed();
        return;
    }
    // Room, id and name are taken now because the analytics event goes out last, after ClearRun
    // has reset the run they come from.
    const std::int64_t room = run->CurrentRoomIndex;
    const std::string id = run->DungeonIdKey;
    const std::string name = run->Item->DisplayNameKey.empty() ? std::string("UnknownDungeon")
                                                               : EnglishName(run->Item->DisplayNameKey);
    // Without a record the flight goes uncounted, but the run is still cleared, saved and logged.
    if (const std::shared_ptr<PartyDungeonInfo> record = RecordOf(id, false)) {
        record->TimesFled = CountUp(record->TimesFled);
    }
    ClearRun();
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    TransitionBackToQuesting(1.0f);
    SaveCurrentDungeon();
    SaveDungeons();
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    LogRunEvent("DungeonFlee", id, name, &room);
}

// Does nothing without a run, or while rollingFor_ shows that an earlier completion is still
// waiting for its rolls. That second check keeps one run from being counted and rewarded twice,
// since the run stays current during the wait.
engine::FireAndForget DungeonManager::OnCurrentDungeonCompleted() {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    if (!run || !rollingFor_.empty()) {
        co_return;
    }
    const std::shared_ptr<const Dungeon> dungeon = run->Item;
    const std::string nameKey = dungeon ? dungeon->DisplayNameKey : std::string();
    LogRunEvent("DungeonComplete", run->DungeonIdKey, EnglishName(nameKey), nullptr);
    const std::shared_ptr<PartyDungeonInfo> record = RecordOf(run->DungeonIdKey, true);
    // Decides near the end whether the run stays current for its rewards or is dropped at once. It
    // stays false when there is no record or no reward came out.
    bool pending = false;
    // Kept alive to the end: the count, its rewards and the run's removal
    // reach the disk together, after the rolls.
    std::shared_ptr<void> together;
    if (record) {
        run->Reset(Draws());
        // The rolls wait for the catalogue while the run file still holds the
        // run, so a stop before the count below resumes it.
        std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
        if (dungeon) {
            // Set before the first suspension and cleared after the last slot, so the guard at the
            // top covers the whole wait.
            rollingFor_ = run->DungeonIdKey;
            // A named array: a braced list's temporary does not outlive a
            // suspension in every compiler's coroutines.
            const std::array<const DungeonReward*, 3> slots{&dungeon->Reward1, &dungeon->Reward2, &dungeon->Reward3};
            for (const DungeonReward* slot : slots) {
                // An Item slot without a row is simply unused and is passed over without a
                // warning. A slot of another type is still rolled, and an empty result is then
                // logged.
                if (slot->RewardType == DungeonRewardType::Item && !slot->Item.Row) {
                    continue;
                }
                // The slots are awaited one after another, so the rewards keep the order of the
                // three slots.
                std::shared_ptr<RewardHistoryItem> reward = co_await ProcessDungeonReward(*slot);
                if (reward) {
                    rewards.push_back(std::move(reward));
                } else {
                    Debug::LogWarningFormat("No reward for Reward: {0}",
                                            slot->RewardType == DungeonRewardType::Item ? "Item" : "DropTable");
                }
            }
            rollingFor_.clear();
        }
        IDataSource* gateway = Gateway();
        together = gateway ? gateway->GroupSaves() : nullptr;
        // Raised before the renown request, which reads the new value: going from 0 to 1 earns the
        // first-time renown, going from 1 to 2 the ordinary run renown.
        record->TimesCompleted = CountUp(record->TimesCompleted);
        record->LastCompletedTime = LocalTicksNow();
        LogRunEvent("DungeonComplete", record->DungeonIdKey, EnglishName(record->Info ? record->Info->nKey : ""),
                    nullptr);
        if (SE_EarnRenownRequest) {
            SE_EarnRenownRequest->Raise(record->TimesCompleted == 1 ? RenownEarningType::CompleteDungeonFirstTime
                                                                    : RenownEarningType::CompleteDungeonRun);
        }
        // This replaces the list rather than adding to it. StartDungeon refuses a dungeon that
        // still has pending rewards, so a new run does not begin on top of uncollected ones.
        record->PendingRewards = std::move(rewards);
        pending = record->HasPendingRewards();
        // The count with its rewards in one save, then the run goes.
        SaveDungeons();
        if (gateway) {
            gateway->RemoveCurrentDungeon();
        }
        PostNotice(MessageTrigger::Complete, nameKey);
        if (SE_RequestSetHistoryMetric) {
            SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonsComplete, 0);
            SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonRuns, 0);
            SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonChainsComplete, 0);
            SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonSetsComplete, 0);
        }
        if (SE_RequestIncrementDailyWithIdKey) {
            SE_RequestIncrementDailyWithIdKey->Raise(DailyAchCat::DistinctDungeonsRun, 1, record->DungeonIdKey);
        }
        if (SE_RequestIncrementDaily) {
            SE_RequestIncrementDaily->Raise(DailyAchCat::DungeonRuns, 1);
        }
    }
    // Needed for a run without a record, which skipped the whole block above. After that block it
    // merely repeats the removal.
    if (IDataSource* gateway = Gateway()) {
        gateway->RemoveCurrentDungeon();
    }
    // The value may have changed while the rolls were awaited, so only this completion's own run
    // is cleared. With rewards pending the run stays in place and the party does not go back to
    // questing yet.
    if (!pending && SO_CurrentDungeon->Value == run) {
        // Nothing to show: the run is over and the party goes back to questing.
        SO_CurrentDungeon->Value = nullptr;
        TransitionBackToQuesting(1.0f);
    }
    if (SE_CurrentDungeonUpdated) {
        SE_CurrentDungeonUpdated->Raise();
    }
    if (SE_InstancedDungeonsUpdated) {
        SE_InstancedDungeonsUpdated->Raise();
    }
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    // Let go only after the events above have been raised. The handle is null when there was no
    // record or no gateway, and resetting it then does nothing.
    together.reset();
}

}  // namespace vr
