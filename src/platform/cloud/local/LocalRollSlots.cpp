/*
 * Keeps a player's roll slots under "RollTimes", each a push key holding a server time in
 * milliseconds, together with the roll counts. A client spends a roll by deleting a slot;
 * OnClientWrite checks the whole write first, then returns changes that add a later slot, raise
 * the counts and turn banked rolls into slots. Slot count and interval are read from the versioned
 * core data at each write, and without that configuration the trigger neither checks nor adds
 * anything. The other methods change the same nodes through ServerWrite, or move the server clock.
 */
#include "platform/cloud/local/LocalRollSlots.h"

#include "platform/cloud/CloudError.h"
#include "platform/cloud/local/LocalContext.h"
#include "platform/cloud/local/LocalDatabase.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <limits>
#include <set>

namespace vr::cloud::local {

namespace {

using json = nlohmann::json;
using Path = std::vector<std::string>;

constexpr std::int64_t kDayMs = 24 * 3600 * 1000LL;
constexpr const char* kSlots = "RollTimes";
constexpr const char* kTotal = "TotalRolls";
constexpr const char* kStreak = "CurrentRollStreak";
constexpr const char* kLastRoll = "LastDateOfDailyRoll";
constexpr const char* kBank = "BonusRollBank";

bool ServerKept(const std::string& key) {
    return key == kSlots || key == kTotal || key == kStreak;
}

// Days are counted from 1970 in UTC and rounded down, also before it: -1 ms is day -1, where plain
// division would give 0 and merge two days into one.
std::int64_t DayOf(std::int64_t ms) {
    return ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
}

// A number stored as a float loses its fraction toward zero, 2.9 becoming 2. Null, text and other
// kinds give the fallback.
std::int64_t WholeOr(const json& value, std::int64_t otherwise) {
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        return static_cast<std::int64_t>(value.get<double>());
    }
    return otherwise;
}

// Counts are added up in 64 bits and cut to the 32-bit range only when written, so a total of
// 2147483647 stays there instead of wrapping to a negative number.
std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

json ChildOr(const json& node, const char* key) {
    return node.is_object() && node.contains(key) ? node.at(key) : json();
}

CloudError Refused(CloudErrorCode code, const std::string& what) {
    return CloudError(CloudService::Database, code, what);
}

}  // namespace

LocalRollSlots::LocalRollSlots(LocalContext& context, LocalDatabase& database)
    : context_(context), database_(database) {
    database_.AddTrigger(this);
}

LocalRollSlots::~LocalRollSlots() {
    database_.RemoveTrigger(this);
}

LocalRollSlots::Settings LocalRollSlots::ReadSettings(const NodeReader& read) const {
    Settings settings;
    const json version = read({"AppVersions", "Android", "DefaultDataVersion"});
    if (!version.is_string()) {
        return settings;
    }
    const json config = read({"CoreData", version.get<std::string>(), "Config", "VersionConfig", "DailyRollConfig"});
    // Only a config that is an object switches the slots on. An unusable number inside it does not
    // switch them off: the default of that setting stays and a warning is logged.
    settings.configured = config.is_object();
    const std::int64_t count = WholeOr(ChildOr(config, "DefaultSlotCount"), 0);
    const std::int64_t seconds = WholeOr(ChildOr(config, "DailyRollIntervalSeconds"), 0);
    if (count >= 1 && count <= 100) {
        settings.slotCount = static_cast<int>(count);
    } else if (!config.is_null()) {
        engine::Log::Warning("Local cloud: the daily roll's slot count is not usable; " +
                             std::to_string(kDefaultSlotCount) + " slots are made");
    }
    // The upper bound of 365 days also keeps the step to milliseconds, and the sums of slot times
    // later on, far from overflow.
    if (seconds >= 1 && seconds <= 365 * 24 * 3600LL) {
        settings.intervalMs = seconds * 1000;
    } else if (!config.is_null()) {
        engine::Log::Warning("Local cloud: the daily roll's interval is not usable; 4 hours are taken");
    }
    return settings;
}

std::vector<NodeChange> LocalRollSlots::OnClientWrite(const std::string& uid, const std::vector<NodeChange>& changes,
                                                      const NodeReader& read, std::int64_t serverMs) {
    const Settings settings = ReadSettings(read);
    if (!settings.configured) {
        return {};
    }
    const Path player{"Players", uid};
    bool touchesPlayer = false;
    std::vector<std::string> spent;
    std::int64_t banked = 0;
    // This first pass only checks and collects. A refusal throws before a single change has been
    // built.
    for (const NodeChange& change : changes) {
        const Path& path = change.path;
        if (path.size() < 2 || path[0] != "Players" || path[1] != uid) {
            continue;
        }
        touchesPlayer = true;
        if (path.size() == 2) {
            // A whole record may be written only when it keeps the server's nodes as they are.
            const json stored = read(player);
            for (const char* key : {kSlots, kTotal, kStreak}) {
                if (ChildOr(stored, key) != ChildOr(change.value, key)) {
                    throw Refused(CloudErrorCode::PermissionDenied,
                                  std::string("the player's \"") + key + "\" is kept by the server");
                }
            }
            continue;
        }
        if (ServerKept(path[2])) {
            // A deletion must name one slot, four path elements deep. Deleting the whole
            // "RollTimes" node is refused, as it would leave no slot ids to count as rolls.
            const bool slotDeletion = path[2] == kSlots && path.size() == 4 && change.value.is_null();
            if (!slotDeletion) {
                throw Refused(CloudErrorCode::PermissionDenied,
                              "\"" + path[2] + "\" is kept by the server; a client may only delete a roll slot");
            }
            // A slot must be stored and may appear once in a write; otherwise the same deletion
            // listed twice would count as two rolls and earn two new slots.
            if (read(path).is_null() || std::find(spent.begin(), spent.end(), path[3]) != spent.end()) {
                throw Refused(CloudErrorCode::NotFound, "no roll slot \"" + path[3] + "\"");
            }
            spent.push_back(path[3]);
        } else if (path[2] == kBank && path.size() == 3) {
            banked = std::max<std::int64_t>(0, WholeOr(change.value, 0));
        }
    }
    if (!touchesPlayer) {
        return {};
    }

    std::vector<NodeChange> out;
    const json stored = read(player);
    // Works out whether the player's record still exists after the write, with later changes
    // overriding earlier ones. Adding slots to a record that was just deleted would bring it back.
    bool recordAfter = stored.is_object();
    for (const NodeChange& change : changes) {
        if (change.path.size() == 2 && change.path[0] == "Players" && change.path[1] == uid) {
            recordAfter = change.value.is_object();
        } else if (change.path.size() > 2 && change.path[0] == "Players" && change.path[1] == uid &&
                   !change.value.is_null()) {
            recordAfter = true;
        }
    }
    if (!recordAfter) {
        return {};
    }
    const json slots = ChildOr(stored, kSlots);
    // Finds the latest time among the slots that remain, but no earlier than now. New slots are
    // queued behind it, so spending several rolls does not make several slots come due together.
    std::int64_t latest = serverMs;
    std::size_t left = 0;
    if (slots.is_object()) {
        for (const auto& [key, at] : slots.items()) {
            if (std::find(spent.begin(), spent.end(), key) == spent.end()) {
                ++left;
                latest = std::max(latest, WholeOr(at, serverMs));
            }
        }
    }
    const auto addSlot = [&](std::int64_t at) {
        out.push_back({{"Players", uid, kSlots, database_.NewPushKey()}, json(at)});
        ++left;
    };
    if (!spent.empty()) {
        std::int64_t total = WholeOr(ChildOr(stored, kTotal), 0);
        std::int64_t streak = WholeOr(ChildOr(stored, kStreak), 0);
        const json last = ChildOr(stored, kLastRoll);
        // The smallest 64-bit value stands for "never rolled". It is tested before the comparison
        // with yesterday, so a first roll starts the streak at 1.
        std::int64_t lastDay = last.is_number() ? DayOf(WholeOr(last, 0)) : std::numeric_limits<std::int64_t>::min();
        const std::int64_t today = DayOf(serverMs);
        for (std::size_t i = 0; i < spent.size(); ++i) {
            total = total + 1;
            // The streak grows once per day, however many rolls are spent. With a streak of 3 last
            // raised yesterday, two rolls in one write give 4 and again 4, while the total rises
            // by 2; a skipped day starts over at 1.
            if (lastDay == today) {
                streak = std::max<std::int64_t>(streak, 1);
            } else if (lastDay != std::numeric_limits<std::int64_t>::min() && lastDay == today - 1) {
                streak = streak + 1;
            } else {
                streak = 1;
            }
            lastDay = today;
            // With a 4-hour interval and a remaining slot due in 3 hours, two spent rolls add
            // slots due in 7 and 11 hours.
            latest = latest + settings.intervalMs;
            addSlot(latest);
        }
        out.push_back({{"Players", uid, kTotal}, json(Saturated(total))});
        out.push_back({{"Players", uid, kStreak}, json(Saturated(streak))});
        out.push_back({{"Players", uid, kLastRoll}, json(serverMs)});
    }
    if (banked > 0) {
        // Banked rolls become slots dated now, at most 100 in one write, and the bank is then set
        // to 0 so that the next write does not pay them again.
        for (std::int64_t i = 0; i < std::min<std::int64_t>(banked, 100); ++i) {
            addSlot(serverMs);
        }
        out.push_back({{"Players", uid, kBank}, json(0)});
    }
    // Spending a roll adds a slot, so this is reached only by a record that had none, such as a
    // new player's. With 3 slots and 4 hours they fall due now, in 4 and in 8 hours.
    if (left == 0) {
        for (int i = 0; i < settings.slotCount; ++i) {
            addSlot(serverMs + settings.intervalMs * i);
        }
    }
    return out;
}

// Clears the roll nodes and deals a fresh set of slots in one update. The removal of "RollTimes"
// is listed ahead of the new slots, which lie beneath that same node.
engine::Task<void> LocalRollSlots::ResetPlayer(const std::string& uid) {
    return database_.ServerWrite([this, uid](const NodeReader& read, std::int64_t serverMs) {
        std::vector<NodeChange> out;
        for (const char* key : {kBank, kStreak, kLastRoll, kTotal, kSlots}) {
            out.push_back({{"Players", uid, key}, json()});
        }
        const Settings settings = ReadSettings(read);
        for (int i = 0; settings.configured && i < settings.slotCount; ++i) {
            out.push_back({{"Players", uid, kSlots, database_.NewPushKey()}, json(serverMs + settings.intervalMs * i)});
        }
        return out;
    });
}

engine::Task<void> LocalRollSlots::MakeNextSlotUsableNow(const std::string& uid) {
    return database_.ServerWrite([uid](const NodeReader& read, std::int64_t serverMs) {
        const json slots = read({"Players", uid, kSlots});
        std::string next;
        std::int64_t soonest = std::numeric_limits<std::int64_t>::max();
        if (slots.is_object()) {
            for (const auto& [key, at] : slots.items()) {
                const std::int64_t ms = WholeOr(at, serverMs);
                // Slots already due are passed over and the nearest future one is moved to now: of
                // slots due an hour ago, in 2 and in 6 hours, the second changes. A value that is
                // no number counts as now and is never picked. With nothing left to wait for, no
                // change is made.
                if (ms > serverMs && ms < soonest) {
                    soonest = ms;
                    next = key;
                }
            }
        }
        if (next.empty()) {
            return std::vector<NodeChange>{};
        }
        return std::vector<NodeChange>{{{"Players", uid, kSlots, next}, json(serverMs)}};
    });
}

// The key is captured as a bare pointer, so it must outlive the write; the callers here pass
// constants.
engine::Task<void> LocalRollSlots::SetCount(const std::string& uid, const char* key, std::int32_t value) {
    return database_.ServerWrite([uid, key, value](const NodeReader&, std::int64_t) {
        return std::vector<NodeChange>{{{"Players", uid, key}, json(value)}};
    });
}

engine::Task<void> LocalRollSlots::SetStreak(const std::string& uid, std::int32_t streak) {
    return SetCount(uid, kStreak, streak);
}

engine::Task<void> LocalRollSlots::SetTotalRolls(const std::string& uid, std::int32_t total) {
    return SetCount(uid, kTotal, total);
}

// The skew adds up over calls and belongs to the shared context, so it shifts the time for
// everything that reads that server clock, not only the slots. Two calls with 3600000 move it by
// two hours.
void LocalRollSlots::AdvanceServerClock(std::int64_t milliseconds) {
    context_.Faults().serverClockSkewMs += milliseconds;
}

}  // namespace vr::cloud::local
