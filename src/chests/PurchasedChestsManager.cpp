/*
 * Removes spent rewards from the character, royal and gacha chest pools and passes the changes on
 * to the data source. Bind connects the events to handlers; each removal handler turns its event
 * into a match test and gives it to RemovalPass, which runs RemoveChestReward over the pools in
 * turn. The character pool is saved directly, while the other two raise their updated events,
 * which come back to this component's own handlers and are saved there. Those saves therefore
 * depend on the listeners being enabled.
 */
#include "chests/PurchasedChestsManager.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"

#include <algorithm>

namespace vr {

// Stops at the first match, so one call takes at most one reward. With pool A{r1}, B{r1, r2},
// matching r1 empties and erases A, leaves B alone and returns {true, true}; matching r2 instead
// leaves B with r1 and returns {true, false}. No match returns both flags false.
ChestRemoval RemoveChestReward(std::vector<std::shared_ptr<PurchasedChest>>& pool,
                               const std::function<bool(RewardHistoryItem&)>& match) {
    for (auto chest = pool.begin(); chest != pool.end(); ++chest) {
        // A chest with no rewards has not been rolled yet and must stay in its pool; only a chest
        // emptied by this call is erased.
        if (!*chest || (*chest)->Rewards().empty()) {
            continue;
        }
        auto& rewards = (*chest)->Rewards();
        // Null records are passed over here, so `match` can take a reference.
        const auto found = std::find_if(rewards.begin(), rewards.end(),
                                        [&](const auto& record) { return record && match(*record); });
        if (found == rewards.end()) {
            continue;
        }
        rewards.erase(found);
        if (rewards.empty()) {
            // Erasing invalidates the loop's iterator and may destroy the chest `rewards` refers
            // to, so the function returns without touching either again.
            pool.erase(chest);
            return {true, true};
        }
        return {true, false};
    }
    return {};
}

// Compares addresses, so an equal chest held as another object is not taken. If the pool holds the
// last owner, the chest dies here and the caller must not use `chest` afterwards.
bool RemoveChest(std::vector<std::shared_ptr<PurchasedChest>>& pool, const PurchasedChest* chest) {
    const auto at = std::find_if(pool.begin(), pool.end(), [chest](const auto& held) { return held.get() == chest; });
    if (at == pool.end()) {
        return false;
    }
    pool.erase(at);
    return true;
}

void PurchasedChestsManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_PurchasedAutoChestCountUpdated", SE_PurchasedAutoChestCountUpdated);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    // A second Bind refreshes the fields but adds no second set of listeners, which would run
    // every handler twice per event. The entries take the addresses of the event fields, so this
    // component must stay where it is in memory.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& r) { OnIRewardCollected(r); });
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& item) { OnInstancedItemRemoved(item); });
        listeners_.Add(&SE_InstancedEnchantRemoved,
                       [this](const std::shared_ptr<InstancedEnchantItem>& e) { OnInstancedEnchantRemoved(e); });
        listeners_.Add(&SE_PartyPurchasedChestsUpdated, [this] { OnPartyChestsUpdated(); });
        listeners_.Add(&SE_GachaChestsUpdated, [this] { OnGachaChestsUpdated(); });
        listeners_.Add(&SE_PurchasedAutoChestCountUpdated, [this] { OnAutoChestCountUpdated(); });
    }
}

void PurchasedChestsManager::OnEnable() {
    listeners_.Enable();
}

void PurchasedChestsManager::OnDisable() {
    listeners_.Disable();
}

// All three pools are searched even after a hit, so one event can take a reward from each of them.
void PurchasedChestsManager::RemovalPass(const Match& match) {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr) {
        const ChestRemoval removed = RemoveChestReward(pc->purchasedChests, match);
        // The character is saved for any removed reward, but the count event goes out only when a
        // whole chest left, since taking one of several rewards does not change the number of
        // chests.
        if (removed.reward && gateway) {
            gateway->SavePlayerCharacter(pc);
        }
        if (removed.chest && SE_PurchasedChestCountUpdated) {
            SE_PurchasedChestCountUpdated->Raise();
        }
    }
    // The pool events save their pools, so a removal raises them even when
    // the chest keeps other rewards.
    if (SO_PartyChests && RemoveChestReward(SO_PartyChests->Value()->RoyalChests(), match).reward &&
        SE_PartyPurchasedChestsUpdated) {
        SE_PartyPurchasedChestsUpdated->Raise();
    }
    if (SO_GachaChests && RemoveChestReward(SO_GachaChests->Value()->Chests(), match).reward && SE_GachaChestsUpdated) {
        SE_GachaChestsUpdated->Raise();
    }
}

void PurchasedChestsManager::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    if (!reward) {
        return;
    }
    // Compares pointers: only the very reward object that was collected matches, not another one
    // with the same content.
    RemovalPass([&](RewardHistoryItem& record) { return record.RewardItem() == reward; });
}

void PurchasedChestsManager::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    if (!item) {
        return;
    }
    // Unlike a collected reward, the gear is compared by value through its own equality, so the
    // chest may hold a different object for the same item. The type test comes first and spares
    // other rewards the cast.
    RemovalPass([&](RewardHistoryItem& record) {
        if (record.RewardType != RewardType::Gear) {
            return false;
        }
        const auto gear = std::dynamic_pointer_cast<GearReward>(record.RewardItem());
        return gear && gear->Item && *gear->Item == *item;
    });
}

void PurchasedChestsManager::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (!enchant) {
        return;
    }
    // Works as for gear: type first, then equality of the enchants themselves.
    RemovalPass([&](RewardHistoryItem& record) {
        if (record.RewardType != RewardType::Enchant) {
            return false;
        }
        const auto held = std::dynamic_pointer_cast<EnchantReward>(record.RewardItem());
        return held && held->Item && *held->Item == *enchant;
    });
}

// Runs for each raise of the event, whether it came from RemovalPass or from elsewhere, so code
// that changes the royal pool gets it saved by raising the event.
void PurchasedChestsManager::OnPartyChestsUpdated() {
    if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr) {
        gateway->SavePartyChests();
    }
}

// Needs both a data source and a party; with either missing, nothing is written. AutoChestWidget
// reaches this by raising the event after it has changed the charges.
void PurchasedChestsManager::OnAutoChestCountUpdated() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (gateway && party) {
        gateway->SaveCharacterParty(party, false);
    }
}

void PurchasedChestsManager::OnGachaChestsUpdated() {
    if (IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr) {
        gateway->SaveGachaChests();
    }
}

}  // namespace vr
