/*
 * Pays reward records into the holdings of the active character and the party, or sells them for
 * gold. Redeeming a record goes through Apply, which changes the holdings in memory, marks the
 * reward and reports whether it was applied now, redeemed before or not applied. The list and drop
 * loops note applied records in FollowUps, and Finish then announces gear and enchants once and
 * processes each key. Handlers that must save payment and source together give PayInOneGroup two
 * steps: pay applies or sells a copied list, and settle updates the source and saves the holdings.
 * Settle relies on the results of pay, so the two must keep that order.
 */
#include "loot/RewardRedemption.h"

#include "gear/records/GearSalePrice.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/SaveTransaction.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/PlayerEvent.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/RewardRoom.h"
#include "loot/records/RewardDrop.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageHistory.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/InstancedQuestingRewards.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

// An unbound event is skipped, so callers need no check of their own. The chest handler also
// counts on this when it passes null for a chest found in no pool.
void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

// Follows the same null rule for events that carry arguments, and forwards a temporary list or
// response without an extra copy here.
template <class E, class... A>
void RaiseWith(E* event, A&&... args) {
    if (event) {
        event->Raise(std::forward<A>(args)...);
    }
}

// A null list becomes an empty one. Only the list is copied: the records are still shared with the
// sender, while later additions or removals in the sender's list do not reach the copy a suspended
// handler works on.
RewardRecords Copy(const ListRef<std::shared_ptr<RewardHistoryItem>>& list) {
    return list ? *list : RewardRecords{};
}

// Wraps the records in a list of their own, so a listener that edits what it receives does not
// change the handler's list.
ListRef<std::shared_ptr<RewardHistoryItem>> Share(RewardRecords records) {
    return std::make_shared<RewardRecords>(std::move(records));
}

// Shared pointers compare by address, so a different record with equal contents does not match.
// Only the first match goes. The result tells callers whether the item was held here, which lets
// them try one pool after another.
template <class List, class T>
bool RemoveByIdentity(List& list, const T& item) {
    const auto at = std::find(list.begin(), list.end(), item);
    if (at == list.end()) {
        return false;
    }
    // Erasing invalidates iterators into this list, so a caller must not be looping over the same
    // list. The callers here loop over a copy or over an outer list.
    list.erase(at);
    return true;
}

}  // namespace

// The strings are plain text to the compiler, so renaming a member does not rename its key. Code
// below tests these pointers before use or raises them through Raise and RaiseWith, so one left
// null turns off its own effect.
void RewardRedemption::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActiveCharacterXPBalance", SO_ActiveCharacterXPBalance);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SO_CurrentRewardDrops", SO_CurrentRewardDrops);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_ChestRewardResponse", SE_ChestRewardResponse);
    b.Field("SE_RequestRemoveRewardsFromMessages", SE_RequestRemoveRewardsFromMessages);
    b.Field("SE_RewardHistoryItemsCollected", SE_RewardHistoryItemsCollected);
    b.Field("SE_RequestUpdateInventoryItems", SE_RequestUpdateInventoryItems);
    b.Field("SE_RequestUpdateEnchants", SE_RequestUpdateEnchants);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("XPBalanceUpdatedEvent", XPBalanceUpdatedEvent);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_EverleriumBalanceUpdated", SE_EverleriumBalanceUpdated);
    b.Field("SE_EveBoltBalanceUpdated", SE_EveBoltBalanceUpdated);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
    b.Field("SE_RequestCalculateStatInstance", SE_RequestCalculateStatInstance);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RewardRedeemResponse", SE_RewardRedeemResponse);
    b.Field("SE_RequestRemoveInstancedMessage", SE_RequestRemoveInstancedMessage);
    b.Field("SE_QuestingRewardsRedeeemd", SE_QuestingRewardsRedeeemd);
    b.Field("SE_SellRewardsSuccess", SE_SellRewardsSuccess);
    b.Field("SE_RewardsSoldForGold", SE_RewardsSoldForGold);
    b.Field("SE_SellDungeonRewardsSuccess", SE_SellDungeonRewardsSuccess);
}

IDataSource* RewardRedemption::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

// The handle's type is erased, so a caller can hold it or let it go but not look inside. Without a
// gateway it is null.
std::shared_ptr<void> RewardRedemption::GroupSaves() const {
    IDataSource* gateway = Gateway();
    return gateway ? gateway->GroupSaves() : nullptr;
}

// Returns a shared owner, which keeps the character alive across a co_await even if another one
// becomes active meanwhile.
std::shared_ptr<PlayerCharacter> RewardRedemption::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

std::shared_ptr<CharacterParty> RewardRedemption::Party() const {
    return SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
}

// The pointer is borrowed from the variable and is valid only while the variable holds that
// config, so use it at once and do not keep it across a co_await.
const VersionConfig* RewardRedemption::Config() const {
    return SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
}

// Call this only for a record that was just applied. Gear and enchants need one refresh however
// many arrive, so a flag is enough: five gear records still raise one inventory event. Keys are
// kept one by one because each is processed by itself.
void RewardRedemption::FollowUps::Note(const RewardHistoryItem& record) {
    switch (record.RewardType) {
        case RewardType::Gear:
            gear = true;
            break;
        case RewardType::Enchant:
            enchants = true;
            break;
        case RewardType::AccessKey:
            // A record typed as a key whose item is of another class casts to null and is left
            // out, so the list holds no null keys.
            if (auto key = std::dynamic_pointer_cast<KeyReward>(record.RewardItem())) {
                keys.push_back(std::move(key));
            }
            break;
        default:
            break;
    }
}

// A reward redeemed earlier also gives true. Only Outcome::NotApplied, where the player did not
// get the reward, gives false.
engine::Task<bool> RewardRedemption::RedeemReward(std::shared_ptr<RewardHistoryItem> record,
                                                  bool addToRewardHistory) {
    co_return (co_await Apply(std::move(record), addToRewardHistory)) != Outcome::NotApplied;
}

// Applies one record. A break out of the outer switch means that nothing was changed: the reward
// stays unmarked, gets no history entry and can be tried again. The awaits may suspend it, so the
// record is taken by value and lives in the coroutine's frame.
engine::Task<RewardRedemption::Outcome> RewardRedemption::Apply(std::shared_ptr<RewardHistoryItem> record,
                                                                bool addToRewardHistory) {
    using namespace RewardHoldings;
    // The record names a type, while the reward is the object that carries the amount and the
    // redeemed mark. A character and a party are both required for every type, even where a case
    // uses only one of them.
    const std::shared_ptr<IReward> reward = TypedOf(record, Gateway());
    const std::shared_ptr<PlayerCharacter> pc = Active();
    const std::shared_ptr<CharacterParty> party = Party();
    if (!reward || !pc || !party) {
        co_return Outcome::NotApplied;
    }
    // A reward handed in twice is applied once.
    if (reward->IsRedeemed()) {
        co_return Outcome::AlreadyRedeemed;
    }
    // The history entry is optional twice over: the caller must ask for it and the neighbour must
    // be bound.
    const auto record_ = [&] {
        if (addToRewardHistory && Neighbours.AddReward) {
            Neighbours.AddReward(record);
        }
    };
    // Marks before recording, so the history neighbour sees the final state of the reward. With
    // false, as for gear without room, the reward stays open for another try, yet the history
    // entry is still written.
    const auto done = [&](bool applied) {
        reward->SetIsRedeemed(applied);
        record_();
        return applied ? Outcome::Applied : Outcome::NotApplied;
    };
    // Read once for all cases, but used only by the currency cases after As has confirmed the
    // reward's class.
    const std::int64_t amount = AmountOf(*reward);
    switch (record->RewardType) {
        case RewardType::Gold:
            if (!As<GoldReward>(reward, "gold")) {
                break;
            }
            AddGold(*pc, amount);
            RaiseWith(SE_RequestIncrementMetricCategory, MetricCategory::GoldEarned,
                      RewardHoldings::MetricAmount(amount));
            // The result of done is dropped because the events must come after the mark and the
            // history entry, and the outcome after the events. Listeners then find the new balance
            // and a redeemed reward.
            done(true);
            Raise(SE_GoldEarnedUpdated);
            Raise(SE_GoldBalanceUpdated);
            co_return Outcome::Applied;
        case RewardType::Xp:
            if (!As<XPReward>(reward, "XP")) {
                break;
            }
            AddXp(*pc, amount);
            // The variable mirrors the character's total, not the amount earned, so it is read
            // back after AddXp and before XPBalanceUpdatedEvent. Set earlier, it would show the
            // old balance to a listener.
            if (SO_ActiveCharacterXPBalance && SO_ActiveCharacterXPBalance->Value) {
                SO_ActiveCharacterXPBalance->Value->SetValue(pc->XPBalance());
            }
            RaiseWith(SE_RequestIncrementMetricCategory, MetricCategory::XPAccrued,
                      RewardHoldings::MetricAmount(amount));
            done(true);
            Raise(XPBalanceUpdatedEvent);
            co_return Outcome::Applied;
        case RewardType::Gear: {
            const auto gear = As<GearReward>(reward, "gear");
            if (!gear || !gear->Item) {
                break;
            }
            // Room is measured for each item, since drops and message rewards come here without
            // ValidateRewardsRedemption. Items placed earlier in the same list already count in
            // the size.
            const bool room = HasRoom(pc->inventory.size(), InventoryMax(Config()));
            if (room) {
                pc->inventory.push_back(gear->Item);
            }
            // No inventory event is raised here. The caller's FollowUps note the gear, and Finish
            // raises a single event for the whole list.
            co_return done(room);
        }
        case RewardType::Enchant: {
            const auto enchant = As<EnchantReward>(reward, "enchant");
            if (!enchant || !enchant->Item) {
                break;
            }
            // The order of the tests matters: the neighbour tries to place the enchant only if the
            // party has the option on. An enchant it places does not enter the character's list,
            // so this path works even when that list is full.
            if (party->AutoEnchant && Neighbours.AutoEnchantIfPossible &&
                Neighbours.AutoEnchantIfPossible(enchant->Item)) {
                done(true);
                if (Neighbours.UpdateEnchantsAndFactor) {
                    Neighbours.UpdateEnchantsAndFactor();
                }
                // An enchant put to use at once changes a stat, so that stat is recalculated here.
                // One that is merely stored below needs no such request.
                RaiseWith(SE_RequestCalculateStatInstance, enchant->Item->Stat);
                co_return Outcome::Applied;
            }
            const bool room = HasRoom(pc->enchants.size(), EnchantsMax(Config()));
            if (room) {
                pc->enchants.push_back(enchant->Item);
            }
            co_return done(room);
        }
        case RewardType::AccessKey: {
            const auto key = As<KeyReward>(reward, "key");
            if (!key) {
                break;
            }
            // The key is marked before the party receives it, so AddOwnedKey already sees it as
            // redeemed. That is why this case does not use done, which would mark it afterwards.
            reward->SetIsRedeemed(true);
            AddOwnedKey(*party, *key);
            record_();
            co_return Outcome::Applied;
        }
        case RewardType::Element:
            if (!As<ElementReward>(reward, "element")) {
                break;
            }
            AddElement(*party, amount);
            done(true);
            Raise(SE_ElementBalanceUpdated);
            co_return Outcome::Applied;
        // Without the neighbour there is nobody to take the collectible, so the record stays
        // unredeemed instead of being marked with nothing given.
        case RewardType::Collectible: {
            const auto collectible = As<CollectibleReward>(reward, "collectible");
            if (!collectible || !Neighbours.ProcessCollectibleReward) {
                break;
            }
            co_await Neighbours.ProcessCollectibleReward(collectible, collectible->Quantity());
            // The mark waits until the neighbour has finished, so a call that fails with an
            // exception leaves the reward unmarked.
            co_return done(true);
        }
        case RewardType::Everlerium:
            if (!As<EverleriumReward>(reward, "everlerium")) {
                break;
            }
            AddEverlerium(*party, amount);
            done(true);
            Raise(SE_EverleriumBalanceUpdated);
            co_return Outcome::Applied;
        case RewardType::EveBolt:
            if (!As<EveBoltReward>(reward, "eve bolt")) {
                break;
            }
            AddEveBolts(*party, amount);
            done(true);
            Raise(SE_EveBoltBalanceUpdated);
            co_return Outcome::Applied;
        case RewardType::TreasureChest: {
            const auto chest = As<TreasureChestReward>(reward, "chest");
            if (!chest) {
                break;
            }
            const auto chests = MakeChests(*chest);
            // A break in this inner switch only leaves the choice of pool; control goes on to
            // done(true) below. In the outer switch a break would mean not applied.
            switch (chest->Category) {
                case ChestCategory::Gacha:
                    if (!chests.empty() && SO_GachaChests) {
                        AddGachaChests(*SO_GachaChests->Value(), chest->DropTableId, chests);
                    }
                    Raise(SE_GachaChestsUpdated);
                    break;
                case ChestCategory::Party:
                    if (SO_PartyChests) {
                        // Bound as a reference so that the insert changes the party's own list. A
                        // copy would lose the new chests when the block ends.
                        auto& royal = SO_PartyChests->Value()->RoyalChests();
                        royal.insert(royal.end(), chests.begin(), chests.end());
                    }
                    Raise(SE_PartyPurchasedChestsUpdated);
                    break;
                case ChestCategory::Character:
                    pc->purchasedChests.insert(pc->purchasedChests.end(), chests.begin(), chests.end());
                    Raise(SE_PurchasedChestCountUpdated);
                    break;
            }
            co_return done(true);
        }
        case RewardType::EventCollectible: {
            const auto collectible = As<EventCollectibleReward>(reward, "event collectible");
            if (!collectible || !Neighbours.ProcessEventCollectibleReward) {
                break;
            }
            co_await Neighbours.ProcessEventCollectibleReward(collectible, collectible->Quantity());
            co_return done(true);
        }
        case RewardType::TowerTreasure: {
            const auto treasure = As<TowerTreasureReward>(reward, "tower treasure");
            if (!treasure || !Neighbours.ProcessTowerTreasureReward) {
                break;
            }
            // Unlike the two collectible cases this call is not awaited, so the neighbour has
            // returned by the time the reward is marked.
            Neighbours.ProcessTowerTreasureReward(treasure, TowerTreasureFinds());
            co_return done(true);
        }
        case RewardType::Renown:
            // The ad ladder grants its own renown when it pays out.
            if (!As<RenownReward>(reward, "renown") || record->Source == DropSource::AdWatch) {
                // A record from the ad ladder ends as not applied, without a mark or a history
                // entry, so the same renown is not added twice.
                break;
            }
            AddRenown(*party, amount);
            done(true);
            Raise(SE_RenownUpdated);
            co_return Outcome::Applied;
        default:
            // The ad benefits apply their own rewards when they grant them.
            break;
    }
    // Reached when the reward's class does not fit its type, its item is missing, the neighbour is
    // not bound or the type is not handled here.
    co_return Outcome::NotApplied;
}

// Runs once after a whole list. updateInventories silences only the gear and enchant events, and
// keys are processed either way. keysFirst places the keys before those events, as drops ask, or
// after them, as the other lists do.
void RewardRedemption::Finish(const FollowUps& followUps, bool updateInventories, bool keysFirst) {
    const auto keys = [&] {
        if (!Neighbours.ProcessDungeonKeyReward) {
            return;
        }
        for (const auto& key : followUps.keys) {
            Neighbours.ProcessDungeonKeyReward(key);
        }
    };
    if (keysFirst) {
        keys();
    }
    if (updateInventories && followUps.gear) {
        Raise(SE_RequestUpdateInventoryItems);
    }
    if (updateInventories && followUps.enchants) {
        Raise(SE_RequestUpdateEnchants);
    }
    if (!keysFirst) {
        keys();
    }
}

// Takes the list by value, so it stays valid while an Apply is suspended, whatever happens to the
// caller's list. Records are paid one after the other, and each sees the room the earlier ones
// left.
engine::Task<void> RewardRedemption::RedeemRewardList(RewardRecords rewards) {
    FollowUps followUps;
    for (const auto& record : rewards) {
        // Only a fresh Applied is noted. A key that was redeemed before must not be processed a
        // second time.
        if (co_await Apply(record, true) == Outcome::Applied) {
            followUps.Note(*record);
        }
    }
    Finish(followUps, true, false);
}

engine::Task<void> RewardRedemption::RedeemDrop(std::shared_ptr<RewardDrop> drop, bool updateInventories) {
    if (!drop) {
        co_return;
    }
    FollowUps followUps;
    // The copy keeps the loop steady if the drop's own list changes while a reward is being
    // awaited.
    const RewardRecords rewards = drop->Rewards;
    for (const auto& record : rewards) {
        if (co_await Apply(record, true) == Outcome::Applied) {
            followUps.Note(*record);
        }
        if (SO_CurrentRewardDrops) {
            // The drop is taken out with its first record. For later records the search finds
            // nothing and changes nothing.
            RemoveByIdentity(*SO_CurrentRewardDrops->Values(), drop);
        }
    }
    Finish(followUps, updateInventories, true);
}

// Saves the current state, so call it after the rewards are applied and the source is emptied.
// Party and character are saved independently: if one is missing, the other is still written.
void RewardRedemption::SaveHoldings() {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        return;
    }
    if (const auto party = Party()) {
        gateway->SaveCharacterParty(party, false);
    }
    if (const auto pc = Active()) {
        gateway->SavePlayerCharacter(pc);
    }
}

// Judges the whole list before anything is paid, so a refusal leaves even its gold untouched. With
// 3 free inventory slots, 3 gear records pass (3 > 3 is false) and 4 give InventoryFull. Inventory
// is checked first, so that answer wins when both are short.
RedeemRewardResponse RewardRedemption::ValidateRewardsRedemption(const RewardRecords& rewards) const {
    const RewardRoom room = RewardRoom::Of(Active().get(), Config());
    if (CountOfType(rewards, RewardType::Gear) > room.FreeInventory) {
        return RedeemRewardResponse::InventoryFull;
    }
    if (CountOfType(rewards, RewardType::Enchant) > room.FreeEnchants) {
        return RedeemRewardResponse::EnchantsFull;
    }
    return RedeemRewardResponse::Success;
}

engine::FireAndForget RewardRedemption::OnRedeemPendingRewardsRequest(
    ListRef<std::shared_ptr<RewardHistoryItem>> rewards) {
    const RewardRecords list = Copy(rewards);
    const RedeemRewardResponse response = ValidateRewardsRedemption(list);
    if (response == RedeemRewardResponse::Success) {
        // Captures its own copy of the list, and RedeemRewardList copies it again into its
        // coroutine frame, so the payment does not depend on how long this closure lives.
        std::function<engine::Task<void>()> pay = [this, list] { return RedeemRewardList(list); };
        std::function<void()> settle = [this, list] {
            SaveHoldings();
            RaiseWith(SE_RequestRemoveRewardsFromMessages, Share(list));
        };
        co_await PayInOneGroup(std::move(pay), std::move(settle));
    }
    // Raised on success and on refusal alike, so the requester gets an answer either way. On
    // success it comes after the payment and the saving.
    RaiseWith(SE_RedeemPendingRewardsResponse, response);
}

// Unlike the pending request, this does not refuse a list that is too long. It takes the gear and
// enchants that fit, leaves the rest uncollected, and takes all other types.
engine::FireAndForget RewardRedemption::OnCollectRewardHistoryitems(
    ListRef<std::shared_ptr<RewardHistoryItem>> rewards) {
    const RewardRecords list = Copy(rewards);
    const std::shared_ptr<PlayerCharacter> pc = Active();
    RewardRecords gear;
    RewardRecords enchants;
    RewardRecords others;
    for (const auto& record : list) {
        if (!record) {
            continue;
        }
        (record->RewardType == RewardType::Gear      ? gear
         : record->RewardType == RewardType::Enchant ? enchants
                                                     : others)
            .push_back(record);
    }
    // Takes records from the front up to the free room. With 48 held, a maximum of 50 and 5
    // records, room is 2 and the first 2 are taken. With 52 held, room is -2 and clamps to 0; the
    // signed 64-bit subtraction matters here, as unsigned sizes would wrap to a huge number.
    const auto fit = [](const RewardRecords& records, std::size_t held, std::int32_t max) {
        const std::int64_t room = static_cast<std::int64_t>(max) - static_cast<std::int64_t>(held);
        const std::int64_t take =
            std::clamp<std::int64_t>(room, 0, static_cast<std::int64_t>(records.size()));
        return RewardRecords(records.begin(), records.begin() + take);
    };
    RewardRecords collection =
        fit(gear, pc ? pc->inventory.size() : 0, RewardHoldings::InventoryMax(Config()));
    const RewardRecords takenEnchants =
        fit(enchants, pc ? pc->enchants.size() : 0, RewardHoldings::EnchantsMax(Config()));
    collection.insert(collection.end(), takenEnchants.begin(), takenEnchants.end());
    collection.insert(collection.end(), others.begin(), others.end());
    // The holders' listeners save the emptied histories in the group that
    // saves what was paid, so no kill loses a collected prize.
    std::function<engine::Task<void>()> pay = [this, collection] { return RedeemRewardList(collection); };
    std::function<void()> settle = [this, collection] {
        SaveHoldings();
        // Announces only the records chosen for collection. Those left out for lack of room are
        // not in the list, so a listener does not take them for collected.
        RaiseWith(SE_RewardHistoryItemsCollected, Share(collection));
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
}

// Works on the caller's own list by reference, so that list must outlive the returned task. It
// neither saves nor raises a response; both are left to the caller. After a refusal the pending
// list is unchanged.
engine::Task<RedeemRewardResponse> RewardRedemption::RedeemPendingList(RewardRecords& pending) {
    if (pending.empty()) {
        co_return RedeemRewardResponse::Success;
    }
    const RewardRecords list = pending;
    const RedeemRewardResponse response = ValidateRewardsRedemption(list);
    if (response != RedeemRewardResponse::Success) {
        Debug::Log("IN VALID DUNGEON REWARDS");
        co_return response;
    }
    Debug::Log("GOING TO REWARDS");
    co_await RedeemRewardList(list);
    Debug::Log("CLEARING DUNGEON REWARDS");
    // Emptied only after the whole copy has been worked through, so an exception during payment
    // leaves the records pending.
    pending.clear();
    co_return RedeemRewardResponse::Success;
}

engine::Task<void> RewardRedemption::PayInOneGroup(std::function<engine::Task<void>()> pay,
                                                   std::function<void()> settle) {
    // The vr:: qualifier picks the free function. Without it the name would find this member and
    // the call would recurse.
    co_await vr::PayInOneGroup(Gateway(), std::move(pay), std::move(settle));
}

// Shared path for both kinds of dungeon. pending is a reference into the owner's record, and a
// null owner means nothing to collect. An empty or refused list is answered at once, without a
// payment or a save.
engine::Task<void> RewardRedemption::CollectPending(std::shared_ptr<void> owner, RewardRecords& pending,
                                                    std::function<void()> emptied) {
    const RewardRecords list = owner ? pending : RewardRecords{};
    const RedeemRewardResponse response = ValidateRewardsRedemption(list);
    if (list.empty() || response != RedeemRewardResponse::Success) {
        if (response != RedeemRewardResponse::Success) {
            Debug::Log("IN VALID DUNGEON REWARDS");
        }
        RaiseWith(SE_RedeemPendingRewardsResponse, response);
        co_return;
    }
    // Named: a temporary in a co_await's expression is not safe in every compiler's coroutines.
    std::function<engine::Task<void>()> pay = [this, list] { return RedeemRewardList(list); };
    // Holding owner in the closure keeps the list behind &pending alive until it is cleared. The
    // order counts: the list is emptied, the holdings are saved, the emptied callback runs, and
    // only then is success announced.
    std::function<void()> settle = [this, owner, &pending, emptied = std::move(emptied)] {
        pending.clear();
        SaveHoldings();
        if (emptied) {
            emptied();
        }
        RaiseWith(SE_RedeemPendingRewardsResponse, RedeemRewardResponse::Success);
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
}

engine::FireAndForget RewardRedemption::OnRedeemDungeonRewards(std::shared_ptr<PartyDungeonInfo> dungeon) {
    // Gives the reference something to bind to when there is no dungeon. Both branches of the
    // conditional below are lvalues of one type, so with a dungeon the call gets its real list and
    // not a copy, and clearing it has effect.
    RewardRecords none;
    co_await CollectPending(dungeon, dungeon ? dungeon->PendingRewards : none, nullptr);
}

// Goes the same way as a party dungeon, with one more step: the event dungeon's record must also
// be staged for the cloud, which the emptied callback does after SaveHoldings.
engine::FireAndForget RewardRedemption::OnRedeemEventDungeonRewards(
    std::shared_ptr<PlayerEventDungeon> dungeon) {
    RewardRecords none;
    // The emptied record reaches the cloud only after the files hold what it paid.
    // Named, not a temporary of the co_await's expression: g++ 12 destroys such
    // a closure twice, and its copy of the record was one owner too few.
    std::function<void()> emptied = [this, dungeon] { MarkEventDungeon(dungeon); };
    co_await CollectPending(dungeon, dungeon ? dungeon->PendingRewards : none, std::move(emptied));
}

// Needs a non-null dungeon, since the failure path writes to it. Both callers pass one that was
// checked before their settle step could run.
void RewardRedemption::MarkEventDungeon(const std::shared_ptr<PlayerEventDungeon>& dungeon) {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        return;
    }
    // Staged with the open group, so the call ends at once.
    const engine::Task<bool> staged = gateway->UpdateEventDungeon(dungeon);
    // Result is read only after a successful completion, so a faulted or unfinished task is not
    // asked for a value. A fault or a finished false sets Dirty; a task still running is left
    // alone.
    if (staged.IsFaulted() || (staged.IsCompletedSuccessfully() && !staged.Result())) {
        Debug::LogError("The event dungeon record was not staged for the cloud; it is sent with its next change");
        dungeon->Dirty = true;
    }
}

engine::FireAndForget RewardRedemption::OnRedeemPurchasedChestRewards(std::shared_ptr<PurchasedChest> chest) {
    // A chest not rolled yet has nothing to give; the modal still hears back.
    if (!chest || chest->rewards.empty()) {
        RaiseWith(SE_ChestRewardResponse, RedeemRewardResponse::Success);
        co_return;
    }
    // Copied before the checks and the payment, so the list that was validated is exactly the list
    // that is paid.
    const RewardRecords list = chest->rewards;
    const RedeemRewardResponse response = ValidateRewardsRedemption(list);
    if (response != RedeemRewardResponse::Success) {
        RaiseWith(SE_ChestRewardResponse, response);
        co_return;
    }
    // The chest leaves its pool in the group that saves what it paid: a kill
    // leaves the chest and no rewards, or the rewards and no chest.
    std::function<engine::Task<void>()> pay = [this, list] { return RedeemRewardList(list); };
    // The chest does not say which pool holds it, so the character's, the party's and the gacha
    // pool are searched in turn. The first hit ends the search and picks the event to raise.
    std::function<void()> settle = [this, chest] {
        GameEvent* holderEvent = nullptr;
        const std::shared_ptr<PlayerCharacter> pc = Active();
        if (pc && RemoveByIdentity(pc->purchasedChests, chest)) {
            holderEvent = SE_PurchasedChestCountUpdated;
        } else if (SO_PartyChests && RemoveByIdentity(SO_PartyChests->Value()->RoyalChests(), chest)) {
            holderEvent = SE_PartyPurchasedChestsUpdated;
        } else if (SO_GachaChests && RemoveByIdentity(SO_GachaChests->Value()->Chests(), chest)) {
            holderEvent = SE_GachaChestsUpdated;
        }
        // Saved after the chest has left its pool, so a character's purchased chest is already
        // missing from the saved list.
        SaveHoldings();
        RaiseWith(SE_ChestRewardResponse, RedeemRewardResponse::Success);
        // The pool's listeners save the pool, inside the group.
        Raise(holderEvent);
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
}

engine::FireAndForget RewardRedemption::OnRedeemDrop(std::shared_ptr<RewardDrop> drop) {
    co_await RedeemDrop(std::move(drop), true);
}

// The group's pay step returns no value, so the result travels through the shared flag. A record
// that cannot be applied clears the flag but does not stop the rest, and one redeemed before
// leaves the flag as it was.
engine::Task<void> RewardRedemption::ApplyMessageRewards(RewardRecords list, std::shared_ptr<bool> allApplied) {
    FollowUps followUps;
    for (const auto& record : list) {
        if (!record) {
            continue;
        }
        Debug::LogFormat("Reward Type {0}", static_cast<int>(record->RewardType));
        const Outcome outcome = co_await Apply(record, true);
        if (outcome == Outcome::NotApplied) {
            *allApplied = false;
            continue;
        }
        if (outcome == Outcome::Applied) {
            if (record->RewardType == RewardType::AccessKey) {
                Debug::Log("Adding Dungeon Key to account");
            }
            followUps.Note(*record);
        }
    }
    Finish(followUps, true, false);
}

// A message goes only when no reward failed. With gold and gear and a full inventory, the gold is
// paid, the gear is not, and the message stays. On the next try the gold counts as already
// redeemed and only the gear is still to be paid.
engine::FireAndForget RewardRedemption::OnRequestRedeemMessageRewards(
    std::shared_ptr<InstancedMessage> message) {
    if (!message || message->rewardList.empty()) {
        co_return;
    }
    // The rewards and the message's removal are saved in one group: a kill
    // neither loses them nor leaves the message to pay them again.
    const auto allApplied = std::make_shared<bool>(true);
    std::function<engine::Task<void>()> pay = [this, list = message->rewardList, allApplied] {
        return ApplyMessageRewards(list, allApplied);
    };
    std::function<void()> settle = [this, message, allApplied] {
        // Saved even when some reward failed, because the others were paid and marked.
        SaveHoldings();
        if (*allApplied) {
            RaiseWith(SE_RequestRemoveInstancedMessage, message);
        }
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
    // Read after the group has ended, when the flag has its final value.
    RaiseWith(SE_RewardRedeemResponse, *allApplied);
}

// Turns the bool of RedeemReward into a shared flag so that it fits a pay step without a result.
// Both parameters are by value, so the record and the flag stay alive while the reward is awaited.
engine::Task<void> RewardRedemption::RedeemNoting(std::shared_ptr<RewardHistoryItem> record,
                                                  std::shared_ptr<bool> applied) {
    *applied = co_await RedeemReward(std::move(record), true);
}

engine::FireAndForget RewardRedemption::OnRequestRedeemReward(std::shared_ptr<RewardHistoryItem> record) {
    // One reward of a message: paid, saved and taken out of the messages
    // that hold it (an emptied one asked to go) in one group of saves.
    const auto applied = std::make_shared<bool>(false);
    std::function<engine::Task<void>()> pay = [this, record, applied] { return RedeemNoting(record, applied); };
    std::function<void()> settle = [this, record] {
        SaveHoldings();
        // Emptied messages are gathered first and asked to go after the loop. A listener that took
        // one out of the history during the loop would invalidate the iteration.
        std::vector<std::shared_ptr<InstancedMessage>> emptied;
        if (SO_MessageHistory && record) {
            for (const auto& message : SO_MessageHistory->Value()->Messages()) {
                // The tests run in this order so that only a message which held this record and
                // lost its last reward is chosen. One that was empty before fails the removal and
                // is left alone.
                if (message && RemoveByIdentity(message->rewardList, record) && message->rewardList.empty()) {
                    emptied.push_back(message);
                }
            }
        }
        for (const auto& message : emptied) {
            RaiseWith(SE_RequestRemoveInstancedMessage, message);
        }
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
    RaiseWith(SE_RewardRedeemResponse, *applied);
}

// Rewards that could not be applied stay in the questing record for a later try. If two of three
// records are applied, one remains and Redeemed is not set; it is set once the list is empty.
engine::FireAndForget RewardRedemption::RedeemQuestingAuthoredRewards(
    std::shared_ptr<InstancedQuestingRewards> questing) {
    if (!questing) {
        co_return;
    }
    const RewardRecords list = questing->rewards;
    FollowUps followUps;
    RewardRecords applied;
    for (const auto& record : list) {
        const Outcome outcome = co_await Apply(record, true);
        // A reward redeemed before is also removed, or it would keep the list from ever becoming
        // empty. It is not noted below, since its follow-ups are not due again.
        if (outcome != Outcome::NotApplied) {
            applied.push_back(record);
        }
        if (outcome == Outcome::Applied) {
            followUps.Note(*record);
        }
    }
    for (const auto& record : applied) {
        RemoveByIdentity(questing->rewards, record);
    }
    if (questing->rewards.empty()) {
        questing->Redeemed = true;
    }
    // Raised after the list and the Redeemed flag are settled, so listeners see the final record,
    // even when some rewards remain.
    RaiseWith(SE_QuestingRewardsRedeeemd, questing);
    Finish(followUps, true, false);
}

// Without a config the price is worked out with no rarity modifiers, and without an active
// character at level 0.
std::int64_t RewardRedemption::getGoldPriceForGear(const InstancedItem& item) const {
    const VersionConfig* config = Config();
    const std::shared_ptr<PlayerCharacter> pc = Active();
    return GoldSalePrice(item, config ? config->SellForGoldConfig.priceModifiers : std::vector<RarityFloatModifier>{},
                                 pc ? pc->CurrentLevel : 0);
}

// Trusts the class of the reward and not just the record's type: a mismatch or a missing item is
// worth 0. The types that are not for sale are worth 0 as well.
std::int64_t RewardRedemption::PriceOf(const RewardHistoryItem& record, const IReward& reward,
                                       bool sellGold) const {
    switch (record.RewardType) {
        case RewardType::Gear:
            if (const auto* gear = dynamic_cast<const GearReward*>(&reward); gear && gear->Item) {
                return getGoldPriceForGear(*gear->Item);
            }
            return 0;
        case RewardType::Enchant:
            if (const auto* enchant = dynamic_cast<const EnchantReward*>(&reward); enchant && enchant->Item) {
                // An enchant sells for twice its Amount: 7 gives 14, and -3 gives -6, which is
                // raised to 0. Widening before the multiplication matters, as 2,000,000,000
                // doubles to more than 32 bits can hold.
                return std::max<std::int64_t>(0, 2 * static_cast<std::int64_t>(enchant->Item->Amount));
            }
            return 0;
        case RewardType::Gold:
            // Gold is worth its own amount, and only when the caller sells gold too. A negative
            // amount counts as 0, so it cannot lower the total.
            return sellGold ? std::max<std::int64_t>(0, RewardHoldings::AmountOf(reward)) : 0;
        default:
            return 0;
    }
}

// Sells gear and enchants, and gold if asked, and redeems everything else as usual. With gear
// worth 30, an enchant of Amount 7 and 100 gold, sellGold makes the total 30 + 14 + 100 = 144.
// Without it the total is 44, and the gold is paid through Apply.
engine::Task<RewardRecords> RewardRedemption::Sell(RewardRecords rewards, bool sellGold) {
    const auto sold = [sellGold](const RewardHistoryItem& r) {
        return r.RewardType == RewardType::Gear || r.RewardType == RewardType::Enchant ||
               (sellGold && r.RewardType == RewardType::Gold);
    };
    RewardRecords soldRecords;
    RewardRecords others;
    std::int64_t total = 0;
    for (const auto& record : rewards) {
        if (!record) {
            continue;
        }
        if (!sold(*record)) {
            others.push_back(record);
            continue;
        }
        const std::shared_ptr<IReward> reward = RewardHoldings::TypedOf(record, Gateway());
        // A reward already taken or sold pays nothing more.
        if (!reward || reward->IsRedeemed()) {
            continue;
        }
        total = RewardHoldings::Sum(total, PriceOf(*record, *reward, sellGold));
        // Marked inside the loop, so a record listed twice is priced once: its second pass finds
        // the mark and is skipped.
        reward->SetIsRedeemed(true);
        soldRecords.push_back(record);
    }
    if (const std::shared_ptr<PlayerCharacter> pc = Active()) {
        // The sum is added once, after all prices are known, and before the other rewards are
        // paid.
        RewardHoldings::AddGold(*pc, total);
    }
    RaiseWith(SE_RequestIncrementMetricCategory, MetricCategory::GoldEarned,
              RewardHoldings::MetricAmount(total));
    // Apply raises both gold events itself for a gold reward. They are raised below only if the
    // remaining records hold no gold, which avoids announcing the same change twice.
    const bool othersHoldGold = std::any_of(others.begin(), others.end(),
                                            [](const auto& r) { return r->RewardType == RewardType::Gold; });
    co_await RedeemRewardList(others);
    if (!othersHoldGold) {
        Raise(SE_GoldBalanceUpdated);
        Raise(SE_GoldEarnedUpdated);
    }
    // Holds only what was priced in this call, without the rewards redeemed through Apply or those
    // skipped as redeemed before.
    co_return soldRecords;
}

engine::FireAndForget RewardRedemption::OnSellRewardsForGold(
    ListRef<std::shared_ptr<RewardHistoryItem>> rewards) {
    const RewardRecords list = Copy(rewards);
    RewardRecords soldRecords = co_await Sell(list, false);
    RaiseWith(SE_SellRewardsSuccess, true);
    RaiseWith(SE_RewardsSoldForGold, Share(std::move(soldRecords)));
}

// A missing chest is treated as an empty sale, so the success events are still raised. The sale is
// a coroutine that is not awaited, so it may still be running when this returns.
void RewardRedemption::OnSellPurchasedChestRewards(const std::shared_ptr<PurchasedChest>& chest) {
    OnSellRewardsForGold(Share(chest ? chest->rewards : RewardRecords{}));
}

// Drops the list of sold records, because the pay step of a group has no result. Gold counts as
// sold here, unlike in OnSellRewardsForGold.
engine::Task<void> RewardRedemption::SellDungeonList(RewardRecords list) {
    co_await Sell(std::move(list), true);
}

// No room check is needed for the gear and enchants, since they become gold and never enter the
// inventory. Without a dungeon there is nothing to sell, and success is answered at once.
engine::FireAndForget RewardRedemption::OnSellDungeonRewards(std::shared_ptr<PartyDungeonInfo> dungeon) {
    if (!dungeon) {
        RaiseWith(SE_SellDungeonRewardsSuccess, true);
        co_return;
    }
    const RewardRecords list = dungeon->PendingRewards;
    std::function<engine::Task<void>()> pay = [this, list] { return SellDungeonList(list); };
    // Clears the pending list before saving, so the saved state does not hold both the gold and
    // the rewards it was paid for. Holding the dungeon in the closure keeps it alive until then.
    std::function<void()> settle = [this, dungeon] {
        dungeon->PendingRewards.clear();
        SaveHoldings();
        RaiseWith(SE_SellDungeonRewardsSuccess, true);
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
}

engine::FireAndForget RewardRedemption::OnSellEventDungeonRewards(std::shared_ptr<PlayerEventDungeon> dungeon) {
    if (!dungeon) {
        RaiseWith(SE_SellDungeonRewardsSuccess, true);
        co_return;
    }
    const RewardRecords list = dungeon->PendingRewards;
    std::function<engine::Task<void>()> pay = [this, list] { return SellDungeonList(list); };
    std::function<void()> settle = [this, dungeon] {
        dungeon->PendingRewards.clear();
        SaveHoldings();
        // Called after the pending list is cleared, so the staged record is the emptied one, and
        // inside the settle step, while the group is still open.
        MarkEventDungeon(dungeon);
    };
    co_await PayInOneGroup(std::move(pay), std::move(settle));
    // Raised after the group has ended, whereas the party dungeon's handler raises the same event
    // inside its settle step.
    RaiseWith(SE_SellDungeonRewardsSuccess, true);
}

}  // namespace vr
