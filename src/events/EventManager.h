#pragma once

// The timed events' schedule and the player's status in them: loads the
// schedule by server time and the player's record in the current or previous
// event, joins the current event with its free keys, and posts and takes back
// the event notices. The other jobs are components of their own, bound beside
// it: the keys (EventKeys), the collectibles (EventCollectibles), the claim
// (EventClaimCollection) and the event dungeon runs (EventDungeonRuns); the
// status load reaches them through its neighbours.
//
// Guarantees:
// - "An event has begun" is posted only to a player not yet taking part in
//   the current event, and removed for one who is;
// - a join while the player already participates, or while a join is in
//   flight, adds no keys;
// - a record of another event is dropped when the current event's status is
//   neither Participating nor Ended;
// - the runs write what memory changed before a status read replaces the
//   records, and follow the records after it.

#include "data/catalogue/records/GameDataHolders.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
struct MessageKey;

// The other event jobs, as the status load and the join reach them.
struct EventStatusNeighbours {
    // The key balance write, one at a time (EventKeys).
    std::function<engine::Task<bool>(std::int64_t lastKeyAwardedTime, bool updateLastAwarded)> WriteKeyBalance;
    // The keys earned since the last award (EventKeys).
    std::function<engine::Task<std::int32_t>()> AwardPendingKeys;
    // The player's collectibles, loaded or merged after each status read.
    std::function<void()> LoadCollectibles;
    // Before a status read: the run records changed in memory are written.
    std::function<engine::Task<void>()> WriteChangedRuns;
    // After it: a held run follows its record, or the saved run is restored.
    std::function<engine::Task<void>()> FollowStatus;
    // When the event ends: a held run is fled.
    std::function<void()> EndRun;
};

class EventManager : public engine::Component {
public:
    std::string TypeName() const override { return "EventManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    GameEvent* SE_DungeonEventsUpdated = nullptr;
    GameEvent* SE_PlayerEventStatusUpdated = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEventOfT<std::string>* SE_RequestRemoveEventMessagesNotEqualTo = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfT<std::string>* SE_DungeonEventDisplayNameResponse = nullptr;
    // Heard.
    GameEvent* SE_RequestJoinCurrentEvent = nullptr;
    GameEventOfT<std::string>* SE_RequestDungeonEventDisplayName = nullptr;
    GameEvent* SE_EventStarted = nullptr;
    GameEvent* SE_EventEnded = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;

    EventStatusNeighbours Neighbours;

    // The schedule, the player's status and the keys earned meanwhile; run
    // at start-up and again whenever the server time is known anew.
    engine::Task<void> LoadAll();
    engine::Task<void> LoadEventData();
    engine::Task<void> GetPlayerEventStatus();
    // True while LoadAll runs (it reads the status itself, then pays the keys due).
    bool LoadInFlight() const { return loadInFlight_; }
    // True when the keys were added and the join written.
    engine::Task<bool> JoinCurrentEvent();
    engine::Task<void> OnRequestDungeonEventDisplayName(std::string eventId);
    engine::Task<void> OnEventStarted();
    engine::Task<void> OnEventEnded();

    std::int64_t NowSeconds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    IDataSource* Gateway() const;
    std::shared_ptr<DungeonEvent> CurrentEvent() const;
    std::shared_ptr<DungeonEvent> PreviousEvent() const;
    // "An event has begun" for a player not yet taking part in `current`;
    // removed for one who is.
    void NoticeEventStarted(const DungeonEvent& current) const;
    void PostEventNotice(const MessageKey& key) const;
    void RemoveEventNotice(const MessageKey& key) const;

    ListenerTable listeners_;
    bool joinInFlight_ = false;
    bool started_ = false;
    bool loadInFlight_ = false;
    bool loadAgain_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
