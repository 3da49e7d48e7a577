/*
 * Runs the claim of the previous event's rewards from check to payment. CollectEventRewards tests
 * the offer, fixes the rewards, awaits the gateway's write of the collected mark, and then lets
 * PayClaim change the holdings in memory and SaveClaimed store them. The in-flight flag keeps two
 * claims from overlapping, and a weak reference to alive_ tells the coroutine whether the
 * component still exists after the wait. Listeners are told once the outcome is known.
 */
#include "events/EventClaimCollection.h"

#include "chests/records/GachaChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "events/EventParts.h"
#include "loot/RewardHoldings.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"

#include <exception>

namespace vr {

void EventClaimCollection::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_EventRewardsCollected", SE_EventRewardsCollected);
}

IDataSource* EventClaimCollection::Gateway() const {
    return event_parts::Gateway(CurrentDataSource);
}

std::shared_ptr<DungeonEvent> EventClaimCollection::PreviousEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->PreviousEvent() : nullptr;
}

bool EventClaimCollection::ClaimOffered() {
    const auto previous = PreviousEvent();
    // The vr:: prefix is needed, since the member of the same name hides the free function here.
    return vr::ClaimOffered(previous.get(), SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent.get() : nullptr);
}

// Checks less than ClaimOffered does: neither final results, nor the record's event, nor a run
// count. A non-empty result therefore does not mean that the claim can be made.
ClaimRewards EventClaimCollection::ClaimableRewards() {
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    if (!previous || !record || record->EventRewardsCollected) {
        return {};
    }
    return ConsolidateEventRewards(*previous, *SO_PlayerEventStatus->PlayerLeaderboardStatus());
}

engine::Task<ClaimResult> EventClaimCollection::CollectEventRewards() {
    // Must stay ahead of the other checks and of the first suspension, so that a second call
    // during the write ends here without touching the claim.
    if (claimInFlight_) {
        co_return ClaimResult::Busy;
    }
    if (!ClaimOffered()) {
        // Tells apart the two refusals a caller may want to show differently: a record already
        // marked collected, and every other reason for no offer.
        const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
        co_return record && record->EventRewardsCollected ? ClaimResult::AlreadyCollected : ClaimResult::NotOffered;
    }
    IDataSource* gateway = Gateway();
    if (!gateway) {
        co_return ClaimResult::Failed;
    }
    // From here the event and the record are held by shared pointer, so the payment uses the same
    // two objects even if the holders change during the write. The status holder needs no null
    // check, as ClaimOffered is false without a record.
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus->PlayerEvent;
    // Taken before the write, because ClaimableRewards returns nothing once the record is marked
    // collected.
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
            // The flag is a member, so it may be reset only if the component outlived the wait.
            // Resetting it here lets the player try again after a failed write.
            if (IsAlive(alive)) {
                claimInFlight_ = false;
            }
            Debug::LogError(std::string("The event rewards were not collected: ") + error.what());
            co_return ClaimResult::Failed;
        }
        // No member may be touched past this point unless the component still exists.
        if (!IsAlive(alive)) {
            co_return ClaimResult::Failed;
        }
        claimInFlight_ = false;
        // False without an exception means the reward had been collected before. Nothing is paid,
        // but the event is still raised so that listeners can refresh.
        if (!wrote) {
            RaiseIf(SE_EventRewardsCollected);
            co_return ClaimResult::AlreadyCollected;
        }
        // Called inside the block while the save group is still held, so the saves it makes join
        // the mark's transaction.
        PayClaim(rewards, *record, *previous);
    }
    // Raised after the block, when this function has let go of the save group and the payment is
    // in memory.
    RaiseIf(SE_EventRewardsCollected);
    co_return ClaimResult::Paid;
}

void EventClaimCollection::PayClaim(const ClaimRewards& rewards, const PlayerEvent& record, const DungeonEvent& previous) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    for (const auto& [kind, n] : rewards.totals) {
        if (kind == DungeonRewardItemType::Renown && party) {
            RewardHoldings::AddRenown(*party, n);
            RaiseIf(SE_RenownUpdated);
            if (SE_RequestSetHistoryMetric) {
                SE_RequestSetHistoryMetric->Raise(MetricCategory::RenownReward, 0);
            }
        } else if (kind == DungeonRewardItemType::GachaChest && SO_GachaChests) {
            // The boost comes from the player's record and applies to chests alone; renown above
            // is added as summed.
            const std::int64_t count = BoostedChestCount(n, record.EventChestBoost);
            std::vector<std::shared_ptr<PurchasedChest>> chests;
            // The second bound caps one entry at 10000 chests: a count of 12000 creates 10000, and
            // a count of 0 creates none.
            for (std::int64_t i = 0; i < count && i < 10000; ++i) {
                auto chest = std::make_shared<PurchasedChest>();
                chest->Category = ChestCategory::Gacha;
                // Each chest draws on the finished event's table, and the lot is filed under that
                // event's id below.
                chest->DropTableId = previous.GachaTableId;
                chests.push_back(std::move(chest));
            }
            RewardHoldings::AddGachaChests(*SO_GachaChests->Value(), previous.IdKey, chests);
            RaiseIf(SE_GachaChestsUpdated);
        }
    }
    // The event-ended notice is withdrawn even if the rewards came to nothing, since the claim
    // itself is settled.
    event_parts::RemoveNotice(SE_RequestRemoveMessageByCategorizer, message_keys::EventEnded);
    SaveClaimed();
}

// The party is saved only if one is held, while the gacha chests are saved regardless. PayClaim
// calls this last, so both saves see the finished payment.
void EventClaimCollection::SaveClaimed() {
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
