/*
 * Sets up the daily roll and renown managers in a bare engine, with a small catalogue and a
 * gateway that answers from memory. The constructor fills the assets before InstallProgress runs
 * and then gives the roll its seeded die. Tests steer the outcome through the gateway's tables and
 * removal result, read its counters, and can look at the party and character they share with the
 * assets.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "buffs/records/BoostType.h"
#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "framework/BasicGameEvent.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/records/Collectible.h"
#include "loot/records/RewardHistory.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Random.h"
#include "progress/DailyRollManager.h"
#include "progress/ProgressInstaller.h"
#include "progress/RenownManager.h"
#include "progress/records/DailyRollConfig.h"
#include "progress/records/DailyRollCountdownItem.h"
#include "progress/records/DailyRollDropTable.h"
#include "progress/records/InstancedDailyRewardDrop.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr::test {

// A gateway that hands out the tables a test gives (one per lookup, the
// last one again when they run out), spends slots at once or when a test
// says so, and counts the writes.
class RollGateway : public FakeDataSource {
public:
    std::vector<std::shared_ptr<DailyRollDropTable>> tables;
    std::size_t lookups = 0;
    int removals = 0;
    int statusWrites = 0;
    int historySaves = 0;
    bool removalSucceeds = true;
    // When set, a removal stays open until the test completes this source, and removalSucceeds has
    // no say.
    std::optional<engine::TaskCompletionSource<bool>> pendingRemoval;

    engine::Task<std::shared_ptr<DailyRollDropTable>> GetDailyRollTableByStreak(int, int) override {
        std::shared_ptr<DailyRollDropTable> table;
        // With two tables, lookups 0, 1 and 2 give the first, the second and the second again. An
        // empty list yields a null table, and this check keeps size() - 1 from wrapping round at
        // zero.
        if (!tables.empty()) {
            table = tables[std::min(lookups, tables.size() - 1)];
        }
        ++lookups;
        return engine::Task<std::shared_ptr<DailyRollDropTable>>::FromResult(table);
    }
    engine::Task<int> GetDailyRollTierByStreak(int, int) override { return engine::Task<int>::FromResult(2); }
    engine::Task<bool> RemoveDailyRollCountdownItem(std::shared_ptr<DailyRollCountdownItem>) override {
        ++removals;
        if (pendingRemoval) {
            return pendingRemoval->GetTask();
        }
        return engine::Task<bool>::FromResult(bool(removalSucceeds));
    }
    engine::Task<void> UpdateDailyRollStatus() override {
        ++statusWrites;
        return engine::CompletedTask();
    }
    void SaveDailyRewardHistory(const std::shared_ptr<RewardHistory>&) override { ++historySaves; }
};

// The daily roll and renown managers over a small catalogue: one
// unrestricted sword, a feather, a rock, a level-4 character, a server
// clock that is known and a seeded die.
class DailyRollFixture : public ::testing::Test {
protected:
    DailyRollFixture() : binder(engine.Assets(), aliases), random(11) {
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        character->KeyId = "PlayerCharacter1";
        character->CurrentLevel = 4;
        party->members.push_back(character);
        // The active character and the party member are one object, so a change made through one
        // is seen through the other.
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        config = std::make_shared<VersionConfig>();
        config->DailyRollConfig.DefaultStoredRewards = 10;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = config;
        auto& player = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        player.ServerTimeOffsetSet = true;
        player.SetValue(std::make_shared<FirebasePlayerData>());
        AddCollectible("COL_Feather", DropRestriction::NoRestrictions);
        // Both collectibles get the same weight rating, so apart from the id only the restriction
        // distinguishes this one from the feather.
        AddCollectible("Rock", DropRestriction::DoesntDrop);
        AddGear("Sword");
        engine.LoadScene();
        auto installed = InstallProgress(engine, binder, nullptr);
        roll = &installed.DailyRoll;
        renown = &installed.Renown;
        // Can only follow the install, which provides the manager. The fixed seed makes the rolls
        // repeat from run to run.
        roll->RandomSource = &random;
    }
    // Members are destroyed in reverse order, so the gateway and the die would go before the
    // engine. Clearing the scene here ends what it holds while both still exist.
    ~DailyRollFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        // Creates what is not found, so a misspelt name gives a new asset instead of an error.
        return engine.Assets().GetOrCreate<T>(name);
    }

    std::shared_ptr<Collectible> AddCollectible(const std::string& id, DropRestriction restriction) {
        auto c = std::make_shared<Collectible>();
        c->keyId = id;
        c->restriction = restriction;
        c->WeightRating = WeightRating::Base;
        Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values()->push_back(c);
        return c;
    }

    void AddGear(const std::string& id) {
        // Each call adds a Head slot of its own with one item; a second item does not join the
        // first slot's list.
        auto slot = std::make_shared<GearLootTableLootSlot>();
        slot->Slot = LootSlot::Head;
        auto item = std::make_shared<GearLootTableItem>();
        item->IdKey = id;
        item->Slot = LootSlot::Head;
        slot->Items().push_back(item);
        Asset<GearLootTableLootSlotListVariable>("SO_SlottedGear").Values()->push_back(slot);
    }

public:
    // A table whose only weight is `weight`, 20 faces by default.
    static std::shared_ptr<DailyRollDropTable> Only(std::int32_t DailyRollDropTable::*weight,
                                                    std::int32_t faces = 20) {
        // The member pointer picks which weight to set, so one function can make a table for any
        // of the prizes.
        auto table = std::make_shared<DailyRollDropTable>();
        table->IdKey = "T";
        (*table).*weight = faces;
        // The amounts are filled in whatever the weight, so a test can switch the prize by the
        // weight alone and still know what it should pay.
        table->DropEnchantAmount = 3;
        table->DropXPAmount = 100;
        table->DropCollectibleAmount = 2;
        table->DropElementAmount = 7;
        table->DropEverleriumAmount = 9;
        table->DropEveAmount = 4;
        table->DropSFAAmount = 3;
        table->DropGearRarity = Rarity::Epic;
        return table;
    }

protected:
    std::shared_ptr<DailyRollCountdownItem> Slot(const std::string& key = "s1") {
        auto slot = std::make_shared<DailyRollCountdownItem>();
        slot->KeyId = key;
        // The Unix epoch is long past on a present-day clock, so the slot's date has already come.
        slot->AvailableDate = DateTimeOffset::FromUnixTimeMilliseconds(0);
        return slot;
    }

    void Drain() { engine::MainThread::Get().Drain(); }

    // The order of these members matters: the binder is built from the engine's assets and the
    // aliases, so both must be declared before it.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    engine::Random random;
    RollGateway gateway;
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    std::shared_ptr<VersionConfig> config;
    DailyRollManager* roll = nullptr;
    RenownManager* renown = nullptr;
};

}  // namespace vr::test
