// Timed events: the schedule from "EventData", the event lookups and the
// player's ids and references the other event files use. The player's
// status, standings, keys, runs, claim and collectibles have files of their
// own (JsonMixedSODataSourceEvent*.cpp).

#include "data/gateway/JsonMixedSODataSource.h"

#include "combat/records/Tileset.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/EventRecordReads.h"
#include "dungeons/records/Dungeonality.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "platform/cloud/CloudClient.h"
#include "platform/engine/Asset.h"

#include <algorithm>
#include <stdexcept>

namespace vr {

using namespace event_record_reads;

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

// Prefers the UID in the loaded player record and falls back to the signed-in user while that
// record is absent or its UID is empty. The result is empty when neither is known, and callers
// have to test for that.
std::string JsonMixedSODataSource::EventUserId() const {
    if (SO_FirebasePlayerData && SO_FirebasePlayerData->HasValue() &&
        !SO_FirebasePlayerData->Value()->UID.empty()) {
        return SO_FirebasePlayerData->Value()->UID;
    }
    const FirebaseAuth* auth = currentFirebaseAuth.Get();
    return auth && auth->User ? auth->User->UserId() : std::string();
}

// Unlike EventUserId, this ignores the player record and answers only from the authentication
// state, so it is empty when nobody is signed in.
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

// Builds the path of the player's own node: event "e1" and user "u1" give Events/e1/Players/u1.
// Without a database or a user id it returns nothing, because a blank id would not name one
// player's node.
std::optional<cloud::DatabaseReference> JsonMixedSODataSource::EventPlayerRef(
    const DungeonEvent& event) const {
    cloud::Database* database = GetDatabase();
    const std::string uid = EventUserId();
    if (!database || uid.empty()) {
        return std::nullopt;
    }
    return database->GetReference("Events").Child(event.IdKey).Child("Players").Child(uid);
}

// Reads the reward tiers of an event or of one dungeon, in the order of the children. A tier or
// reward that yields no record is skipped; an exception is not caught here and goes up to the
// caller.
std::vector<std::shared_ptr<EventReward>> JsonMixedSODataSource::PopulateEventRewards(
    const cloud::DataSnapshot& snapshot) {
    std::vector<std::shared_ptr<EventReward>> tiers;
    for (const cloud::DataSnapshot& child : snapshot.Children()) {
        auto tier = ReadRecord<EventReward>(child);
        if (!tier) {
            continue;
        }
        const cloud::DataSnapshot rewards = child.Child("rewards");
        // The list is replaced only when the node has reward children; otherwise the tier keeps
        // what ReadRecord filled in.
        if (rewards.HasChildren()) {
            tier->Rewards().clear();
            for (const cloud::DataSnapshot& rewardNode : rewards.Children()) {
                auto reward = ReadRecord<DungeonReward>(rewardNode);
                if (!reward) {
                    continue;
                }
                // A reward stored without an "Item" node must not carry a row, so whatever row the
                // parsed record holds is dropped.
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

// Turns one "EventData" child into an event with its rewards and dungeons linked. Null means
// either that no record was read or that this build is too old for the event, and callers treat
// both as an event that is not there. Exceptions pass through, so callers run it inside a try.
std::shared_ptr<DungeonEvent> JsonMixedSODataSource::ProcessDungeonEventData(
    const cloud::DataSnapshot& snapshot) {
    auto event = ReadRecord<DungeonEvent>(snapshot);
    if (!event) {
        return nullptr;
    }
    // An unknown build number counts as 0, which hides an event that asks for a build above 0.
    // With a minimum of 120, build 119 is refused and build 120 is accepted.
    const int build = SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildNumber : 0;
    Debug::LogFormat("Event: {2}, mobileBuildNubmer = {0}, MinBuildNumber: {1}", build, event->MinBuildNumber,
                     snapshot.Key());
    if (build < event->MinBuildNumber) {
        return nullptr;
    }
    // The node's key is the event's id, whatever the record's own fields say. Player paths and
    // lookups by id depend on it.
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
                // The first tileset with the matching id is linked and the search stops. Without a
                // match, or without a tileset list, the field stays as the record was read.
                if (tileset && tileset->IdKey == dungeon->TilesetId) {
                    dungeon->Tileset = tileset;
                    break;
                }
            }
        }
        // A blank id means no dungeonality, so it is not looked up; an id that is not in the list
        // also ends as null.
        dungeon->Dungeonality1 =
            IsBlank(dungeon->Dungeonality1Id) ? nullptr : FindDungeonality(dungeon->Dungeonality1Id);
        dungeon->Dungeonality2 =
            IsBlank(dungeon->Dungeonality2Id) ? nullptr : FindDungeonality(dungeon->Dungeonality2Id);
        // The two arrays run in parallel: index 0 pairs Reward1 with the key "Reward1", and so on.
        // Keep their order and the loop bound in step when a reward is added.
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

// A linear search by id that skips null entries. Null is an ordinary result, for a missing list as
// well as for an unknown id.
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

// Reloads the whole schedule in a fixed order: clear the old references and events, read
// "EventData", set up the leaderboard references, announce the schedule, then load the collectible
// sets and link them to their events. The old events are dropped before the read, so a failed read
// leaves the schedule empty.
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
            // Collects each set id once, so two events sharing a set cause one load and not two.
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
    // Also reached after a failed read, so listeners are still told. The current event takes
    // precedence; the previous one serves only when there is no current one.
    if (auto current = CurrentDungeonEvent()) {
        PopulateLeaderboardRefs(current);
    } else if (auto previous = PreviousDungeonEvent()) {
        PopulateLeaderboardRefs(previous);
    }
    // Raised before the collectible sets are loaded, so a listener must not count on
    // CollectibleSet being filled in yet.
    if (SE_NextEventUpdated) {
        SE_NextEventUpdated->Raise();
    }
    if (setIds.empty()) {
        co_return;
    }
    for (const std::string& id : setIds) {
        // The sets are loaded one after another, with a life check after each await because the
        // loop and the linking below use members.
        co_await GetEventCollectibleSetById(id);
        if (!IsAlive(alive)) {
            co_return;
        }
    }
    // Linking waits until the loads are over, so events that share a set point to the same object.
    // An event whose set is not held gets null.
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

// Answers from the schedule when the event is listed and otherwise reads that single event from
// the cloud. The id is taken by value because the coroutine still uses it after its first
// suspension, when a caller's string might be gone.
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
        // A listed event may still lack its set, for example while GetDungeonEvents is loading
        // them, so the set is fetched on demand.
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
        // A node that does not exist and an event that needs a newer build both end as null and
        // are not added to the schedule.
        event = snapshot.Exists() ? ProcessDungeonEventData(snapshot) : nullptr;
    } catch (const std::exception& error) {
        Debug::LogError("Error reading the event " + idKey + " from firebase.");
        Debug::LogError(error.what());
        co_return nullptr;
    }
    if (!event) {
        co_return nullptr;
    }
    // Listed so that the next request for this id is answered without another read. This happens
    // before the set is loaded, so others can see the event without one for a while.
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

// Empties the contents of the holders but leaves the holders in place, so objects that share them
// see the cleared state instead of keeping a detached copy. The player's status returns to NotSet
// along with its record.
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

}  // namespace vr
