#pragma once

#include "platform/cloud/local/ServerTrigger.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <string>

namespace vr::cloud::local {

class LocalContext;
class LocalDatabase;

// The daily roll's server side, as a hosted back end would run it. A
// player's slots live in "Players/<id>/RollTimes" (slot key -> Unix ms from
// which it can be rolled); "TotalRolls", "CurrentRollStreak" and the slots
// are the server's: a client may only delete one existing slot of its own.
// - When a player's record exists and holds no slot (first sign-in, after a
//   reset), the configured number of slots is made: the first usable now,
//   each later one an interval after the one before.
// - Deleting a slot is a roll: in the same update the total goes up by one,
//   the streak becomes +1 after a roll on the previous UTC day, stays on the
//   same day and is 1 otherwise, "LastDateOfDailyRoll" is set to now and a
//   replacement slot comes an interval after the latest one (or after now).
// - Rolls banked in "BonusRollBank" become slots usable now.
// The slot count and interval come from the data version's
// "Config/VersionConfig/DailyRollConfig"; a back end without one has no
// daily roll: it keeps no slots and no rules of its own.
class LocalRollSlots final : public ServerTrigger {
public:
    static constexpr int kDefaultSlotCount = 3;
    static constexpr std::int64_t kDefaultIntervalSeconds = 4 * 3600;

    LocalRollSlots(LocalContext& context, LocalDatabase& database);
    ~LocalRollSlots() override;
    LocalRollSlots(const LocalRollSlots&) = delete;
    LocalRollSlots& operator=(const LocalRollSlots&) = delete;

    std::vector<NodeChange> OnClientWrite(const std::string& uid, const std::vector<NodeChange>& changes,
                                          const NodeReader& read, std::int64_t serverMs) override;

    // The server's reset of the signed-in player's roll state (the function
    // "resetDailyRoll"): bank, streak, total, last roll date and slots go,
    // and a fresh set of slots is made.
    engine::Task<void> ResetPlayer(const std::string& uid);

    // Test hooks.
    engine::Task<void> MakeNextSlotUsableNow(const std::string& uid);
    engine::Task<void> SetStreak(const std::string& uid, std::int32_t streak);
    engine::Task<void> SetTotalRolls(const std::string& uid, std::int32_t total);
    void AdvanceServerClock(std::int64_t milliseconds);

private:
    struct Settings {
        bool configured = false;  // a data version with a daily roll
        int slotCount = kDefaultSlotCount;
        std::int64_t intervalMs = kDefaultIntervalSeconds * 1000;
    };
    Settings ReadSettings(const NodeReader& read) const;
    engine::Task<void> SetCount(const std::string& uid, const char* key, std::int32_t value);

    LocalContext& context_;
    LocalDatabase& database_;
};

}  // namespace vr::cloud::local
