#pragma once

// The shared holders of the timed events. The schedule answers which event
// is current, next or previous from the server-corrected time of its
// SO_FirebasePlayerData; without a server time no event is current or
// previous and every event is still to come.

#include "common/DateTimeOffset.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventCollectible.h"
#include "events/records/InstancedEventCollectibles.h"
#include "events/records/LeaderboardGroup.h"
#include "events/records/PlayerEvent.h"
#include "framework/ListVariable.h"
#include "platform/engine/Asset.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vr {

// The event schedule. The current event is remembered while its window
// lasts, across reloads of the list, so listeners and status checks keep
// working on the object they started with.
class DungeonEventListVariable : public engine::Asset {
public:
    using Event = std::shared_ptr<DungeonEvent>;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;

    const ListRef<Event>& Values() const { return values_.Get(); }

    Event CurrentEvent() { return CurrentEventAt(Now()); }
    Event NextEvent() const { return NextEventAt(Now()); }
    Event PreviousEvent() const { return PreviousEventAt(Now()); }
    // Zero without a current event; the largest span without a next one.
    std::chrono::milliseconds CurrentEventTimeRemaining() {
        const Event current = CurrentEvent();
        if (!current) {
            return std::chrono::milliseconds::zero();
        }
        return std::chrono::milliseconds(current->EndSec * 1000 - NowTime().ToUnixTimeMilliseconds());
    }
    std::chrono::milliseconds NextEventTimeRemaining() const {
        const Event next = NextEvent();
        const DateTimeOffset now = NowTime();
        if (!next || now.IsMinValue()) {
            return std::chrono::milliseconds::max();
        }
        return std::chrono::milliseconds(next->StartSec * 1000 - now.ToUnixTimeMilliseconds());
    }

    // The same answers for a given moment; none stands for "no server time".
    Event CurrentEventAt(std::optional<std::int64_t> nowSec);
    Event NextEventAt(std::optional<std::int64_t> nowSec) const;
    Event PreviousEventAt(std::optional<std::int64_t> nowSec) const;

    // Forgets the remembered current event (for a cleared cache).
    void ForgetCurrentEvent() { currentEvent.reset(); }

private:
    DateTimeOffset NowTime() const {
        return SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::MinValue();
    }
    std::optional<std::int64_t> Now() const {
        const DateTimeOffset now = NowTime();
        if (now.IsMinValue()) {
            return std::nullopt;
        }
        return now.ToUnixTimeSeconds();
    }

    MadeOnFirstRead<std::vector<Event>> values_;
    Event currentEvent;
};

// The loaded event collectible sets.
using EventCollectibleSetVariable = ListTVariable<std::shared_ptr<EventCollectibleSet>>;

// The player's event collectibles, one entry per set file.
using InstancedEventCollectiblesVariable = ListTVariable<std::shared_ptr<InstancedEventCollectibles>>;

// The player's find of that collectible, from the first set that holds it, or none.
std::shared_ptr<InstancedEventCollectible> FindOwnedEventCollectible(const InstancedEventCollectiblesVariable* owned,
                                                                     const std::string& keyId);

// The player's standing in the current or previous event.
class PlayerEventStatusVariable : public engine::Asset {
public:
    EventStatus Status = EventStatus::NotSet;
    std::shared_ptr<vr::PlayerEvent> PlayerEvent;

    const std::shared_ptr<LeaderboardGroup>& PlayerLeaderboardStatus() {
        if (!playerLeaderboardStatus) {
            playerLeaderboardStatus = std::make_shared<LeaderboardGroup>();
        }
        return playerLeaderboardStatus;
    }
    // A new list of every dungeon record's pending rewards, in record order.
    std::vector<std::shared_ptr<RewardHistoryItem>> AllPendingRewards() const;
    // The player takes part in that event: participating, with its record.
    bool TakesPartIn(const std::string& eventId) const {
        return Status == EventStatus::Participating && PlayerEvent && !eventId.empty() &&
               PlayerEvent->EventId == eventId;
    }
    // The current record of one event dungeon, or none. A status reload
    // replaces the records, so a reader asks here each time instead of
    // keeping the one it found.
    std::shared_ptr<PlayerEventDungeon> DungeonRecord(const std::string& dungeonId) const;

private:
    std::shared_ptr<LeaderboardGroup> playerLeaderboardStatus;
};

}  // namespace vr
