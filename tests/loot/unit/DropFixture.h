/*
 * Sets up a LootDrops with its variables and a random source, so that drop tests run without the
 * rest of the game. The constructor fills the character, configuration and gear catalogue and then
 * points the drop part at the fixture's own members. A test changes those members, for instance
 * through StartAdBoost or GiveBoost, builds a table with Table, and reads the records that come
 * out with As.
 */
#pragma once

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/InstancedDungeon.h"
#include "loot/LootDrops.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Random.h"
#include "store/records/AdLadderStatus.h"
#include "support/CharacterBoosts.h"
#include "tower/records/TowerCombatStatus.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// A drop part over variables of its own: one active character of level 5,
// a party, a drop configuration whose rarity roll always gives Common, and a
// gear catalogue of one Head item ("Cap") and one Chest item ("Vest").
class DropFixture : public ::testing::Test {
protected:
    // The fixed seed makes each test draw the same sequence of random numbers on every run.
    DropFixture() : random(7) {
        pc->KeyId = "PlayerCharacter0";
        pc->CurrentLevel = 5;
        active.Value = pc;
        partyVar.Value = party;
        version.Value = std::make_shared<VersionConfig>();
        version.Value->InventoryConfig.BaseInventoryMax = 10;
        version.Value->InventoryConfig.BaseEnchantsMax = 10;
        drops.Value = std::make_shared<DropConfig>();
        drops.Value->GoldMinFactor = 2.0f;
        drops.Value->GoldMaxFactor = 4.0f;
        drops.Value->XPFactor = 3.0f;
        // Each rarity gets an entry in both lists, so the weights and the factors cover the same
        // set.
        for (const auto& name : RarityNames) {
            drops.Value->DropRarity.baseWeights.push_back(
                {name.Value, name.Value == Rarity::Common ? 100 : 10});
            drops.Value->DropRarity.rarityWeightFactors.push_back({name.Value, 0.0f});
        }
        drops.Value->EnchantProbability.enchantProbabilityLevels.push_back(
            {EnchantLevel::Level1, 10, 0.0f, 30, 20, 2});
        // With one item in each slot, the slot that is drawn settles which item drops: Head gives
        // Cap and Chest gives Vest.
        gear.SetValues(std::make_shared<std::vector<std::shared_ptr<GearLootTableLootSlot>>>(
            std::vector<std::shared_ptr<GearLootTableLootSlot>>{Slot(LootSlot::Head, "Cap"),
                                                                Slot(LootSlot::Chest, "Vest")}));
        // The drop part gets plain pointers to members of this fixture, so a value that a test
        // changes later is seen without wiring it again.
        loot.SO_ActivePlayerCharacter = &active;
        loot.SO_CharacterParty = &partyVar;
        loot.SO_VersionConfig = &version;
        loot.SO_DropConfig = &drops;
        loot.SO_SlottedGear = &gear;
        loot.SO_AvailableCollectibles = &collectibles;
        loot.SO_AdLadderStatus = &adLadder;
        loot.SO_FirebasePlayerData = &firebase;
        loot.SO_CurrentDungeon = &dungeon;
        loot.SO_CurrentEventDungeon = &eventDungeon;
        loot.SO_TowerCombatStatus = &tower;
        loot.SO_PartyDungeons = &partyDungeons;
        loot.SO_CurrentRewardDrops = &currentDrops;
        loot.RandomSource = &random;
    }

    // The slot is written on the group and on its item, so that the two agree.
    static std::shared_ptr<GearLootTableLootSlot> Slot(LootSlot slot, const std::string& id) {
        auto group = std::make_shared<GearLootTableLootSlot>();
        group->Slot = slot;
        auto item = std::make_shared<GearLootTableItem>();
        item->IdKey = id;
        item->Slot = slot;
        group->items.push_back(item);
        return group;
    }

    // Sets four weights and leaves the rest of the table at its defaults. Table(1, 0, 0, 0) gives
    // gold the only weight among the four.
    static DropTable Table(std::int32_t gold, std::int32_t xp, std::int32_t gearWeight, std::int32_t sfa) {
        DropTable table;
        table.IdKey = "Test";
        table.DropWeightGold = gold;
        table.DropWeightXP = xp;
        table.DropWeightGear = gearWeight;
        table.DropWeightSFA = sfa;
        return table;
    }

    // The server clock known, and the ad-ladder boost running for an hour.
    void StartAdBoost() {
        firebase.Value();
        firebase.ServerTimeOffsetSet = true;
        // The expiry is in seconds, like the clock it is added to: 3600 is one hour ahead.
        adLadder.Value()->BoostExpires = static_cast<std::int64_t>(std::time(nullptr)) + 3600;
    }

    static void GiveBoost(PlayerCharacter& character, BoostType type, float amount, std::int32_t level) {
        vr::testing::GiveCharacterBoost(character, type, amount, level);
    }

    // Gives null when the reward is of another type, so a test can check the type and read the
    // fields in one step. The pointer is valid only as long as the record keeps its reward.
    template <class T>
    static T* As(const std::shared_ptr<RewardHistoryItem>& record) {
        return dynamic_cast<T*>(record->RewardItem().get());
    }

    engine::Random random;
    std::shared_ptr<PlayerCharacter> pc = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    LootDrops::ActiveCharacterVariable active;
    CharacterPartyVariable partyVar;
    VersionConfigVariable version;
    DropConfigVariable drops;
    GearLootTableLootSlotListVariable gear;
    CollectiblesListVariable collectibles;
    AdLadderStatusVariable adLadder;
    FirebasePlayerDataVariable firebase;
    InstancedDungeonVariable dungeon;
    InstancedEventDungeonVariable eventDungeon;
    TowerCombatStatusVariable tower;
    PartyDungeonsVariable partyDungeons;
    RewardDropsListVariable currentDrops;
    // Declared last, so it is destroyed before the variables and the random source that it points
    // to.
    LootDrops loot;
};

}  // namespace vr::test
