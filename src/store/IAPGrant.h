#pragma once

// What a bundle's items do to the player's records (the goods of a paid
// purchase): what each item type changes, and what it creates (a hero,
// chests); `GrantOutcome` lists what the results then announce, item by
// item. The grant changes records in memory only (a hero is created and
// saved by the tracker inside the caller's save group); the store manager
// saves the rest in that group with its ledger and announces the changes.

#include "store/records/IAPProduct.h"

#include <functional>
#include <memory>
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

// What the grant changed, for the announcements and the cloud writes.
struct GrantOutcome {
    std::vector<IAPItemType> granted;  // in item order, skipped items left out
    bool potions = false;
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

}  // namespace vr
