/*
 * Builds a tower manager whose storage, randomness and reward payout are under a test's control.
 * The constructor fills the named assets, binds the manager to them and puts recording lambdas in
 * its hooks, and then activates its node. A test changes the shared party, config or tables, calls
 * the manager, and runs a frame where the work is a task. Results are read back from the assets,
 * from the gateway's saved text and counters, and from the two reward lists. Tests that start a
 * climb need Qualify() first, because the default party does not meet the requirements.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "framework/BasicGameEvent.h"
#include "framework/CombatModeVariable.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/records/DropConfig.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"
#include "tower/TowerManager.h"
#include "tower/records/TowerCombatStatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// Keeps the last saved climb as its file text, and reads it back as a load would.
class TowerGateway : public FakeDataSource {
public:
    std::string savedStatus;
    int statusSaves = 0;
    int groupsAtLastStatusSave = 0;

    // Turning the climb into text at once cuts the saved copy loose from the live object, so later
    // edits to the status show up in storage only after another save. A null status is neither
    // stored nor counted.
    void SaveTowerCombatStatus(const std::shared_ptr<TowerCombatStatus>& status) override {
        if (status) {
            savedStatus = engine::RecordJson::ToJson(*status);
            ++statusSaves;
            // Records how many save groups were open at this moment, which lets a test tell a
            // grouped save (1) from a lone one (0).
            groupsAtLastStatusSave = openGroups;
        }
    }
    // Builds a new object on each call, so changing the result does not alter the saved text. Both
    // an absent save and text that cannot be read come back as null.
    std::shared_ptr<TowerCombatStatus> LoadTowerCombatStatus(bool) override {
        if (savedStatus.empty()) {
            return nullptr;
        }
        auto read = engine::RecordJson::FromJson<TowerCombatStatus>(savedStatus);
        return read ? std::make_shared<TowerCombatStatus>(std::move(*read)) : nullptr;
    }
    std::shared_ptr<TowerCombatStatus> Saved() { return LoadTowerCombatStatus(true); }
};

// The tower manager in a scene over a small tower: two characters in the
// party, tower tables made by each test, a seeded random source and a
// redemption road that marks what it is handed redeemed.
class TowerFixture : public ::testing::Test {
protected:
    TowerFixture() : binder(engine.Assets(), aliases), random(11) {
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        for (const char* key : {"PlayerCharacter1", "PlayerCharacter2"}) {
            auto pc = std::make_shared<PlayerCharacter>();
            pc->KeyId = key;
            pc->CurrentLevel = 4;
            pc->computedStats = {BaseStat(Stat::HP, 50, 50, 50), BaseStat(Stat::Lck, 0, 0, 0)};
            party->members.push_back(pc);
        }
        active = party->members.front();
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = active;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        auto config = std::make_shared<VersionConfig>();
        // A climb needs 100 renown and 1 completed hunt. Five encounters per floor and three
        // floors per landing make 15 encounters per landing, so landing 1 starts at encounter 16
        // and landing 2 at 31; the expected numbers in the tests depend on this.
        config->TowerConfig.RenownRequired = 100;
        config->TowerConfig.CompletedHuntsRequired = 1;
        config->TowerConfig.EncountersPerFloor = 5;
        config->TowerConfig.FloorsPerLanding = 3;
        config->InventoryConfig.BaseInventoryMax = 10;
        config->InventoryConfig.BaseEnchantsMax = 10;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = config;
        auto drops = std::make_shared<DropConfig>();
        drops->XPFactor = 10.0f;
        // Equal bounds leave the gold factor no spread, so a test can expect one exact gold amount
        // whatever the seed.
        drops->GoldMinFactor = 5.0f;
        drops->GoldMaxFactor = 5.0f;
        Asset<DropConfigVariable>("SO_DropConfig").Value = drops;
        engine.LoadScene();
        engine::Node& node = engine.GetScene().CreateRoot("TowerManager");
        // The node stays inactive while the manager is bound and its hooks are filled, so
        // activation at the end of the constructor finds them in place.
        node.SetActive(false);
        manager = &node.AddComponent<TowerManager>();
        engine::AssetBinder own = binder.ForComponent(manager->TypeName());
        manager->Bind(own);
        manager->RandomSource = &random;
        // Reads the field on each call rather than a copy, so a test can change completedHunts in
        // mid-climb and the manager sees the new count.
        manager->CompletedHunts = [this](const CharacterParty*) { return completedHunts; };
        manager->AddReward = [this](const std::shared_ptr<RewardHistoryItem>& r) { history.push_back(r); };
        // Marks the reward redeemed before returning a finished task, so a later collect can tell
        // it has been paid. It goes into both lists, while AddReward fills history alone; an empty
        // history therefore means that neither hook was called.
        manager->RedeemReward = [this](std::shared_ptr<RewardHistoryItem> r) -> engine::Task<bool> {
            redeemed.push_back(r);
            if (const auto& typed = r->RewardItem()) {
                typed->SetIsRedeemed(true);
            }
            history.push_back(r);
            return engine::Task<bool>::FromResult(true);
        };
        node.SetActive(true);
    }
    // Clearing the scene here removes the manager while the gateway, party and lists its hooks
    // point to still exist; members are destroyed only after this body ends.
    ~TowerFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    void Qualify() {
        party->Renown = 200;
        completedHunts = 1;
    }
    TowerConfig& Tower() { return Asset<VersionConfigVariable>("SO_VersionConfig").Value->TowerConfig; }
    CombatMode Mode() { return Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(); }
    // The reference belongs to the object now in the holder. Ask again after the holder is given a
    // new status.
    TowerCombatStatus& Status() { return *Asset<TowerCombatStatusVariable>("SO_TowerCombatStatus").Value(); }

    static std::shared_ptr<TowerDropReward> Entry(TowerDropRewardType type, int weight = 1, int amount = 0) {
        auto e = std::make_shared<TowerDropReward>();
        e->RewardType = type;
        e->DropWeight = weight;
        e->Amount = amount;
        return e;
    }
    // A listed table can be found by its id, as landings and nested entries need. Pass false for a
    // table handed straight to Draw or kept in another list, so that it does not join the shared
    // one.
    std::shared_ptr<TowerDropTable> Table(const std::string& id, std::vector<std::shared_ptr<TowerDropReward>> entries,
                                          bool listed = true) {
        auto t = std::make_shared<TowerDropTable>();
        t->IdKey = id;
        t->weightedRewards = std::move(entries);
        if (listed) {
            Asset<TowerDropTableListVariable>("SO_TowerDropTables").Values()->push_back(t);
        }
        return t;
    }
    std::shared_ptr<TowerTreasure> AddTreasure(const std::string& id, int index,
                                               TowerTreasureType type = TowerTreasureType::Normal) {
        auto t = std::make_shared<TowerTreasure>();
        t->KeyId = id;
        t->DisplayIndex = index;
        t->TreasureType = type;
        auto& holder = Asset<TowerTreasureListVariable>("SO_TowerTreasures");
        // Replaces the holder's list with an extended copy instead of growing the old one in
        // place, so a list fetched earlier does not gain the new treasure.
        auto list = std::make_shared<std::vector<std::shared_ptr<TowerTreasure>>>(*holder.Values());
        list->push_back(t);
        holder.SetValues(list);
        return t;
    }
    // Runs a single zero-length frame to let the drop finish. Null normally means the draw gave
    // nothing; an unfinished task also returns null, but records a test failure first.
    std::shared_ptr<TowerDropReward> Draw(const std::shared_ptr<TowerDropTable>& table,
                                          DropSource source = DropSource::TowerLanding) {
        auto task = manager->PerformTowerDrop(table, source);
        engine.Frame(0.0f);
        EXPECT_TRUE(task.IsCompleted());
        return task.IsCompleted() ? task.Result() : nullptr;
    }

    // Declaration order matters: the binder is constructed from the engine's assets and the
    // aliases, so both must come before it.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    engine::Random random;
    TowerGateway gateway;
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    std::shared_ptr<PlayerCharacter> active;
    TowerManager* manager = nullptr;
    int completedHunts = 0;
    std::vector<std::shared_ptr<RewardHistoryItem>> history;
    std::vector<std::shared_ptr<RewardHistoryItem>> redeemed;
};

}  // namespace vr::test
