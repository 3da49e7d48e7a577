/*
 * Answers questions about the shared event holders by walking their lists from the front and
 * passing over null entries. The schedule compares start and end seconds with a given moment, and
 * of its answers only the current event is remembered between calls. The lookups by id return the
 * first match; when there is none they give null, except LeaderboardGroup::Entry, which appends a
 * new entry.
 */
#include "events/records/EventHolders.h"

namespace vr {

namespace {
// The start counts and the end does not: an event from 100 to 200 runs at 100 and at 199, while at
// 200 PreviousEventAt already takes it.
bool Running(const DungeonEvent& e, std::int64_t now) {
    return e.StartSec <= now && now < e.EndSec;
}
}  // namespace

DungeonEventListVariable::Event DungeonEventListVariable::CurrentEventAt(std::optional<std::int64_t> nowSec) {
    if (!nowSec) {
        // Without a time the remembered event is neither returned nor forgotten.
        return nullptr;
    }
    const std::int64_t now = *nowSec;
    if (currentEvent && currentEvent->StartSec < now && now < currentEvent->EndSec) {
        return currentEvent;
    }
    currentEvent.reset();
    // The first running event in list order wins and is kept for later calls.
    for (const Event& e : *Values()) {
        if (e && Running(*e, now)) {
            currentEvent = e;
            break;
        }
    }
    return currentEvent;
}

DungeonEventListVariable::Event DungeonEventListVariable::NextEventAt(
    std::optional<std::int64_t> nowSec) const {
    Event best;
    for (const Event& e : *Values()) {
        // Without a server time every event is still to come.
        if (e && (!nowSec || e->StartSec > *nowSec) && (!best || e->StartSec < best->StartSec)) {
            // Strictly earlier starts replace the best, so of two events with the same start the
            // first in the list stays.
            best = e;
        }
    }
    return best;
}

DungeonEventListVariable::Event DungeonEventListVariable::PreviousEventAt(
    std::optional<std::int64_t> nowSec) const {
    if (!nowSec) {
        return nullptr;
    }
    Event best;
    for (const Event& e : *Values()) {
        // The latest end wins: at 500, events that ended at 300 and 450 give the one from 450.
        if (e && e->EndSec <= *nowSec && (!best || e->EndSec > best->EndSec)) {
            best = e;
        }
    }
    return best;
}

std::shared_ptr<InstancedEventCollectible> FindOwnedEventCollectible(const InstancedEventCollectiblesVariable* owned,
                                                                     const std::string& keyId) {
    if (!owned) {
        return nullptr;
    }
    for (const auto& set : *owned->Values()) {
        // The conditional makes a temporary vector, empty for a null set, which lives as long as
        // the loop; the returned shared pointer keeps the find alive after that.
        for (const auto& found : set ? set->items : std::vector<std::shared_ptr<InstancedEventCollectible>>{}) {
            if (found && found->KeyId == keyId) {
                return found;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<PlayerEventDungeon> PlayerEventStatusVariable::DungeonRecord(const std::string& dungeonId) const {
    if (!PlayerEvent) {
        return nullptr;
    }
    for (const auto& record : PlayerEvent->Dungeons()) {
        if (record && record->DungeonId == dungeonId) {
            return record;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<RewardHistoryItem>> PlayerEventStatusVariable::AllPendingRewards() const {
    std::vector<std::shared_ptr<RewardHistoryItem>> all;
    if (!PlayerEvent) {
        return all;
    }
    for (const auto& record : PlayerEvent->Dungeons()) {
        if (record) {
            // Only the pointers are copied, so the reward items stay shared with the record.
            all.insert(all.end(), record->PendingRewards.begin(), record->PendingRewards.end());
        }
    }
    return all;
}

PlayerLeaderboardStatus& LeaderboardGroup::Entry(const std::string& leaderboardId) {
    for (const auto& entry : leaderboardStatus) {
        if (entry && entry->LeaderboardId == leaderboardId) {
            return *entry;
        }
    }
    auto made = std::make_shared<PlayerLeaderboardStatus>();
    made->LeaderboardId = leaderboardId;
    // Entries live on the heap, so references handed out earlier stay valid when this vector
    // grows.
    leaderboardStatus.push_back(made);
    return *made;
}

const PlayerLeaderboardStatus* LeaderboardGroup::Find(const std::string& leaderboardId) const {
    for (const auto& entry : leaderboardStatus) {
        if (entry && entry->LeaderboardId == leaderboardId) {
            return entry.get();
        }
    }
    return nullptr;
}

}  // namespace vr
