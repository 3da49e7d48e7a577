/*
 * Sets up an in-memory world in which chest code runs against real events and assets but a fake
 * data source. ChestFixture fills the assets the chests read, installs the chest components over
 * them and hands tests the same assets by name. Tests then raise events or press widgets and
 * observe the outcome through Heard. ChestGateway answers table fetches at once or, when held, at
 * Release, which lets a test act while a fetch is pending. The free functions build tables,
 * rewards and chests in one line.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/ChestRolls.h"
#include "chests/ChestsInstaller.h"
#include "chests/PurchasedChestsManager.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "framework/BasicGameEvent.h"
#include "loot/records/DropConfig.h"
#include "loot/records/EnhancedDropTable.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Task.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// Counts the raises of one event while it lives, keeping the last arguments.
template <class... Args>
class Heard {
public:
    // Registration comes last, when the response list is filled and the listener points at it. The
    // event is dereferenced here and again in the destructor, so it must not be null and must
    // outlive this object; events from the fixture's assets outlive a test's locals.
    explicit Heard(BasicGameEvent<Args...>* event) : event_(event) {
        responses_.AddListener([this](EventParam<Args>... args) {
            // Counted before the callback runs, so a callback that reads count sees 1 on the first
            // raise. ChestListsTest uses that number as a gold amount.
            ++count;
            if (onRaise) {
                onRaise(args...);
            }
        });
        listener_.GameEvent = event_;
        listener_.Event = &responses_;
        event_->RegisterListener(listener_);
    }
    ~Heard() { event_->UnregisterListener(listener_); }
    // The callback holds this object's address and the listener points at its response list, so a
    // copy would still refer to the original. Deleting the copies also rules out moves.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    int count = 0;
    // Optional, and assigned after construction. A raise before then is counted and nothing more.
    // The arguments go to this callback alone, so a test that needs them later stores them from
    // here.
    std::function<void(EventParam<Args>...)> onRaise;

private:
    BasicGameEvent<Args...>* event_;
    ResponseList<Args...> responses_;
    BasicGameEventListener<Args...> listener_;
};

// A gateway with chest tables, whose fetches may be held back, and save counts.
class ChestGateway : public FakeDataSource {
public:
    std::map<std::string, std::shared_ptr<EnhancedDropTable>> tables;
    std::map<std::string, std::shared_ptr<DropTable>> dropTables;
    // While set, table fetches wait until Release.
    bool hold = false;
    // Pairs a waiting fetch with its id. The table is looked up at Release, so one added while the
    // fetch waits is still found.
    std::vector<std::pair<engine::TaskCompletionSource<std::shared_ptr<EnhancedDropTable>>, std::string>> held;
    // Ids of enhanced table fetches in order of asking, held ones included. Plain drop table
    // fetches are not noted here.
    std::vector<std::string> fetched;
    int partyChestSaves = 0;
    int gachaChestSaves = 0;

    engine::Task<std::shared_ptr<EnhancedDropTable>> GetEnhancedDropTableById(std::string id) override {
        fetched.push_back(id);
        if (hold) {
            held.emplace_back(engine::TaskCompletionSource<std::shared_ptr<EnhancedDropTable>>(), id);
            // The task is taken from the stored source, the one that Release will complete.
            return held.back().first.GetTask();
        }
        const auto at = tables.find(id);
        // An unknown id gives a finished task with null, not an error, so callers meet the
        // missing-table case as a plain result.
        return engine::Task<std::shared_ptr<EnhancedDropTable>>::FromResult(at == tables.end() ? nullptr : at->second);
    }
    // Ignores hold: plain drop tables are answered at once even while enhanced ones wait.
    engine::Task<std::shared_ptr<DropTable>> GetDropTableById(std::string id) override {
        const auto at = dropTables.find(id);
        return engine::Task<std::shared_ptr<DropTable>>::FromResult(at == dropTables.end() ? nullptr : at->second);
    }
    void Release() {
        // The waiting fetches are moved out and hold is lowered before a result is set. Setting a
        // result may run code that fetches again; that fetch is then answered at once and cannot
        // alter the list being walked.
        auto waiting = std::move(held);
        // A moved-from vector has no promised contents, so it is emptied explicitly.
        held.clear();
        hold = false;
        for (auto& [source, id] : waiting) {
            const auto at = tables.find(id);
            source.TrySetResult(at == tables.end() ? nullptr : at->second);
        }
    }
    // The pool saves are just counted in fields of their own. They add nothing to calls, so Count
    // will not find them.
    void SavePartyChests() override { ++partyChestSaves; }
    void SaveGachaChests() override { ++gachaChestSaves; }
    // Matches whole call names, as in Count("SavePlayerCharacter").
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
};

inline std::shared_ptr<EnhancedDropTable> Table(const std::string& id, std::int32_t quantity,
                                                std::vector<EnhancedDropTableItem> rows, std::int32_t tier = 0) {
    auto table = std::make_shared<EnhancedDropTable>();
    table->IdKey = id;
    table->DropQuantity = quantity;
    table->DropTier = tier;
    table->tableItems = std::move(rows);
    return table;
}

// Weight comes before quantity and both are plain integers, so a swap would compile. Row(Gold, 5,
// 250) is gold with weight 5 and an amount of 250.
inline EnhancedDropTableItem Row(EnhancedDropItemType type, std::int32_t weight, std::int32_t quantity,
                                 std::vector<ItemRequirement> requirements = {}) {
    EnhancedDropTableItem row;
    row.ItemType = type;
    row.Weight = weight;
    row.Quantity = quantity;
    row.itemRequirements = std::move(requirements);
    return row;
}

// R needs an Amount and a RewardType(). The record's type is asked from the reward itself, so the
// two cannot disagree.
template <class R>
std::shared_ptr<RewardHistoryItem> Record(std::int32_t amount = 1) {
    auto reward = std::make_shared<R>();
    reward->Amount = amount;
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = reward->RewardType();
    record->SetRewardItem(reward);
    return record;
}

// With no rewards the chest counts as not yet rolled. Passing rewards gives a chest whose roll is
// already behind it.
inline std::shared_ptr<PurchasedChest> Chest(ChestCategory category, std::string table = {},
                                             std::vector<std::shared_ptr<RewardHistoryItem>> rewards = {}) {
    auto chest = std::make_shared<PurchasedChest>();
    chest->Category = category;
    chest->DropTableId = std::move(table);
    chest->rewards = std::move(rewards);
    return chest;
}

// The chests' long-lived components in one scene, over a level-7 character
// and a party, a seeded random source and a drop configuration.
class ChestFixture : public ::testing::Test {
protected:
    // The fixed seed makes rolls repeat from run to run. The assets are filled before
    // InstallChests, so a component that reads them while being installed finds them set.
    ChestFixture() : binder(engine.Assets(), aliases), random(11) {
        AddChestsAliases(aliases);
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        character->KeyId = "PlayerCharacter1";
        character->CurrentLevel = 7;
        party->members.push_back(character);
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        // The asset shares the pointer, so a test that later changes party changes what the chests
        // read. The same holds for character and config.
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        config->XPFactor = 10.0f;
        config->GoldMinFactor = 1.0f;
        config->GoldMaxFactor = 2.0f;
        Asset<DropConfigVariable>("SO_DropConfig").Value = config;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = std::make_shared<VersionConfig>();
        engine.LoadScene();
        installed = InstallChests(engine, binder);
        // Set after the installation, since Rolls does not exist before it. It is a bare pointer
        // to a member of this fixture.
        installed.Rolls->RandomSource = &random;
    }
    // The body runs while the gateway, the random source and the aliases still exist. Without the
    // clearing, components in the scene would outlive those members, because the engine is
    // declared first and so destroyed last.
    ~ChestFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        // One name leads to one shared asset. A misspelt name silently creates a new asset that
        // nobody else uses, and a listener on it would stay at 0.
        return engine.Assets().GetOrCreate<T>(name);
    }
    // The live pool, not a copy. Adding or erasing here raises no event, so an open list redraws
    // only after the test raises the pool's update event.
    std::vector<std::shared_ptr<PurchasedChest>>& Royal() { return Asset<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests(); }
    std::vector<std::shared_ptr<PurchasedChest>>& Gacha() { return Asset<GachaChestsVariable>("SO_GachaChests").Value()->Chests(); }
    GameEvent* Event(const std::string& name) { return &Asset<GameEvent>(name); }
    GameEventOfPurchasedChest* ChestEvent(const std::string& name) { return &Asset<GameEventOfPurchasedChest>(name); }

    // Members are built in this order, and the binder needs the engine's assets and the aliases,
    // so both must stay above it.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    engine::Random random;
    ChestGateway gateway;
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    std::shared_ptr<DropConfig> config = std::make_shared<DropConfig>();
    ChestsInstalled installed;
};

}  // namespace vr::test
