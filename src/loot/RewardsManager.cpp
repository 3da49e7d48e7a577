/*
 * Pays single rewards into the active character's and the party's holdings and keeps the in-memory
 * history in step with them. A request raised on SE_CollectIReward reaches OnCollectIReward, which
 * has Apply pay the reward and then takes its record out of the history. The reward's redeemed
 * flag links the two: Apply sets it only on success, and the handler goes by it. The removal
 * handlers drop the record of gear or enchants that are gone. The history variable must hold a
 * list before a method here touches it, and saving is a separate call.
 */
#include "loot/RewardsManager.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "events/records/EventCollectibleReward.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/DropConfig.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "progress/records/MetricCategory.h"

#include <algorithm>
#include <string>

namespace vr {

void RewardsManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_ActiveCharacterXPBalance", SO_ActiveCharacterXPBalance);
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("XPBalanceUpdatedEvent", XPBalanceUpdatedEvent);
    b.Field("SE_SparksBalanceUpdated", SE_SparksBalanceUpdated);
    b.Field("SE_BoltsBalanceUpdated", SE_BoltsBalanceUpdated);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_RequestUpdateInventoryItems", SE_RequestUpdateInventoryItems);
    b.Field("SE_RequestUpdateEnchants", SE_RequestUpdateEnchants);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_CollectIReward", SE_CollectIReward);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
}

void RewardsManager::OnEnable() {
    // The handlers are attached to the cue events before the shared events are registered, so a
    // raise that comes through at once already finds its handler.
    CollectIRewardEvent.AddListener<&RewardsManager::Collect>(this);
    InstancedEnchantRemovedEvent.AddListener<&RewardsManager::OnInstancedEnchantRemoved>(this);
    InstancedItemRemovedEvent.AddListener<&RewardsManager::OnInstancedItemRemoved>(this);
    SE_CollectIReward->RegisterListener(collectIRewardListener.Get(SE_CollectIReward, CollectIRewardEvent));
    SE_InstancedEnchantRemoved->RegisterListener(
        instancedEnchantRemovedListener.Get(SE_InstancedEnchantRemoved, InstancedEnchantRemovedEvent));
    SE_InstancedItemRemoved->RegisterListener(
        instancedItemRemovedListener.Get(SE_InstancedItemRemoved, InstancedItemRemovedEvent));
}

void RewardsManager::OnDisable() {
    // Undone in the reverse order of OnEnable: the shared events are cut off first, then the
    // handlers. Each Get is given the same pair of events as at registration.
    SE_CollectIReward->UnregisterListener(collectIRewardListener.Get(SE_CollectIReward, CollectIRewardEvent));
    SE_InstancedEnchantRemoved->UnregisterListener(
        instancedEnchantRemovedListener.Get(SE_InstancedEnchantRemoved, InstancedEnchantRemovedEvent));
    SE_InstancedItemRemoved->UnregisterListener(
        instancedItemRemovedListener.Get(SE_InstancedItemRemoved, InstancedItemRemovedEvent));
    CollectIRewardEvent.RemoveListener<&RewardsManager::Collect>(this);
    InstancedEnchantRemovedEvent.RemoveListener<&RewardsManager::OnInstancedEnchantRemoved>(this);
    InstancedItemRemovedEvent.RemoveListener<&RewardsManager::OnInstancedItemRemoved>(this);
}

// Gives the live list, not a copy, so edits through it change the shared history.
// LoadRewardHistory sets a new value, so do not hold the reference across a load or an await.
std::vector<std::shared_ptr<RewardHistoryItem>>& RewardsManager::History() const {
    return SO_RewardHistory->Value()->historyItems;
}

// The returned pointer shares ownership, so a method that holds it keeps working on the same
// character even if the active one changes during an await.
std::shared_ptr<PlayerCharacter> RewardsManager::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

IDataSource* RewardsManager::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

void RewardsManager::Raise(GameEvent* event) const {
    if (event) {
        event->Raise();
    }
}

void RewardsManager::LoadRewardHistory() {
    const std::shared_ptr<PlayerCharacter> pc = Active();
    IDataSource* gateway = Gateway();
    // Leaving here keeps whatever history was held before.
    if (!pc || !gateway) {
        Debug::LogError("The reward history needs an active character and the data gateway");
        return;
    }
    // A history saved longer than the cap (an older build kept everything)
    // is held to it from the start, by the read so the records it drops are
    // never made; without the configuration it stays whole.
    SO_RewardHistory->SetValue(gateway->GetRewardHistoryForCharacter(pc->KeyId, true, HistoryCap()));
    // The check matters because TrimHistory takes a missing cap as 0, which would cut down a
    // history meant to stay whole.
    if (HistoryCap()) {
        TrimHistory();
    }
}

std::optional<std::size_t> RewardsManager::HistoryCap() const {
    if (!SO_DropConfig || !SO_DropConfig->Value) {
        return std::nullopt;
    }
    // A negative setting is raised to 0 before the cast; -1 cast directly to size_t would become
    // the largest possible cap.
    return static_cast<std::size_t>(std::max(0, SO_DropConfig->Value->RewardHistoryItemMax));
}

void RewardsManager::TrimHistory() { HoldRewardHistoryToCap(History(), HistoryCap().value_or(0)); }

void RewardsManager::AddReward(const std::shared_ptr<RewardHistoryItem>& record) {
    auto& history = History();
    // Records are compared by pointer, not content: the same record added twice is ignored without
    // an event, while two separate records of equal rewards both stay.
    if (!record || std::find(history.begin(), history.end(), record) != history.end()) {
        return;
    }
    // The front is the newest end. The insert comes before the trim so the new record counts
    // towards the cap: with a cap of 50 and 50 records held, the list grows to 51 and the trim
    // then looks for one to drop.
    history.insert(history.begin(), record);
    TrimHistory();
    Raise(SE_RewardHistoryUpdated);
}

// Writes under the key of the character active at the time of the call, so save before switching
// characters. AddReward, RemoveRewards and the collecting and removal handlers do not call it
// themselves.
void RewardsManager::SaveRewardHistory() {
    const std::shared_ptr<PlayerCharacter> pc = Active();
    IDataSource* gateway = Gateway();
    if (pc && gateway) {
        gateway->SaveRewardHistory(pc->KeyId, SO_RewardHistory->Value());
    }
}

void RewardsManager::RefreshRewardHistory() {
    // A history that already has records is not read again, so changes not yet saved are not
    // overwritten by the stored copy.
    if (History().empty()) {
        LoadRewardHistory();
    }
}

void RewardsManager::RemoveRewards(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards) {
    auto& history = History();
    // Matches by pointer, so an equal but separate record stays. Redeemed flags are left alone,
    // and the update event goes out even when nothing matched.
    std::erase_if(history, [&rewards](const auto& r) {
        return std::find(rewards.begin(), rewards.end(), r) != rewards.end();
    });
    Raise(SE_RewardHistoryUpdated);
}

// Does not look at the redeemed flag itself: the caller must, or a second call would pay the same
// gold again. A false result means the reward was left unmarked.
engine::Task<bool> RewardsManager::Apply(std::shared_ptr<IReward> reward) {
    using namespace RewardHoldings;
    const std::shared_ptr<PlayerCharacter> pc = Active();
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // Only the gear and enchant cases read this raw pointer, and neither suspends, so it need not
    // outlive an await.
    const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
    // Both are required whatever the kind, so even gold, which goes to the character alone, is
    // refused without a party.
    if (!pc || !party) {
        co_return false;
    }
    const std::int64_t amount = AmountOf(*reward);
    const auto metric = [this](MetricCategory category, std::int64_t value) {
        if (SE_RequestIncrementMetricCategory) {
            SE_RequestIncrementMetricCategory->Raise(category, RewardHoldings::MetricAmount(value));
        }
    };
    switch (reward->RewardType()) {
        case RewardType::Gold:
            // The balance is changed and the reward marked before the update events go out, so
            // their listeners read the new total.
            AddGold(*pc, amount);
            metric(MetricCategory::GoldEarned, amount);
            reward->SetIsRedeemed(true);
            Raise(SE_GoldEarnedUpdated);
            Raise(SE_GoldBalanceUpdated);
            co_return true;
        case RewardType::Xp:
            AddXp(*pc, amount);
            // The shared balance variable is a copy of the character's own, so it is refreshed
            // after AddXp and before XPBalanceUpdatedEvent tells listeners to read it.
            if (SO_ActiveCharacterXPBalance && SO_ActiveCharacterXPBalance->Value) {
                SO_ActiveCharacterXPBalance->Value->SetValue(pc->XPBalance());
            }
            metric(MetricCategory::XPAccrued, amount);
            reward->SetIsRedeemed(true);
            Raise(XPBalanceUpdatedEvent);
            co_return true;
        case RewardType::Gear: {
            const auto gear = As<GearReward>(reward, "gear");
            // Every check comes before the push, so a refusal changes nothing and the reward can
            // be asked for again once there is room.
            if (!gear || !gear->Item || !HasRoom(pc->inventory.size(), InventoryMax(config))) {
                co_return false;
            }
            pc->inventory.push_back(gear->Item);
            reward->SetIsRedeemed(true);
            Raise(SE_RequestUpdateInventoryItems);
            co_return true;
        }
        case RewardType::Enchant: {
            const auto enchant = As<EnchantReward>(reward, "enchant");
            // Enchants are held to their own limit; a full gear inventory does not stop them.
            if (!enchant || !enchant->Item || !HasRoom(pc->enchants.size(), EnchantsMax(config))) {
                co_return false;
            }
            pc->enchants.push_back(enchant->Item);
            reward->SetIsRedeemed(true);
            Raise(SE_RequestUpdateEnchants);
            co_return true;
        }
        case RewardType::AccessKey: {
            const auto key = As<KeyReward>(reward, "key");
            if (!key) {
                co_return false;
            }
            // The party owns the key before the neighbour hears of it. That call is optional here,
            // because the key has already been added.
            AddOwnedKey(*party, *key);
            if (Neighbours.ProcessDungeonKeyReward) {
                Neighbours.ProcessDungeonKeyReward(key);
            }
            reward->SetIsRedeemed(true);
            co_return true;
        }
        case RewardType::Element:
            AddElement(*party, amount);
            reward->SetIsRedeemed(true);
            Raise(SE_ElementBalanceUpdated);
            co_return true;
        case RewardType::Collectible: {
            const auto collectible = As<CollectibleReward>(reward, "collectible");
            // Unlike with keys, the neighbour does the whole payment, so without it the reward is
            // refused rather than marked as paid.
            if (!collectible || !Neighbours.ProcessCollectibleReward) {
                co_return false;
            }
            co_await Neighbours.ProcessCollectibleReward(collectible, collectible->Quantity());
            // Marked only after the await returns, so a payment that ends in an exception leaves
            // the reward unredeemed.
            reward->SetIsRedeemed(true);
            co_return true;
        }
        case RewardType::Everlerium:
            AddEverlerium(*party, amount);
            reward->SetIsRedeemed(true);
            Raise(SE_SparksBalanceUpdated);
            co_return true;
        case RewardType::EveBolt:
            AddEveBolts(*party, amount);
            reward->SetIsRedeemed(true);
            Raise(SE_BoltsBalanceUpdated);
            co_return true;
        case RewardType::TreasureChest: {
            const auto chest = As<TreasureChestReward>(reward, "chest");
            if (!chest) {
                co_return false;
            }
            // The chests are made once, and the category then decides who holds them: gacha chests
            // are filed under their drop table, party chests join the shared royal list, and the
            // rest go to the character.
            const auto chests = MakeChests(*chest);
            if (chest->Category == ChestCategory::Gacha) {
                if (!chests.empty() && SO_GachaChests) {
                    AddGachaChests(*SO_GachaChests->Value(), chest->DropTableId, chests);
                }
                Raise(SE_GachaChestsUpdated);
            } else if (chest->Category == ChestCategory::Party) {
                if (SO_PartyChests) {
                    auto& royal = SO_PartyChests->Value()->RoyalChests();
                    royal.insert(royal.end(), chests.begin(), chests.end());
                }
                Raise(SE_PartyPurchasedChestsUpdated);
            } else {
                pc->purchasedChests.insert(pc->purchasedChests.end(), chests.begin(), chests.end());
                Raise(SE_PurchasedChestCountUpdated);
            }
            reward->SetIsRedeemed(true);
            co_return true;
        }
        case RewardType::EventCollectible: {
            const auto collectible = As<EventCollectibleReward>(reward, "event collectible");
            if (!collectible || !Neighbours.ProcessEventCollectibleReward) {
                co_return false;
            }
            co_await Neighbours.ProcessEventCollectibleReward(collectible, collectible->Quantity());
            reward->SetIsRedeemed(true);
            co_return true;
        }
        case RewardType::Renown:
            // Renown from a watched ad is turned away here and stays unredeemed.
            if (reward->Source().SourceType == DropSource::AdWatch) {
                co_return false;
            }
            AddRenown(*party, amount);
            reward->SetIsRedeemed(true);
            Raise(SE_RenownUpdated);
            co_return true;
        default:
            // Kinds without a case are refused unmarked, so OnCollectIReward keeps their record.
            co_return false;
    }
}

// Takes the pointer by value so that the coroutine owns the reward across the await, even if the
// caller lets go of it.
engine::FireAndForget RewardsManager::OnCollectIReward(std::shared_ptr<IReward> reward) {
    if (!reward || reward->IsRedeemed()) {
        co_return;
    }
    co_await Apply(reward);
    if (!reward->IsRedeemed()) {
        // Not taken (no room, or a kind this road does not apply): the record
        // stays in the history, still pending, and the view that asked stays open.
        co_return;
    }
    // The list is fetched only after the await, since a load during the wait may have replaced it.
    auto& history = History();
    // Looks for the record that carries this very reward object. A reward without a record is
    // still announced as collected below; only the history update is skipped.
    const auto at = std::find_if(history.begin(), history.end(),
                                 [&reward](const auto& r) { return r && r->RewardItem() == reward; });
    if (at != history.end()) {
        history.erase(at);
        Raise(SE_RewardHistoryUpdated);
    }
    if (SE_IRewardCollected) {
        SE_IRewardCollected->Raise(reward);
    }
}

void RewardsManager::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    // Items without an id are ignored, since the id comparison below would otherwise match any
    // other item that lacks one.
    if (!item || item->UniqueId.empty()) {
        return;
    }
    auto& history = History();
    const auto at = std::find_if(history.begin(), history.end(), [&item](const auto& r) {
        const auto gear = r && r->RewardType == RewardType::Gear
                              ? std::dynamic_pointer_cast<GearReward>(r->RewardItem())
                              : nullptr;
        // The id is compared as well as the pointer, because an item read from storage again is a
        // new object with the same id. The search stops at the first match, which is the newest
        // record.
        return gear && gear->Item && (gear->Item == item || gear->Item->UniqueId == item->UniqueId);
    });
    if (at == history.end()) {
        return;
    }
    (*at)->RewardItem()->SetIsRedeemed(true);
    // The reward is marked before the erase, as the iterator is invalid afterwards and the record
    // may be freed. A view still holding the reward then finds it redeemed, and OnCollectIReward
    // turns it away instead of bringing the item back.
    history.erase(at);
    Raise(SE_RewardHistoryUpdated);
}

// Follows the same steps as OnInstancedItemRemoved, but searches only enchant records, so an id
// shared with a gear item does no harm.
void RewardsManager::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (!enchant || enchant->UniqueId.empty()) {
        return;
    }
    auto& history = History();
    const auto at = std::find_if(history.begin(), history.end(), [&enchant](const auto& r) {
        const auto typed = r && r->RewardType == RewardType::Enchant
                               ? std::dynamic_pointer_cast<EnchantReward>(r->RewardItem())
                               : nullptr;
        return typed && typed->Item && (typed->Item == enchant || typed->Item->UniqueId == enchant->UniqueId);
    });
    // An enchant with no record in the history is the quiet case: nothing changes and no update
    // event is raised.
    if (at == history.end()) {
        return;
    }
    (*at)->RewardItem()->SetIsRedeemed(true);
    history.erase(at);
    Raise(SE_RewardHistoryUpdated);
}

}  // namespace vr
