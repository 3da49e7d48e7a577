/*
 * Builds a working set of event jobs on fake storage, so tests can set records up, act and look at
 * what was written. EventGateway answers the storage calls from plain members and logs the writes,
 * and can hold or fail some of them. EventFixture ties the gateway, the shared assets and the jobs
 * together: the assets are filled first, then the scene is loaded and the jobs are installed. The
 * jobs and the gateway then meet in the same named assets, which the tests read and change
 * directly.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterParty.h"
#include "chests/records/GachaChests.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/KeyReward.h"
#include "events/EventClaimCollection.h"
#include "events/EventCollectibles.h"
#include "events/EventDungeonRuns.h"
#include "events/EventKeys.h"
#include "events/EventManager.h"
#include "events/EventsInstaller.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// The storage contract's event operations over records the test sets up.
// Key balance writes and claim writes can be held until the test answers
// them, or made to fail.
class EventGateway : public FakeDataSource {
public:
    // Borrowed pointers to the shared assets, set by the EventFixture constructor. The calls below
    // use them without a null check, so a gateway used outside that fixture must have them set
    // first.
    DungeonEventListVariable* schedule = nullptr;
    PlayerEventStatusVariable* status = nullptr;
    FirebasePlayerDataVariable* player = nullptr;
    InstancedEventCollectiblesVariable* owned = nullptr;

    std::vector<std::shared_ptr<DungeonEvent>> events;
    // What the next status read finds: none for no node.
    std::shared_ptr<PlayerEvent> cloudRecord;
    std::map<std::string, std::shared_ptr<EventCollectibleSet>> sets;
    std::map<std::string, std::shared_ptr<DungeonKey>> keys;
    // The set files, as the gateway would read them.
    std::vector<std::shared_ptr<InstancedEventCollectibles>> files;
    // Ids of the saved sets in order of saving. The contents are not stored, so a save does not
    // change what the next read of files gives.
    std::vector<std::string> savedSets;

    // One requested balance write, with the balance the player had at the time of the call.
    struct KeyWrite {
        int balance;
        std::int64_t awardTime;
        bool updateTime;
    };
    std::vector<KeyWrite> keyWrites;
    // Holding wins over failing: a held write gets its result from AnswerKeyWrite, whatever
    // failKeyWrites says.
    bool holdKeyWrites = false;
    bool failKeyWrites = false;
    int keyWritesInFlight = 0;
    // High-water mark of writes open at the same time. A value of 1 shows that they were sent one
    // after another.
    int mostKeyWritesInFlight = 0;
    std::deque<engine::TaskCompletionSource<bool>> heldKeyWrites;

    // As with key writes, a held claim is not failed by failClaim.
    bool holdClaim = false;
    bool failClaim = false;
    int claimWrites = 0;
    // The record is kept with its source because AnswerClaim still has to mark it as collected.
    std::deque<std::pair<engine::TaskCompletionSource<bool>, std::shared_ptr<PlayerEvent>>> heldClaims;

    engine::Task<void> GetDungeonEvents() override {
        *schedule->Values() = events;
        return engine::CompletedTask();
    }
    engine::Task<bool> UpdateEventKeyBalance(std::int64_t awardTime, bool updateTime) override {
        keyWrites.push_back({player->Value()->EventKeyBalance, awardTime, updateTime});
        ++keyWritesInFlight;
        mostKeyWritesInFlight = std::max(mostKeyWritesInFlight, keyWritesInFlight);
        if (holdKeyWrites) {
            engine::TaskCompletionSource<bool> source;
            // The queue keeps a copy of the source, and answering that copy completes the task
            // returned here.
            heldKeyWrites.push_back(source);
            return source.GetTask();
        }
        // A write that is not held ends within the call, so it counts as in flight for a moment
        // only, and failure is a false result, not an exception.
        --keyWritesInFlight;
        return engine::Task<bool>::FromResult(!failKeyWrites);
    }
    // Answers the oldest held write and runs what follows from it. At least one write must be
    // held, since front() of an empty deque is undefined.
    void AnswerKeyWrite(bool ok = true) {
        auto source = heldKeyWrites.front();
        heldKeyWrites.pop_front();
        // Counted down before the result is set, because the continuation may send the next write
        // at once. Done later, two writes in sequence would be measured as 2 in flight instead of
        // 1.
        --keyWritesInFlight;
        source.TrySetResult(ok);
        engine::MainThread::Get().Drain();
    }
    // The value of openGroups at the last accepted claim write, or -1 when there was none. It
    // shows which groups were open at the moment of writing.
    int groupsAtClaimWrite = -1;
    engine::Task<bool> UpdatePlayerEventCollectRewards(std::shared_ptr<PlayerEvent> record) override {
        // A missing or already collected record is refused before anything is counted, so
        // claimWrites holds accepted attempts only.
        if (!record || record->EventRewardsCollected) {
            return engine::Task<bool>::FromResult(false);
        }
        ++claimWrites;
        groupsAtClaimWrite = openGroups;
        if (holdClaim) {
            engine::TaskCompletionSource<bool> source;
            heldClaims.push_back({source, record});
            return source.GetTask();
        }
        if (failClaim) {
            // Fails by exception, not by false, so the caller's error path is exercised; the
            // record stays uncollected and can be claimed again.
            engine::TaskCompletionSource<bool> source;
            source.TrySetException(std::make_exception_ptr(std::runtime_error("write refused")));
            return source.GetTask();
        }
        record->EventRewardsCollected = true;
        return engine::Task<bool>::FromResult(true);
    }
    // Completes the oldest held claim; one must be held. The record is marked before the result is
    // set, so code resumed by it already sees the rewards as collected.
    void AnswerClaim() {
        auto [source, record] = heldClaims.front();
        heldClaims.pop_front();
        record->EventRewardsCollected = true;
        source.TrySetResult(true);
        engine::MainThread::Get().Drain();
    }
    engine::Task<std::shared_ptr<DungeonEvent>> GetDungeonEventById(std::string id) override {
        for (const auto& e : events) {
            if (e->IdKey == id) {
                return engine::Task<std::shared_ptr<DungeonEvent>>::FromResult(e);
            }
        }
        return engine::Task<std::shared_ptr<DungeonEvent>>::FromResult(nullptr);
    }
    engine::Task<std::shared_ptr<EventCollectibleSet>> GetEventCollectibleSetById(std::string id) override {
        // An unknown id gives a completed task with null, not an error. The key and event lookups
        // do the same.
        const auto at = sets.find(id);
        return engine::Task<std::shared_ptr<EventCollectibleSet>>::FromResult(at == sets.end() ? nullptr
                                                                                               : at->second);
    }
    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string id) override {
        const auto at = keys.find(id);
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(at == keys.end() ? nullptr : at->second);
    }
    void GetPlayerEventCollectibles() override {
        auto& values = *owned->Values();
        // The asset's list is replaced, not added to, so reading twice does not double the sets.
        values.clear();
        for (const auto& file : files) {
            // A fresh copy, as a read of the file would give.
            auto copy = std::make_shared<InstancedEventCollectibles>();
            copy->SetIdKey = file->SetIdKey;
            for (const auto& item : file->items) {
                // Items are copied one by one. Copying the pointers would let a change in memory
                // reach the files without a save.
                auto c = std::make_shared<InstancedEventCollectible>(*item);
                copy->items.push_back(c);
            }
            values.push_back(copy);
        }
    }
    void SavePlayerEventCollectibles(const std::shared_ptr<InstancedEventCollectibles>& set) override {
        savedSets.push_back(set->SetIdKey);
    }

    // Event dungeon runs: the run file, the paid start and the record writes.
    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* run = nullptr;
    std::shared_ptr<InstancedEventDungeon> runFile;
    int runLoads = 0;
    int runSaves = 0;
    int runRemovals = 0;
    // The start's one change of keys and record fails as a whole.
    bool failStart = false;
    bool failRecordWrites = false;
    std::vector<PlayerEventDungeon> recordWrites;
    std::vector<std::string> calls;

    // Puts a copy of the file in the run asset and returns that same held object. With no file it
    // returns null and leaves the asset as it was. The copy has its own plain values such as the
    // room index, but shares the party member objects with the file.
    std::shared_ptr<InstancedEventDungeon> LoadCurrentEventDungeon(bool) override {
        ++runLoads;
        if (runFile) {
            run->Value = std::make_shared<InstancedEventDungeon>(*runFile);
        }
        return runFile ? run->Value : nullptr;
    }
    void SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>&) override {
        // Saves the run held in the asset, not the argument, and does nothing when none is held.
        if (run->Value) {
            ++runSaves;
            runFile = std::make_shared<InstancedEventDungeon>(*run->Value);
        }
    }
    void RemoveCurrentEventDungeon() override {
        // Counted even when there is no file, so tests can see that a removal was asked for. The
        // held run is not touched; releasing it is up to the caller.
        ++runRemovals;
        runFile = nullptr;
    }
    engine::Task<bool> StartEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) override {
        // Logged before any refusal, so calls lists attempts, while recordWrites lists what was
        // stored.
        calls.push_back("StartEventDungeon");
        const auto current = schedule->CurrentEvent();
        // The cost is at least 1: a RunCost of 0, or no current event, is charged as one key.
        const int cost = std::max(current ? current->RunCost : 1, 1);
        // A reference into the player's record, so the subtraction below changes the real balance.
        // Keys and record change together or, on a refusal, not at all.
        auto& balance = player->Value()->EventKeyBalance;
        if (!dungeon || failStart || balance < cost) {
            return engine::Task<bool>::FromResult(false);
        }
        balance -= cost;
        recordWrites.push_back(*dungeon);
        return engine::Task<bool>::FromResult(true);
    }
    engine::Task<bool> UpdateEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) override {
        calls.push_back("UpdateEventDungeon");
        if (failRecordWrites || !dungeon) {
            return engine::Task<bool>::FromResult(false);
        }
        // Stored by value, so later counts do not alter what was written at this point.
        recordWrites.push_back(*dungeon);
        return engine::Task<bool>::FromResult(true);
    }
    engine::Task<void> GetPlayerEventStatus() override {
        // Logged in the same list as the record writes, which lets a test check that a write came
        // before the read.
        calls.push_back("GetPlayerEventStatus");
        return ReadStatus();
    }

private:
    engine::Task<void> ReadStatus() {
        // The status is reset first, and the early returns leave it so where no other value is
        // set. The PlayerEvent from before is not cleared by them.
        status->Status = EventStatus::NotSet;
        const auto current = schedule->CurrentEvent();
        // A past event is looked up only when none is running, so a running one takes precedence.
        const auto previous = current ? nullptr : schedule->PreviousEvent();
        if (!current && !previous) {
            return engine::CompletedTask();
        }
        if (!cloudRecord) {
            // Without a record a running event is open to join, while a past one leaves the status
            // at NotSet.
            if (current) {
                status->Status = EventStatus::Avaialable;
            }
            return engine::CompletedTask();
        }
        // Hands over the test's own object, not a copy. A test that needs the reload to bring new
        // objects must put a new record in cloudRecord.
        status->PlayerEvent = cloudRecord;
        status->Status = current ? EventStatus::Participating : EventStatus::Ended;
        return engine::CompletedTask();
    }
};

// The event manager in a scene over records each test sets up, with a
// server clock that is known.
class EventFixture : public ::testing::Test {
protected:
    // The binder keeps to the assets and aliases declared before it, so those members must stay
    // above it.
    EventFixture() : binder(engine.Assets(), aliases) {
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        auto& player = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        // A fixed offset of 3600 seconds counts as already received, so the jobs have a server
        // time without asking for one.
        player.ServerTimeOffsetSet = true;
        player.DeviceTimeServerTimeOffset = 3600;
        player.Value();  // the record the clock needs
        schedule = &Asset<DungeonEventListVariable>("SO_DungeonEvents");
        schedule->SO_FirebasePlayerData = &player;
        status = &Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus");
        gateway.schedule = schedule;
        gateway.status = status;
        gateway.player = &player;
        gateway.owned = &Asset<InstancedEventCollectiblesVariable>("SO_InstancedEventCollectibles");
        gateway.run = &Asset<ValueVariable<std::shared_ptr<InstancedEventDungeon>>>("SO_CurrentEventDungeon");
        config = std::make_shared<VersionConfig>();
        config->EventConfig.FreeKeysPerEvent = 3;
        config->EventConfig.FreeKeyInterval = 3600;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = config;
        party->Renown = 0;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        engine.LoadScene();
        // Comes after the assets are filled and the scene is loaded, so the jobs find the gateway,
        // config and party in place.
        const EventsInstalled installed = InstallEvents(engine, binder);
        // The pointers go through references in the result, so they stay good after the local is
        // gone.
        events = &installed.Manager;
        keys = &installed.Keys;
        collectibles = &installed.Collectibles;
        claim = &installed.Claim;
        runs = &installed.Runs;
        // Needs the manager and the clock set above. It is read once and does not move with the
        // frames.
        now = events->NowSeconds();
    }
    // Clears the scene while the gateway is still alive. Members are destroyed in reverse order,
    // so the gateway goes before the engine, and components left in the scene would outlast the
    // storage they point to.
    ~EventFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        // The same name gives the same object to tests and jobs. A misspelt name creates a new
        // asset that nothing else uses, so a recorder on it would hear nothing.
        return engine.Assets().GetOrCreate<T>(name);
    }

    std::shared_ptr<DungeonEvent> AddEvent(const std::string& id, std::int64_t start, std::int64_t end) {
        auto e = std::make_shared<DungeonEvent>();
        e->IdKey = id;
        e->DisplayNameKey = "EVT/" + id;
        e->StartSec = start;
        e->EndSec = end;
        e->GachaTableId = "GachaDrop";
        gateway.events.push_back(e);
        *schedule->Values() = gateway.events;
        return e;
    }
    // A running event the player takes part in, last paid a key at awardedAt.
    std::shared_ptr<PlayerEvent> Participate(std::int64_t awardedAt, float keyBoost = 0.0f) {
        // The window from 100 seconds ago to 100000 seconds ahead holds now well inside it.
        current = AddEvent("EV_Now", now - 100, now + 100000);
        auto record = std::make_shared<PlayerEvent>();
        record->EventId = "EV_Now";
        record->LastKeyAwardedTime = awardedAt;
        record->EventKeyBoost = keyBoost;
        // Set in memory only. gateway.cloudRecord stays empty, so a later status read would find
        // the event merely open to join unless the test fills it.
        status->PlayerEvent = record;
        status->Status = EventStatus::Participating;
        return record;
    }
    int Balance() { return Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value()->EventKeyBalance; }
    // Changes the record directly, so no entry appears in keyWrites.
    void SetBalance(int n) { Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value()->EventKeyBalance = n; }

    template <class T>
    static T Await(engine::Task<T> task) {
        // One drain has to finish the task. A task that waits for frames, or for a write the test
        // still holds, fails the check below.
        engine::MainThread::Get().Drain();
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    engine::AssetAliases aliases;
    engine::Engine engine;
    engine::AssetBinder binder;
    EventGateway gateway;
    DungeonEventListVariable* schedule = nullptr;
    PlayerEventStatusVariable* status = nullptr;
    std::shared_ptr<VersionConfig> config;
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    // Null until Participate is called; AddEvent alone does not set it.
    std::shared_ptr<DungeonEvent> current;
    // The event jobs: schedule and status, keys, collectibles, claim, runs.
    EventManager* events = nullptr;
    EventKeys* keys = nullptr;
    EventCollectibles* collectibles = nullptr;
    EventClaimCollection* claim = nullptr;
    EventDungeonRuns* runs = nullptr;
    std::int64_t now = 0;
};

}  // namespace vr::test
