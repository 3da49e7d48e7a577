// Timed events: the listeners of the current event's run total, finalising
// and the player's standing on each leaderboard.

#include "data/gateway/JsonMixedSODataSource.h"

#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/EventRecordReads.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/CloudClient.h"

namespace vr {

using namespace event_record_reads;

// Listens to one event in the cloud and copies what arrives into the shared holders.
// PopulateLeaderboardRefs drops the earlier listeners, then attaches new ones for the run total,
// the finalized flag and each leaderboard. Two maps tie a board's reference to its id, and the
// count and rank handlers use them to find the entry to update. The total and the finalized flag
// also raise events for their observers, while counts and ranks are only stored. A handler given
// an error logs it and keeps the old value.
void JsonMixedSODataSource::PopulateLeaderboardRefs(const std::shared_ptr<DungeonEvent>& event) {
    // Done before the checks below, so a null event serves to stop listening, and a second call
    // does not leave two sets of listeners.
    ClearLeaderboardRefs();
    cloud::Database* database = GetDatabase();
    if (!event || !database) {
        return;
    }
    const std::string uid = EventUserId();
    std::weak_ptr<bool> alive = alive_;
    // Wraps a handler so that a notification arriving after this object is destroyed does nothing;
    // the token is tested before the captured this is used.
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
        // The map entry is made before the listener is added, so even a value delivered at once
        // finds its leaderboard id.
        leaderboardPlayerCountRefs()[count] = leaderboardId;
        leaderboardListeners_.push_back(
            count.AddValueListener(bind(&JsonMixedSODataSource::HandlePlayerCountChanged)));
        // Without a user id there is no rank to follow, but the player count is still watched.
        if (uid.empty()) {
            return;
        }
        const cloud::DatabaseReference rank = board.Child("RankList").Child(uid);
        leaderboardRankCountRefs()[rank] = leaderboardId;
        leaderboardListeners_.push_back(
            rank.AddValueListener(bind(&JsonMixedSODataSource::HandleLeaderboardRankChanged)));
    };
    // The overall board comes on top of one per dungeon with an id. Three such dungeons give 4
    // boards, so 8 listeners with a user id and 4 without.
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
            // An id of 0 means no listener is attached. Resetting to 0 keeps a repeated clear from
            // removing the same listener twice.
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

void JsonMixedSODataSource::HandleTotalRunsChanged(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    const auto total = WholeNumberOf(e.Snapshot, "totalruns");
    // A snapshot that gives no whole number leaves the last total in place and raises nothing.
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
    // The event is looked up when the notification arrives; with no current event the flag goes to
    // the previous one.
    auto event = CurrentDungeonEvent();
    const char* which = "CURRENT";
    if (!event) {
        event = PreviousDungeonEvent();
        which = "PREVIOUS";
    }
    if (!event) {
        return;
    }
    // A missing value counts as not finalized, while a value of another type is logged and leaves
    // the event's flag unchanged.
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
    // Observers hear only of true. A change back to false is stored on the event without raising
    // anything.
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
    // A notification whose reference is no longer in the map, as after ClearLeaderboardRefs, is
    // dropped.
    if (found == _leaderboardPlayerCountRefs.end() || !SO_PlayerEventStatus) {
        return;
    }
    if (const auto value = WholeNumberOf(e.Snapshot, "PlayerCount")) {
        SO_PlayerEventStatus->PlayerLeaderboardStatus()->Entry(found->second).PlayerCount =
            ClampToInt32(static_cast<double>(*value));
    }
}

// Works like HandlePlayerCountChanged but looks in the rank map, whose references end in the user
// id, and sets Rank on the same board entry, leaving its PlayerCount alone.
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
        SO_PlayerEventStatus->PlayerLeaderboardStatus()->Entry(found->second).Rank = ClampToInt32(static_cast<double>(*value));
    }
}

}  // namespace vr
