// The event manager's end-of-event claim: what the ended event pays the
// player, paid once and recorded under the player's event record.
#include "events/EventManager.h"

#include "chests/records/GachaChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "loot/RewardHoldings.h"
#include "messages/records/MessageKeys.h"
#include "progress/records/MetricCategory.h"

#include <exception>

namespace vr {

bool EventManager::ClaimOffered() {
    const auto previous = PreviousEvent();
    return vr::ClaimOffered(previous.get(), SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent.get() : nullptr);
}

ClaimRewards EventManager::ClaimableRewards() {
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    if (!previous || !record || record->EventRewardsCollected) {
        return {};
    }
    return ConsolidateEventRewards(*previous, *SO_PlayerEventStatus->PlayerLeaderboardStatus());
}

engine::Task<ClaimResult> EventManager::CollectEventRewards() {
    if (claimInFlight_) {
        co_return ClaimResult::Busy;
    }
    if (!ClaimOffered()) {
        const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
        co_return record && record->EventRewardsCollected ? ClaimResult::AlreadyCollected : ClaimResult::NotOffered;
    }
    IDataSource* gateway = Gateway();
    if (!gateway) {
        co_return ClaimResult::Failed;
    }
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus->PlayerEvent;
    const ClaimRewards rewards = ClaimableRewards();
    claimInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    bool wrote = false;
    {
        // The claim's mark, its payment and their saves are one transaction:
        // the mark reaches the cloud only once the files hold the payment.
        const std::shared_ptr<void> together = gateway->GroupSaves();
        try {
            wrote = co_await gateway->UpdatePlayerEventCollectRewards(record);
        } catch (const std::exception& error) {
            if (IsAlive(alive)) {
                claimInFlight_ = false;
            }
            Debug::LogError(std::string("The event rewards were not collected: ") + error.what());
            co_return ClaimResult::Failed;
        }
        if (!IsAlive(alive)) {
            co_return ClaimResult::Failed;
        }
        claimInFlight_ = false;
        if (!wrote) {
            Raise(SE_EventRewardsCollected);
            co_return ClaimResult::AlreadyCollected;
        }
        PayClaim(rewards, *record, *previous);
    }
    Raise(SE_EventRewardsCollected);
    co_return ClaimResult::Paid;
}

void EventManager::PayClaim(const ClaimRewards& rewards, const PlayerEvent& record, const DungeonEvent& previous) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    for (const auto& [kind, n] : rewards.totals) {
        if (kind == DungeonRewardItemType::Renown && party) {
            RewardHoldings::AddRenown(*party, n);
            Raise(SE_RenownUpdated);
            if (SE_RequestSetHistoryMetric) {
                SE_RequestSetHistoryMetric->Raise(MetricCategory::RenownReward, 0);
            }
        } else if (kind == DungeonRewardItemType::GachaChest && SO_GachaChests) {
            const std::int64_t count = BoostedChestCount(n, record.EventChestBoost);
            std::vector<std::shared_ptr<PurchasedChest>> chests;
            for (std::int64_t i = 0; i < count && i < 10000; ++i) {
                auto chest = std::make_shared<PurchasedChest>();
                chest->Category = ChestCategory::Gacha;
                chest->DropTableId = previous.GachaTableId;
                chests.push_back(std::move(chest));
            }
            RewardHoldings::AddGachaChests(*SO_GachaChests->Value(), previous.IdKey, chests);
            Raise(SE_GachaChestsUpdated);
        }
    }
    RemoveEventNotice(message_keys::EventEnded);
    SaveClaimed();
}

void EventManager::SaveClaimed() {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        return;
    }
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, false);
    }
    gateway->SaveGachaChests();
}

}  // namespace vr
