// Timed events: the schedule from "EventData", the player's record in the
// current or previous event, key balance, event-dungeon records, the
// leaderboard listeners and the local event-dungeon and collectible files.

#include "data/gateway/JsonMixedSODataSource.h"

#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/VaultreachFileManager.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/Dungeonality.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "loot/records/DirtyRewards.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/CloudValueJson.h"
#include "platform/engine/Asset.h"
#include "platform/engine/RecordJson.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace vr {

namespace {

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

template <class T>
std::shared_ptr<T> ReadRecord(const cloud::DataSnapshot& snapshot) {
    return engine::RecordJson::FromJsonShared<T>(snapshot.RawJson());
}

std::int32_t ClampToInt32(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// A cloud node's whole number, 0 when absent; none (logged) when it holds
// something else.
std::optional<std::int64_t> WholeNumberOf(const cloud::DataSnapshot& snapshot, const char* what) {
    if (!snapshot.Exists()) {
        return 0;
    }
    try {
        return snapshot.AsInt64();
    } catch (const std::exception& error) {
        Debug::LogError(std::string(what) + " is not a number: " + snapshot.RawJson());
        return std::nullopt;
    }
}

class EventStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

void JsonMixedSODataSource::BindEventFields(engine::AssetBinder& binder) {
    binder.Field("SO_DungeonEvents", SO_DungeonEvents);
    binder.Field("SO_EventCollectibleSets", SO_EventCollectibleSets);
    binder.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    binder.Field("SO_TotalEventRuns", SO_TotalEventRuns);
    binder.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    binder.Field("SO_InstancedEventCollectibles", SO_InstancedEventCollectibles);
    binder.Field("SE_NextEventUpdated", SE_NextEventUpdated);
    binder.Field("SE_TotalEventRunsUpdated", SE_TotalEventRunsUpdated);
    binder.Field("SE_EventFinalizedUpdated", SE_EventFinalizedUpdated);
    binder.Field("SO_Tilesets", eventTilesets_);
    binder.Field("SO_Dungeonalities", eventDungeonalities_);
    // The schedule asks the player record's clock for "now".
    if (SO_DungeonEvents && !SO_DungeonEvents->SO_FirebasePlayerData) {
        binder.Field("SO_FirebasePlayerData", SO_DungeonEvents->SO_FirebasePlayerData);
    }
}

std::string JsonMixedSODataSource::EventUserId() const {
    if (SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue() &&
        !SO_FirebasePlayerData->Value()->UID.empty()) {
        return SO_FirebasePlayerData->Value()->UID;
    }
    const FirebaseAuth* auth = currentFirebaseAuth.Get();
    return auth && auth->User ? auth->User->UserId() : std::string();
}

std::string JsonMixedSODataSource::SignedInEventUserId() const {
    const FirebaseAuth* auth = currentFirebaseAuth.Get();
    return auth && auth->User ? auth->User->UserId() : std::string();
}

std::shared_ptr<DungeonEvent> JsonMixedSODataSource::CurrentDungeonEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
}

std::shared_ptr<DungeonEvent> JsonMixedSODataSource::PreviousDungeonEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->PreviousEvent() : nullptr;
}

std::optional<cloud::DatabaseReference> JsonMixedSODataSource::EventPlayerRef(
    const DungeonEvent& event) const {
    cloud::Database* database = GetDatabase();
    const std::string uid = EventUserId();
    if (!database || uid.empty()) {
        return std::nullopt;
    }
    return database->GetReference("Events").Child(event.IdKey).Child("Players").Child(uid);
}

std::vector<std::shared_ptr<EventReward>> JsonMixedSODataSource::PopulateEventRewards(
    const cloud::DataSnapshot& snapshot) {
    std::vector<std::shared_ptr<EventReward>> tiers;
    for (const cloud::DataSnapshot& child : snapshot.Children()) {
        auto tier = ReadRecord<EventReward>(child);
        if (!tier) {
            continue;
        }
        const cloud::DataSnapshot rewards = child.Child("rewards");
        if (rewards.HasChildren()) {
            tier->Rewards().clear();
            for (const cloud::DataSnapshot& rewardNode : rewards.Children()) {
                auto reward = ReadRecord<DungeonReward>(rewardNode);
                if (!reward) {
                    continue;
                }
                if (!rewardNode.HasChild("Item")) {
                    reward->Item.Row.reset();
                }
                tier->Rewards().push_back(std::move(reward));
            }
        }
        tiers.push_back(std::move(tier));
    }
    return tiers;
}

std::shared_ptr<DungeonEvent> JsonMixedSODataSource::ProcessDungeonEventData(
    const cloud::DataSnapshot& snapshot) {
    auto event = ReadRecord<DungeonEvent>(snapshot);
    if (!event) {
        return nullptr;
    }
    const int build = SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildNumber : 0;
    Debug::LogFormat("Event: {2}, mobileBuildNubmer = {0}, MinBuildNumber: {1}", build, event->MinBuildNumber,
                     snapshot.Key());
    if (build < event->MinBuildNumber) {
        return nullptr;
    }
    event->IdKey = snapshot.Key();
    if (snapshot.HasChild("overallRewards")) {
        event->OverallRewards() = PopulateEventRewards(snapshot.Child("overallRewards"));
    }
    const cloud::DataSnapshot dungeons = snapshot.Child("dungeons");
    if (!dungeons.HasChildren()) {
        return event;
    }
    for (const cloud::DataSnapshot& child : dungeons.Children()) {
        auto dungeon = ReadRecord<EventDungeon>(child);
        if (!dungeon) {
            continue;
        }
        dungeon->IdKey = child.Key();
        dungeon->Category = EventDungeon::EventCategory();
        if (eventTilesets_) {
            for (const auto& tileset : *eventTilesets_->Values()) {
                if (tileset && tileset->IdKey == dungeon->TilesetId) {
                    dungeon->Tileset = tileset;
                    break;
                }
            }
        }
        dungeon->Dungeonality1 =
            IsBlank(dungeon->Dungeonality1Id) ? nullptr : FindDungeonality(dungeon->Dungeonality1Id);
        dungeon->Dungeonality2 =
            IsBlank(dungeon->Dungeonality2Id) ? nullptr : FindDungeonality(dungeon->Dungeonality2Id);
        DungeonReward* rewards[] = {&dungeon->Reward1, &dungeon->Reward2, &dungeon->Reward3};
        const char* rewardKeys[] = {"Reward1", "Reward2", "Reward3"};
        for (int i = 0; i < 3; ++i) {
            // A table reward picks its row later; it keeps none of its own.
            if (!child.HasChild(rewardKeys[i]) || rewards[i]->RewardType != DungeonRewardType::Item ||
                !child.Child(rewardKeys[i]).HasChild("Item")) {
                rewards[i]->Item.Row.reset();
            }
        }
        if (child.HasChild("eventRewards")) {
            dungeon->SetEventRewards(PopulateEventRewards(child.Child("eventRewards")));
        }
        event->Dungeons().push_back(std::move(dungeon));
    }
    return event;
}

std::shared_ptr<Dungeonality> JsonMixedSODataSource::FindDungeonality(const std::string& idKey) const {
    if (!eventDungeonalities_) {
        return nullptr;
    }
    for (const auto& dungeonality : *eventDungeonalities_->Values()) {
        if (dungeonality && dungeonality->IdKey == idKey) {
            return dungeonality;
        }
    }
    return nullptr;
}

engine::Task<void> JsonMixedSODataSource::GetDungeonEvents() {
    ClearLeaderboardRefs();
    if (!SO_DungeonEvents) {
        Debug::LogError("No event schedule holder is set; the events were not loaded.");
        co_return;
    }
    SO_DungeonEvents->Values()->clear();
    std::vector<std::string> setIds;
    std::weak_ptr<bool> alive = alive_;
    try {
        cloud::Database* database = GetDatabase();
        if (!database) {
            throw EventStateError("not initialised");
        }
        const cloud::DataSnapshot snapshot = co_await database->GetReference("EventData").GetValueAsync();
        if (!IsAlive(alive)) {
            co_return;
        }
        auto& schedule = *SO_DungeonEvents->Values();
        for (const cloud::DataSnapshot& child : snapshot.Children()) {
            std::shared_ptr<DungeonEvent> event;
            try {
                event = ProcessDungeonEventData(child);
            } catch (const std::exception& error) {
                // One broken definition must not hide the other events.
                Debug::LogError("The event " + child.Key() +
                                " cannot be read and is left out: " + error.what());
                continue;
            }
            if (!event) {
                continue;
            }
            if (std::find(schedule.begin(), schedule.end(), event) == schedule.end()) {
                schedule.push_back(event);
            }
            if (!IsBlank(event->ColSetId) &&
                std::find(setIds.begin(), setIds.end(), event->ColSetId) == setIds.end()) {
                setIds.push_back(event->ColSetId);
            }
        }
    } catch (const std::exception& error) {
        if (!IsAlive(alive)) {
            co_return;
        }
        Debug::LogError("Error reading events from firebase.");
        Debug::LogError(error.what());
    }
    if (auto current = CurrentDungeonEvent()) {
        PopulateLeaderboardRefs(current);
    } else if (auto previous = PreviousDungeonEvent()) {
        PopulateLeaderboardRefs(previous);
    }
    if (SE_NextEventUpdated) {
        SE_NextEventUpdated->Raise();
    }
    if (setIds.empty()) {
        co_return;
    }
    for (const std::string& id : setIds) {
        co_await GetEventCollectibleSetById(id);
        if (!IsAlive(alive)) {
            co_return;
        }
    }
    for (const auto& event : *SO_DungeonEvents->Values()) {
        event->CollectibleSet = FindEventCollectibleSet(event->ColSetId);
    }
}

std::shared_ptr<EventCollectibleSet> JsonMixedSODataSource::FindEventCollectibleSet(
    const std::string& idKey) const {
    if (!SO_EventCollectibleSets) {
        return nullptr;
    }
    for (const auto& set : *SO_EventCollectibleSets->Values()) {
        if (set && set->IdKey == idKey) {
            return set;
        }
    }
    return nullptr;
}

engine::Task<std::shared_ptr<DungeonEvent>> JsonMixedSODataSource::GetDungeonEventById(std::string idKey) {
    std::shared_ptr<DungeonEvent> event;
    if (SO_DungeonEvents) {
        for (const auto& listed : *SO_DungeonEvents->Values()) {
            if (listed && listed->IdKey == idKey) {
                event = listed;
                break;
            }
        }
    }
    if (event) {
        if (!event->CollectibleSet && !IsBlank(event->ColSetId)) {
            event->CollectibleSet = co_await GetEventCollectibleSetById(event->ColSetId);
        }
        co_return event;
    }
    // A blank id would read the whole "EventData" node as one event.
    if (StorageType() == DataStorageType::StreamingAssets || IsBlank(idKey)) {
        co_return nullptr;
    }
    std::weak_ptr<bool> alive = alive_;
    try {
        cloud::Database* database = GetDatabase();
        if (!database) {
            throw EventStateError("not initialised");
        }
        const cloud::DataSnapshot snapshot =
            co_await database->GetReference("EventData").Child(idKey).GetValueAsync();
        if (!IsAlive(alive)) {
            co_return nullptr;
        }
        event = snapshot.Exists() ? ProcessDungeonEventData(snapshot) : nullptr;
    } catch (const std::exception& error) {
        Debug::LogError("Error reading the event " + idKey + " from firebase.");
        Debug::LogError(error.what());
        co_return nullptr;
    }
    if (!event) {
        co_return nullptr;
    }
    if (SO_DungeonEvents) {
        auto& schedule = *SO_DungeonEvents->Values();
        if (std::find(schedule.begin(), schedule.end(), event) == schedule.end()) {
            schedule.push_back(event);
        }
    }
    // An event without a set has nothing to look up.
    if (!IsBlank(event->ColSetId)) {
        event->CollectibleSet = co_await GetEventCollectibleSetById(event->ColSetId);
    }
    co_return event;
}

void JsonMixedSODataSource::PopulateLeaderboardRefs(const std::shared_ptr<DungeonEvent>& event) {
    ClearLeaderboardRefs();
    cloud::Database* database = GetDatabase();
    if (!event || !database) {
        return;
    }
    const std::string uid = EventUserId();
    std::weak_ptr<bool> alive = alive_;
    auto bind = [this, alive](void (JsonMixedSODataSource::*handler)(const cloud::DatabaseEvent&)) {
        return [this, alive, handler](const cloud::DatabaseEvent& e) {
            if (IsAlive(alive)) {
                (this->*handler)(e);
            }
        };
    };
    const cloud::DatabaseReference eventRef = database->GetReference("Events").Child(event->IdKey);
    const cloud::DatabaseReference rankings = eventRef.Child("Rankings");
    totalRunsRef = eventRef.Child("totalruns");
    totalRunsListener_ = totalRunsRef->AddValueListener(bind(&JsonMixedSODataSource::HandleTotalRunsChanged));
    eventFinalizedRef = eventRef.Child("finalized");
    eventFinalizedListener_ =
        eventFinalizedRef->AddValueListener(bind(&JsonMixedSODataSource::HandleEventFinalized));
    auto subscribe = [&](const std::string& leaderboardId) {
        const cloud::DatabaseReference board = rankings.Child(leaderboardId);
        const cloud::DatabaseReference count = board.Child("PlayerCount");
        leaderboardPlayerCountRefs()[count] = leaderboardId;
        leaderboardListeners_.push_back(
            count.AddValueListener(bind(&JsonMixedSODataSource::HandlePlayerCountChanged)));
        if (uid.empty()) {
            return;
        }
        const cloud::DatabaseReference rank = board.Child("RankList").Child(uid);
        leaderboardRankCountRefs()[rank] = leaderboardId;
        leaderboardListeners_.push_back(
            rank.AddValueListener(bind(&JsonMixedSODataSource::HandleLeaderboardRankChanged)));
    };
    subscribe("overall");
    for (const auto& dungeon : event->Dungeons()) {
        if (dungeon && !dungeon->IdKey.empty()) {
            subscribe(dungeon->IdKey);
        }
    }
}

std::unordered_map<cloud::DatabaseReference, std::string>&
JsonMixedSODataSource::leaderboardPlayerCountRefs() {
    return _leaderboardPlayerCountRefs;
}

std::unordered_map<cloud::DatabaseReference, std::string>& JsonMixedSODataSource::leaderboardRankCountRefs() {
    return _leaderboardRankRefs;
}

void JsonMixedSODataSource::ClearLeaderboardRefs() {
    if (cloud::Database* database = GetDatabase()) {
        for (cloud::ListenerId* id : {&totalRunsListener_, &eventFinalizedListener_}) {
            if (*id != 0) {
                database->RemoveListener(*id);
            }
            *id = 0;
        }
        for (const cloud::ListenerId id : leaderboardListeners_) {
            database->RemoveListener(id);
        }
    }
    leaderboardListeners_.clear();
    _leaderboardPlayerCountRefs.clear();
    _leaderboardRankRefs.clear();
}

void JsonMixedSODataSource::ClearEventCachedData() {
    if (SO_CurrentEventDungeon) {
        SO_CurrentEventDungeon->Value = nullptr;
    }
    if (SO_InstancedEventCollectibles) {
        SO_InstancedEventCollectibles->Values()->clear();
    }
    if (SO_PlayerEventStatus) {
        SO_PlayerEventStatus->PlayerEvent = nullptr;
        SO_PlayerEventStatus->Status = EventStatus::NotSet;
    }
    if (SO_DungeonEvents) {
        SO_DungeonEvents->Values()->clear();
    }
    if (SO_EventCollectibleSets) {
        SO_EventCollectibleSets->Values()->clear();
    }
}

void JsonMixedSODataSource::HandleTotalRunsChanged(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    const auto total = WholeNumberOf(e.Snapshot, "totalruns");
    if (!total) {
        return;
    }
    if (SO_TotalEventRuns) {
        SO_TotalEventRuns->Value = *total;
    }
    if (SE_TotalEventRunsUpdated) {
        SE_TotalEventRunsUpdated->Raise();
    }
}

void JsonMixedSODataSource::HandleEventFinalized(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    auto event = CurrentDungeonEvent();
    const char* which = "CURRENT";
    if (!event) {
        event = PreviousDungeonEvent();
        which = "PREVIOUS";
    }
    if (!event) {
        return;
    }
    bool finalized = false;
    if (e.Snapshot.Exists()) {
        if (e.Snapshot.Type() != cloud::ValueType::Bool) {
            Debug::LogError("finalized is not true or false: " + e.Snapshot.RawJson());
            return;
        }
        finalized = e.Snapshot.AsBool();
    }
    Debug::LogFormat("The event checking finalized is {0}, and is {1}", event->IdKey, which);
    Debug::Log("FINALIZED HAS BEEN UPDATED");
    event->LeaderboardFinalized = finalized;
    if (finalized) {
        Debug::Log("THE EVENT HAS BEEN FINALIZED");
        if (SE_EventFinalizedUpdated) {
            SE_EventFinalizedUpdated->Raise();
        }
    }
}

void JsonMixedSODataSource::HandlePlayerCountChanged(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    const auto found = _leaderboardPlayerCountRefs.find(e.Snapshot.Reference());
    if (found == _leaderboardPlayerCountRefs.end() || !SO_PlayerEventStatus) {
        return;
    }
    if (const auto value = WholeNumberOf(e.Snapshot, "PlayerCount")) {
        SO_PlayerEventStatus->PlayerLeaderboardStatus()->Entry(found->second).PlayerCount =
            ClampToInt32(*value);
    }
}

void JsonMixedSODataSource::HandleLeaderboardRankChanged(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    const auto found = _leaderboardRankRefs.find(e.Snapshot.Reference());
    if (found == _leaderboardRankRefs.end() || !SO_PlayerEventStatus) {
        return;
    }
    if (const auto value = WholeNumberOf(e.Snapshot, "Rank")) {
        SO_PlayerEventStatus->PlayerLeaderboardStatus()->Entry(found->second).Rank = ClampToInt32(*value);
    }
}

std::shared_ptr<PlayerEvent> JsonMixedSODataSource::ReadPlayerEvent(const cloud::DataSnapshot& snapshot) {
    auto record = ReadRecord<PlayerEvent>(snapshot);
    if (!record) {
        return nullptr;
    }
    if (snapshot.HasChild("Pds")) {
        record->Dungeons().clear();
        for (const cloud::DataSnapshot& child : snapshot.Child("Pds").Children()) {
            try {
                if (auto dungeon = ReadRecord<PlayerEventDungeon>(child)) {
                    record->Dungeons().push_back(std::move(dungeon));
                }
            } catch (const std::exception& error) {
                Debug::LogError("The event dungeon record " + child.Key() +
                                " cannot be read: " + error.what());
            }
        }
    }
    return record;
}

engine::Task<void> JsonMixedSODataSource::GetPlayerEventStatus() {
    if (!SO_PlayerEventStatus) {
        Debug::LogError("No player event status holder is set.");
        co_return;
    }
    SO_PlayerEventStatus->Status = EventStatus::NotSet;
    auto event = CurrentDungeonEvent();
    const bool current = event != nullptr;
    if (current) {
        Debug::Log("GetPlayerEventStatus: Current Event");
    } else if ((event = PreviousDungeonEvent())) {
        Debug::Log("GetPlayerEventStatus: Previous Event");
    } else {
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    std::shared_ptr<PlayerEvent> record;
    bool exists = false;
    try {
        const auto ref = EventPlayerRef(*event);
        if (!ref) {
            throw EventStateError("nobody is signed in");
        }
        // The record is read only once it holds what the player files hold.
        CloudMarks& marks = CloudMarks::Of(PlayerFiles());
        co_await marks.Send();
        if (!IsAlive(alive)) {
            co_return;
        }
        if (marks.HoldsBelow(ref->Path())) {
            throw EventStateError("the player's event record waits for marks not sent yet");
        }
        const cloud::DataSnapshot snapshot = co_await ref->GetValueAsync();
        if (!IsAlive(alive)) {
            co_return;
        }
        exists = snapshot.Exists();
        if (exists) {
            record = ReadPlayerEvent(snapshot);
        }
    } catch (const std::exception& error) {
        if (!IsAlive(alive)) {
            co_return;
        }
        Debug::LogError("Error checking whether player in event");
        Debug::LogError(error.what());
        co_return;
    }
    if (!exists) {
        if (current) {
            SO_PlayerEventStatus->Status = EventStatus::Avaialable;
        }
        co_return;
    }
    if (!record) {
        Debug::LogError("The player's record in event " + event->IdKey + " holds no record.");
        co_return;
    }
    // Both records name the event they were read for, so notices about the
    // previous event compare the right id.
    record->EventId = event->IdKey;
    SO_PlayerEventStatus->PlayerEvent = record;
    SO_PlayerEventStatus->Status = current ? EventStatus::Participating : EventStatus::Ended;
}

engine::Task<bool> JsonMixedSODataSource::UpdateEventKeyBalance(std::int64_t lastKeyAwardedTime,
                                                                bool updateLastAwarded) {
    cloud::Database* database = GetDatabase();
    const std::string signedIn = SignedInEventUserId();
    if (!database || signedIn.empty() || !SO_FirebasePlayerData) {
        Debug::LogError("Nobody is signed in; the event key balance was not stored.");
        co_return false;
    }
    const int balance = SO_FirebasePlayerData->Value()->EventKeyBalance;
    try {
        co_await database->GetReference("Players")
            .Child(signedIn)
            .Child("EventKeyBalance")
            .SetValueAsync(balance);
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the event key balance.");
        Debug::LogError(error.what());
        co_return false;
    }
    if (!updateLastAwarded) {
        co_return true;
    }
    const auto current = CurrentDungeonEvent();
    const auto ref = current ? EventPlayerRef(*current) : std::nullopt;
    if (!ref) {
        Debug::LogError("No current event; the last key award time was not stored.");
        co_return false;
    }
    if (lastKeyAwardedTime == 0) {
        lastKeyAwardedTime = SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds();
    }
    try {
        co_await ref->Child("LastKeyAwardedTime").SetValueAsync(lastKeyAwardedTime);
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the last key award time.");
        Debug::LogError(error.what());
        co_return false;
    }
    co_return true;
}

engine::Task<bool> JsonMixedSODataSource::StartEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) {
    if (dungeon) {
        SerializeDirtyRewards(dungeon->PendingRewards);
    }
    // A mark not sent yet (an earlier Collect's emptied record) would land on
    // the record after this start.
    std::weak_ptr<bool> sending = alive_;
    if (!co_await CloudMarks::Of(PlayerFiles()).Send()) {
        Debug::LogError("StartEventDungeon: earlier changes of the record are not in the cloud yet.");
        co_return false;
    }
    if (!IsAlive(sending)) {
        co_return false;
    }
    const auto current = CurrentDungeonEvent();
    if (!current) {
        throw EventStateError("StartEventDungeon: there is no current event.");
    }
    cloud::Database* database = GetDatabase();
    const std::string signedIn = SignedInEventUserId();
    const std::string uid = EventUserId();
    if (!dungeon || !database || signedIn.empty() || uid.empty() || !SO_FirebasePlayerData) {
        Debug::LogError("StartEventDungeon: no dungeon record or nobody signed in.");
        co_return false;
    }
    const int cost = std::max(current->RunCost, 1);
    auto& data = *SO_FirebasePlayerData->Value();
    if (data.EventKeyBalance < cost) {
        co_return false;
    }
    const int newBalance = data.EventKeyBalance - cost;
    // The keys are paid and the record written in one change, so a failed
    // write neither loses keys nor starts a run without paying.
    cloud::CloudValue::Map update;
    update["Players/" + signedIn + "/EventKeyBalance"] = cloud::CloudValue(newBalance);
    update["Events/" + current->IdKey + "/Players/" + uid + "/Pds/" + dungeon->DungeonId] =
        cloud::CloudValueFromJson(engine::RecordJson::ToJson(*dungeon));
    std::weak_ptr<bool> alive = alive_;
    try {
        co_await database->RootReference().UpdateChildrenAsync(std::move(update));
    } catch (const std::exception& error) {
        Debug::LogError("Failed to start the event dungeon " + dungeon->DungeonId + ".");
        Debug::LogError(error.what());
        co_return false;
    }
    if (IsAlive(alive) && SO_FirebasePlayerData) {
        SO_FirebasePlayerData->Value()->EventKeyBalance = newBalance;
    }
    co_return true;
}

engine::Task<bool> JsonMixedSODataSource::UpdateEventDungeon(std::shared_ptr<PlayerEventDungeon> dungeon) {
    if (dungeon) {
        SerializeDirtyRewards(dungeon->PendingRewards);
    }
    const auto current = CurrentDungeonEvent();
    if (!current) {
        throw EventStateError("UpdateEventDungeon: there is no current event.");
    }
    const auto ref = EventPlayerRef(*current);
    if (!dungeon || !ref) {
        Debug::LogError("UpdateEventDungeon: no dungeon record or nobody signed in.");
        co_return false;
    }
    // Inside a group (a Collect's payment) the record goes with the group's
    // files as their cloud mark, sent once they are written.
    CloudMarks& marks = CloudMarks::Of(PlayerFiles());
    if (marks.InGroup()) {
        marks.Mark(ref->Child("Pds").Child(dungeon->DungeonId).Path(), engine::RecordJson::ToJson(*dungeon));
        co_return true;
    }
    // Alone: the marks not sent yet first, or one would land over this write.
    co_await marks.Send();
    try {
        co_await ref->Child("Pds")
            .Child(dungeon->DungeonId)
            .SetRawJsonValueAsync(engine::RecordJson::ToJson(*dungeon));
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the event dungeon " + dungeon->DungeonId + ".");
        Debug::LogError(error.what());
        co_return false;
    }
    co_return true;
}

engine::Task<bool> JsonMixedSODataSource::UpdatePlayerEventCollectRewards(
    std::shared_ptr<PlayerEvent> playerEvent) {
    if (!playerEvent || playerEvent->EventRewardsCollected) {
        co_return false;
    }
    const auto previous = PreviousDungeonEvent();
    if (!previous) {
        throw EventStateError("UpdatePlayerEventCollectRewards: there is no previous event.");
    }
    const auto ref = EventPlayerRef(*previous);
    if (!ref) {
        throw EventStateError("UpdatePlayerEventCollectRewards: nobody is signed in.");
    }
    CloudMarks& marks = CloudMarks::Of(PlayerFiles());
    const std::string mark = ref->Child("EventRewardsCollected").Path();
    // A claim paid before a restart whose mark the cloud does not hold yet.
    if (marks.HoldsBelow(mark)) {
        playerEvent->EventRewardsCollected = true;
        co_return false;
    }
    // Inside the group that saves the claim's payment the mark goes with it,
    // so the cloud never holds the claim as collected while the files do not
    // hold what it paid.
    if (marks.InGroup()) {
        marks.Mark(mark, "true");
        playerEvent->EventRewardsCollected = true;
        co_return true;
    }
    co_await marks.Send();
    try {
        co_await ref->Child("EventRewardsCollected").SetValueAsync(true);
    } catch (const std::exception& error) {
        Debug::LogError("Failed to mark the event rewards of " + previous->IdKey + " as collected.");
        Debug::LogError(error.what());
        throw;
    }
    // Only now: a claim whose write failed can be made again.
    playerEvent->EventRewardsCollected = true;
    co_return true;
}

void JsonMixedSODataSource::UpdatePlayerEventBoosts(const std::shared_ptr<PlayerEvent>& playerEvent) {
    const auto current = CurrentDungeonEvent();
    const auto ref = current ? EventPlayerRef(*current) : std::nullopt;
    if (!playerEvent || !ref) {
        Debug::LogError("No current event or nobody signed in; the event boosts were not stored.");
        return;
    }
    WriteEventBoosts(*ref, playerEvent->EventKeyBoost, playerEvent->EventChestBoost);
}

engine::FireAndForget JsonMixedSODataSource::WriteEventBoosts(cloud::DatabaseReference ref, float keyBoost,
                                                              float chestBoost) {
    cloud::CloudValue::Map update;
    update["EventKeyBoost"] = cloud::CloudValue(keyBoost);
    update["EventChestBoost"] = cloud::CloudValue(chestBoost);
    std::weak_ptr<bool> alive = alive_;
    try {
        co_await ref.UpdateChildrenAsync(std::move(update));
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the event boosts at " + ref.Path() + ".");
        Debug::LogError(error.what());
        if (IsAlive(alive)) {
            if (const FirebaseAuth* auth = currentFirebaseAuth.Get()) {
                auth->Client().GetCrashReports().LogException(error);
            }
        }
    }
}

engine::Task<void> JsonMixedSODataSource::GetCurrentEventDungeonData() {
    if (!SO_CurrentEventDungeon || !SO_CurrentEventDungeon->Value) {
        co_return;
    }
    const auto current = CurrentDungeonEvent();
    if (!current) {
        throw EventStateError("GetCurrentEventDungeonData: there is no current event.");
    }
    const std::string runId = SO_CurrentEventDungeon->Value->EventDungeonIdKey;
    std::shared_ptr<EventDungeon> definition;
    for (const auto& dungeon : current->Dungeons()) {
        if (dungeon && dungeon->IdKey == runId) {
            definition = dungeon;
            break;
        }
    }
    if (!definition) {
        co_return;
    }
    definition->BaseData = co_await GetDungeonBaseDataById(definition->DungeonBaseDataIdKey);
    definition->Boss = co_await GetDungeonBossByIdKey(definition->BossIdKey);
    if (!IsBlank(definition->TilesetId) && !definition->Tileset) {
        if (eventTilesets_) {
            for (const auto& tileset : *eventTilesets_->Values()) {
                if (tileset && tileset->IdKey == definition->TilesetId) {
                    definition->Tileset = tileset;
                    break;
                }
            }
        }
        if (!definition->Tileset) {
            definition->Tileset = co_await GetTilesetById(definition->TilesetId);
        }
    }
    // Filled afresh, so loading the same run twice never doubles them.
    definition->npcCategories.clear();
    for (const std::string& id : definition->NpcCategoryIdKeys) {
        if (auto category = co_await GetNpcCategoryById(id)) {
            definition->npcCategories.push_back(std::move(category));
        }
    }
    if (!IsBlank(definition->Dungeonality1Id) && !definition->Dungeonality1) {
        definition->Dungeonality1 = FindDungeonality(definition->Dungeonality1Id);
    }
    if (!IsBlank(definition->Dungeonality2Id) && !definition->Dungeonality2) {
        definition->Dungeonality2 = FindDungeonality(definition->Dungeonality2Id);
    }
}

std::shared_ptr<InstancedEventDungeon> JsonMixedSODataSource::LoadCurrentEventDungeon(bool) {
    if (!SO_CurrentEventDungeon) {
        Debug::LogError("No current event dungeon holder is set.");
        return nullptr;
    }
    PlayerFiles().LoadCurrentEventDungeon(*SO_CurrentEventDungeon, SignedInEventUserId());
    return SO_CurrentEventDungeon->Value;
}

void JsonMixedSODataSource::SaveCurrentEventDungeon(const std::shared_ptr<InstancedEventDungeon>&) {
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        PlayerFiles().SaveCurrentEventDungeon(SO_CurrentEventDungeon->Value);
    }
}

void JsonMixedSODataSource::RemoveCurrentEventDungeon() {
    PlayerFiles().RemoveCurrentEventDungeon();
}

void JsonMixedSODataSource::GetPlayerEventCollectibles() {
    if (!SO_InstancedEventCollectibles) {
        Debug::LogError("No event collectibles holder is set.");
        return;
    }
    auto& owned = *SO_InstancedEventCollectibles->Values();
    PlayerFiles().LoadInstancedEventCollectibles(owned, SignedInEventUserId());
    for (const auto& set : owned) {
        if (!set) {
            continue;
        }
        const auto definition = FindEventCollectibleSet(set->SetIdKey);
        if (!definition) {
            continue;
        }
        for (const auto& item : set->Items()) {
            if (!item) {
                continue;
            }
            item->Collectible = nullptr;
            for (const auto& collectible : definition->values) {
                if (collectible && collectible->keyId == item->KeyId) {
                    item->Collectible = collectible;
                    break;
                }
            }
        }
    }
}

void JsonMixedSODataSource::SavePlayerEventCollectibles(
    const std::shared_ptr<InstancedEventCollectibles>& cols) {
    if (cols) {
        PlayerFiles().SaveInstancedEventCollectibles(cols);
    }
}

}  // namespace vr
