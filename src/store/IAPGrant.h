#pragma once

// What a bundle's items do (the goods of a paid purchase), as one table with
// a row per item type: what the item changes in the player's records, what it
// creates (a hero, chests), which saves and cloud writes that makes the grant
// need, and what the results announce once the goods are saved. The grant
// changes records in memory only (a hero is created and saved by the tracker
// inside the caller's save group); the store manager saves the rest in that
// group with its ledger, and announces the outcome's notices.

#include "buffs/records/BoostType.h"
#include "progression/records/ResourceInfo.h"
#include "store/records/IAPProduct.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

struct CharacterParty;
struct DungeonEvent;
struct FirebasePlayerData;
struct GachaChests;
struct InstancedPotion;
struct InstancedUpgrade;
struct PartyChests;
struct PlayerCharacter;
struct PlayerEvent;

struct GrantTargets {
    CharacterParty* party = nullptr;
    PlayerCharacter* active = nullptr;
    FirebasePlayerData* player = nullptr;
    PartyChests* royal = nullptr;
    GachaChests* gacha = nullptr;
    // The current event's record of the player; none outside an event.
    PlayerEvent* playerEvent = nullptr;
    bool hasCurrentEvent = false;
    // The current event's gacha table, else the previous event's, else empty.
    std::string gachaTableId;
    const std::vector<std::shared_ptr<InstancedPotion>>* potions = nullptr;
    // Whether a race and a hero class of those ids exist.
    std::function<bool(const std::string& raceId, const std::string& classId)> heroExists;
    // Creates the hero (saved with the goods); none when it could not be made.
    std::function<std::shared_ptr<PlayerCharacter>(const std::string& raceId, const std::string& classId)> createHero;
};

// The plain announcements a grant can make, one per changed balance or list.
enum class GrantEvent : int {
    None,
    ElementBalance,     // SE_ElementBalanceUpdated
    SparksBalance,      // SE_SparksBalanceUpdated
    Timescale,          // SE_RequestUpdateCurrentTimescale
    AutoChests,         // SE_PurchasedAutoChestCountUpdated
    AutoEnchant,        // SE_AutoEnchantUpdated
    NoAds,              // SE_NoAdsUpdated
    RoyalChests,        // SE_PartyPurchasedChestsUpdated
    EventChests,        // SE_GachaChestsUpdated
    Potions,            // SE_InstancedPotionsUpdated
};

// What one granted item announces: a plain event, a resource's update, a boost's update.
struct GrantNotice {
    GrantEvent event = GrantEvent::None;
    std::optional<ResourceType> resource;
    std::optional<BoostType> boost;
    bool operator==(const GrantNotice&) const = default;
};

// What the grant changed, for the saves, the cloud writes and the announcements.
struct GrantOutcome {
    std::vector<IAPItemType> granted;  // in item order, skipped items left out
    // What the results announce, in item order, each once.
    std::vector<GrantNotice> notices;
    bool potions = false;  // the characters hold them
    bool rollBank = false;
    bool eventKeys = false;
    bool eventBoosts = false;
    bool royalChests = false;
    bool gachaChests = false;
    std::shared_ptr<InstancedUpgrade> autoEnchantUpgrade;
    // The heroes created, in item order (activated by the results).
    std::vector<std::shared_ptr<PlayerCharacter>> heroes;
};

GrantOutcome AddIAPProductToAccount(const IAPProduct& product, GrantTargets& targets);

// The notice of an item type's row; none for a type without a row.
GrantNotice GrantNoticeOf(IAPItemType type);

}  // namespace vr
