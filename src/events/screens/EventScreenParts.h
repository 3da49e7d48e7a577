#pragma once

// What the event screens share: the countdown text of the free keys, the
// keys one award pays, the rank slot of a reward tier, the event a player
// looks at.

#include "events/records/DungeonEvent.h"
#include "events/records/LeaderboardGroup.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class DungeonEventListVariable;

namespace engine {
class Engine;
}
namespace ui {
class LocalizedText;
}

namespace event_screens {

// "1d:05h", "05h:30m", "45m:07s", "30s": the two largest parts of a span
// that is above zero; the empty text otherwise.
std::string CountdownText(std::chrono::seconds remaining);

// The pace of the event timers in unscaled time: the first frame checks,
// then every second, or every 30 s while more than 2 hours remain.
struct IntervalTicker {
    float t = 0.0f;
    float updateInterval = 0.0f;

    // True when a check is due this frame.
    bool Tick(float unscaledSeconds) {
        t += unscaledSeconds;
        if (t >= updateInterval) {
            t = 0.0f;
            return true;
        }
        return false;
    }
    void Follow(std::chrono::milliseconds remaining) { updateInterval = remaining > std::chrono::hours(2) ? 30.0f : 1.0f; }
};

// An award pays the whole part of a key boost above 1, else 1 key.
std::int32_t KeysPerAward(float keyBoost);

// The nearest integer, halves to the even neighbour.
std::int64_t RoundHalfEven(double value);

// A tier's rank slot: its term and, for a percentile or a top-n tier, "x".
struct RankSlot {
    std::string term;
    std::string x;
};
RankSlot TierRankSlot(const EventReward& tier);

// The index of the tier the standing reaches (the one the claim pays), or -1.
int ReachedTier(const std::vector<std::shared_ptr<EventReward>>& tiers, const PlayerLeaderboardStatus* standing);

// The event a player looks at: the current one, else the previous one.
std::shared_ptr<DungeonEvent> ShownEvent(DungeonEventListVariable* events);

// The event's dungeons by SortOrder, equal values in the event's order.
std::vector<std::shared_ptr<EventDungeon>> SortedDungeons(const DungeonEvent& event);

// A display key as a term (keys that are terms already stay).
std::string Term(const std::string& displayKey);
// The display key's text in the current language, for a label's parameter.
std::string ShownText(engine::Engine& engine, const std::string& displayKey);
// Fills `parameter` of `text` with the name behind a display key, in the
// current language and again after every language change; a blank key
// leaves it empty.
void ShowName(ui::LocalizedText& text, const std::string& parameter, const std::string& displayKey);

bool IsBlank(const std::string& text);

// A count in the short number format, at most maxLength characters before shortening.
std::string ShortCount(std::int64_t value, int maxLength, bool dropZeroDecimals);

}  // namespace event_screens

}  // namespace vr
