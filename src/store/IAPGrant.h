#pragma once

// What a bundle's items do to the player's records (the goods of a paid
// purchase). The grant changes records in memory only; the store manager
// saves them in one group with its ledger and announces the changes.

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
    // Heroes to create: race id, class id.
    std::vector<std::pair<std::string, std::string>> heroes;
};

GrantOutcome AddIAPProductToAccount(const IAPProduct& product, GrantTargets& targets);

bool IsEventItem(IAPItemType type);

}  // namespace vr
