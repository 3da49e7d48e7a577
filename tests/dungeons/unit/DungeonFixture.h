/*
 * Runs the real dungeon manager in a small engine scene, with storage replaced by maps and
 * pointers in memory. Tests reach the manager's state through named assets: the gateway, the
 * manager and the helpers look at the same records and current run variables. The constructor
 * fills these assets and the catalogue first and activates the manager last, so data must be in
 * place before control passes to it. A test then usually adds dungeons, unlocks or starts them
 * through the manager, lets frames pass and reads the variables back. Each test gets a fixture of
 * its own, so nothing carries over between tests.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "dungeons/DungeonManager.h"
#include "dungeons/DungeonsInstaller.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "framework/BasicGameEvent.h"
#include "framework/CombatModeVariable.h"
#include "loot/records/DropConfig.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace vr::test {

// The type arguments must match the event's own: none for a plain GameEvent, or for example a
// modal pointer and a bool.
template <class... Args>
using Heard = vr::testing::EventRecorder<Args...>;

// The storage contract as the manager uses it: the player's two dungeon
// files held in memory (a load places them into the variables, as the real
// gateway does) and the dungeons, reward tables and keys of a catalogue.
class DungeonGateway : public FakeDataSource {
public:
    // Not owned. The fixture points both at its assets before the manager exists, because the load
    // methods dereference them unchecked.
    PartyDungeonsVariable* records = nullptr;
    ValueVariable<std::shared_ptr<InstancedDungeon>>* run = nullptr;
    // Null stands for a file that does not exist. A save of the records does not fill this
    // pointer, so a test sets it itself to have something loaded.
    std::shared_ptr<PartyDungeons> recordsFile;
    std::shared_ptr<InstancedDungeon> runFile;
    std::map<std::string, std::shared_ptr<Dungeon>> dungeons;
    std::map<std::string, std::shared_ptr<DungeonRewardDropTable>> tables;
    std::map<std::string, std::shared_ptr<DungeonKey>> keys;
    // When set, a dungeon lookup waits for it.
    std::optional<engine::TaskCompletionSource<std::shared_ptr<Dungeon>>> pendingDungeon;
    int removals = 0;

    // Without a file the variable keeps its value, and that value is returned, so records unlocked
    // in memory survive a load.
    std::shared_ptr<PartyDungeons> GetPartyDungeons(bool) override {
        if (recordsFile) {
            records->SetValue(recordsFile);
        }
        return records->Value();
    }
    std::shared_ptr<InstancedDungeon> LoadCurrentDungeon(bool) override {
        if (runFile) {
            run->Value = runFile;
        }
        return run->Value;
    }
    // Clears the file but leaves the run variable alone; a later load then returns whatever that
    // variable still holds. The hook comes last, so it sees the file gone and the call already
    // logged.
    void RemoveCurrentDungeon() override {
        ++removals;
        runFile = nullptr;
        calls.push_back("RemoveCurrentDungeon");
        if (OnWrite) {
            OnWrite();
        }
    }
    // Keeps the same object rather than a copy, so changes made to the run after the save also
    // show in runFile.
    void SaveCurrentDungeon(const std::shared_ptr<InstancedDungeon>& saved) override {
        runFile = saved;
        calls.push_back("SaveCurrentDungeon");
        if (OnWrite) {
            OnWrite();
        }
    }
    // The base class records the save before the hook is told, so a hook may look at the result.
    void SavePartyDungeons(const std::shared_ptr<PartyDungeons>& saved) override {
        FakeDataSource::SavePartyDungeons(saved);
        if (OnWrite) {
            OnWrite();
        }
    }
    // Told after every write or removal of a dungeon file.
    std::function<void()> OnWrite;
    void ParseRewardHistoryItem(const std::shared_ptr<RewardHistoryItem>&) override {}
    // The pending source wins over the catalogue and stays in force until a test resets it, which
    // lets a test hold a lookup open and finish it later. Otherwise the task is already complete,
    // with null for an unknown id.
    engine::Task<std::shared_ptr<Dungeon>> GetDungeonById(std::string id) override {
        if (pendingDungeon) {
            return pendingDungeon->GetTask();
        }
        const auto found = dungeons.find(id);
        return engine::Task<std::shared_ptr<Dungeon>>::FromResult(found == dungeons.end() ? nullptr
                                                                                          : found->second);
    }
    engine::Task<std::shared_ptr<DungeonRewardDropTable>> GetDungeonDropTableById(std::string id) override {
        const auto found = tables.find(id);
        return engine::Task<std::shared_ptr<DungeonRewardDropTable>>::FromResult(
            found == tables.end() ? nullptr : found->second);
    }
    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string id) override {
        const auto found = keys.find(id);
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(found == keys.end() ? nullptr
                                                                                         : found->second);
    }
    // Matches the whole call name exactly, for example "SaveCurrentDungeon".
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

// The manager in a scene over a party of three (the active character first),
// a catalogue of one dungeon "DG_A" and a seeded random source.
class DungeonFixture : public ::testing::Test {
protected:
    // Variables, party and catalogue are filled before the manager's node is created.
    DungeonFixture() : binder(engine.Assets(), aliases) {
        AddDungeonAliases(aliases);
        engine.LoadScene();
        gateway.records = &Asset<PartyDungeonsVariable>("SO_PartyDungeons");
        gateway.run = &Asset<ValueVariable<std::shared_ptr<InstancedDungeon>>>("SO_CurrentDungeon");
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        for (const char* key : {"Hero", "Second", "Third"}) {
            auto pc = std::make_shared<PlayerCharacter>();
            pc->KeyId = key;
            pc->DisplayName = key;
            pc->CharClassKeyId = "Warrior";
            pc->CharRaceKeyid = "Human";
            pc->CurrentLevel = 10;
            pc->computedStats = {BaseStat(Stat::HP, 100, 100, 100), BaseStat(Stat::Lck, 0, 0, 0)};
            pc->Attack.SetValue(BigDecimal(4.0));
            pc->Defense.SetValue(BigDecimal(2.0));
            party->members.push_back(pc);
        }
        party->ownedKeys = {"DG_A"};
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        // Has to follow the loop above, since Active() takes the front of the member list, which
        // must not be empty.
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = Active();
        Asset<DropConfigVariable>("SO_DropConfig").Value = std::make_shared<DropConfig>();
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = std::make_shared<VersionConfig>();
        AddDungeon("DG_A");

        engine::Node& node = engine.GetScene().CreateRoot("DungeonManager");
        // The node stays inactive until the manager is bound and has its random source, so
        // activation finds both in place.
        node.SetActive(false);
        manager = &node.AddComponent<DungeonManager>();
        engine::AssetBinder forManager = binder.ForComponent(manager->TypeName());
        manager->Bind(forManager);
        manager->RandomSource = &random;
        node.SetActive(true);
    }
    // Takes the components down while the gateway, random source and party still exist. Members
    // are destroyed in reverse order, so without this the scene would outlive them and the manager
    // would hold dangling pointers.
    ~DungeonFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }
    std::shared_ptr<PlayerCharacter> Active() const { return party->members.front(); }

    // Adds both halves of a dungeon: the full entry for lookups by id and the summary for lists.
    // "DG_B" gets the name key "DGN/DG_B" in both. A second call with the same id replaces the
    // entry but appends another summary.
    std::shared_ptr<Dungeon> AddDungeon(const std::string& id) {
        auto dungeon = std::make_shared<Dungeon>();
        dungeon->IdKey = id;
        dungeon->DisplayNameKey = "DGN/" + id;
        dungeon->TierNumber = 3;
        dungeon->RoomCount = 4;
        dungeon->EliteInterval = 2;
        gateway.dungeons[id] = dungeon;
        auto summary = std::make_shared<DungeonSimpleInfo>();
        summary->DungeonIdKey = id;
        summary->nKey = dungeon->DisplayNameKey;
        auto& list = Asset<DungeonSimpleInfoListVariable>("SO_DungeonSimpleInfo");
        // Builds a new vector and hands it over through SetValues instead of growing the shared
        // one, so a holder of the old list does not see it change.
        auto values = std::make_shared<std::vector<std::shared_ptr<DungeonSimpleInfo>>>(*list.Values());
        values->push_back(summary);
        list.SetValues(values);
        return dungeon;
    }

    PartyDungeons& Records() { return *Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value(); }
    std::shared_ptr<InstancedDungeon>& Run() {
        return Asset<ValueVariable<std::shared_ptr<InstancedDungeon>>>("SO_CurrentDungeon").Value;
    }
    // Goes through the manager as the game would, then looks the record up. The pointer is shared
    // with the records, so a test can set counts or rewards on it directly.
    std::shared_ptr<PartyDungeonInfo> Unlock(const std::string& id) {
        manager->AddDungeonForKey(id);
        return Records().Find(id);
    }
    CombatMode Mode() { return Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(); }

    static std::shared_ptr<IDungeonRewardTableItem> Row(DungeonRewardItemType kind, int quantity, int weight = 1) {
        auto row = MakeDungeonRewardRow(kind);
        row->SetQuantity(quantity);
        row->SetWeightRating(weight);
        return row;
    }
    // A run of the dungeon begun through the manager, its party in place.
    std::shared_ptr<InstancedDungeon> Started(const std::string& id = "DG_A") {
        // Unlocks only when the party has no record yet, so a test may call this after its own
        // Unlock.
        auto record = Records().Find(id) ? Records().Find(id) : Unlock(id);
        manager->StartDungeon(record);
        // One short frame gives work that the manager leaves to a frame the chance to finish
        // before the run is read.
        engine.RunFrames(1, 0.02f);
        return Run();
    }
    void Frames(int count, float dt = 0.1f) { engine.RunFrames(count, dt); }

    // The engine and aliases must stay declared above the binder, which is constructed from them.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    DungeonGateway gateway;
    // The fixed seed makes a test's draws the same on each run.
    engine::Random random{7};
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    // Owned by its scene node; it dangles once the scene is cleared.
    DungeonManager* manager = nullptr;
};

}  // namespace vr::test
