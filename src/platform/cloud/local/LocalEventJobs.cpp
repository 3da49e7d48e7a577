/*
 * Keeps the server's side of timed events in the local database: it checks client writes, ranks
 * players by dungeon runs, closes events that are over and extends the schedule with repeats. A
 * client write passes through the checks first and then marks its event in dirty_; the next
 * OnFrame call ranks the marked events, so a burst of writes to one event costs one ranking. A
 * slower timed pass extends the schedule, ranks the events in progress and finalizes those past
 * their grace time, in that order. Once an event carries its finalized flag, its rankings no
 * longer change here.
 */
#include "platform/cloud/local/LocalEventJobs.h"

#include "platform/cloud/CloudError.h"
#include "platform/cloud/local/LocalDatabase.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace vr::cloud::local {

using nlohmann::json;
using Path = std::vector<std::string>;

namespace {

// Builds the error and leaves the throw to the caller. The path is joined with slashes for the
// message, so {"Events", "e1"} reads as "Events/e1".
CloudError Refused(const Path& path, const std::string& why) {
    std::string joined;
    for (const auto& key : path) {
        joined += (joined.empty() ? "" : "/") + key;
    }
    return CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                      "write to \"" + joined + "\" refused: " + why);
}

// Reads leniently: a fraction is cut toward zero, so 3.7 gives 3, and text, null or a map gives 0.
// Checks that must refuse such values call IsWhole first.
std::int64_t WholeOf(const json& value) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        return static_cast<std::int64_t>(value.get<double>());
    }
    return 0;
}

// A missing field, or a node that is not a map, reads as 0, so callers cannot tell "absent" from a
// stored 0.
std::int64_t FieldOf(const json& node, const char* key) {
    return node.is_object() && node.contains(key) ? WholeOf(node[key]) : 0;
}

// Goes by the stored type and not the value: 3 passes, 3.0 does not.
bool IsWhole(const json& value) {
    return value.is_number_integer() || value.is_number_unsigned();
}

// A dungeon record as the client writes it: counters are whole numbers,
// pending rewards a list or a map, the id that of its key.
void CheckDungeonRecord(const Path& path, const std::string& key, const json& value) {
    // Null stands for a removal, so there is nothing to check.
    if (value.is_null()) {
        return;
    }
    if (!value.is_object()) {
        throw Refused(path, "a dungeon record is not a map");
    }
    for (const auto& [field, child] : value.items()) {
        if (field == "DungeonId") {
            if (!child.is_string() || child.get<std::string>() != key) {
                throw Refused(path, "the record's DungeonId is not its key");
            }
        } else if (field == "Runs" || field == "Fails" || field == "Attempts" || field == "Fled" ||
                   field == "LastRoomFailedIn" || field == "HighestRoomReached") {
            if (!IsWhole(child) || WholeOf(child) < 0) {
                throw Refused(path, field + " is not a whole number of at least 0");
            }
        } else if (field == "PendingRewards") {
            if (!child.is_array() && !child.is_object()) {
                throw Refused(path, "PendingRewards is not a list");
            }
        } else {
            // The set of fields is closed: a new field in the client's record needs a branch here,
            // or writes that carry it are refused.
            throw Refused(path, "unknown field " + field);
        }
    }
}

}  // namespace

// Gives equal counts the same rank and lets the next lower count skip the places taken: runs of 5,
// 3, 3, 1 rank 1, 2, 2, 4. Players with no runs are dropped first, so they get no rank and do not
// add to the size of the result.
std::vector<std::pair<std::string, int>> RankByRuns(std::vector<std::pair<std::string, std::int64_t>> runs) {
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const auto& r) { return r.second < 1; }), runs.end());
    // The stable sort keeps tied players in the order they came in, so the same input gives the
    // same list.
    std::stable_sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<std::pair<std::string, int>> ranks;
    int rank = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // A new rank is the position counted from 1, taken only when the count differs from the
        // one before; a tie keeps the earlier rank.
        if (i == 0 || runs[i].second != runs[i - 1].second) {
            rank = static_cast<int>(i) + 1;
        }
        ranks.emplace_back(runs[i].first, rank);
    }
    return ranks;
}

LocalEventJobs::LocalEventJobs(LocalContext& context, LocalDatabase& database)
    : context_(context), database_(database) {
    database_.AddTrigger(this);
    // The first timed pass waits one interval: what the database holds now
    // stands until then.
    nextTimerMs_ = context_.ServerNowMs() + kTimerMs;
    try {
        // The schedule is brought up to date at once, although ranking waits for the timer. A
        // failure is logged and not passed on, so the object is still constructed; the next timed
        // pass tries again.
        KeepSchedule(NowSec());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: the event schedule was not kept: ") + e.what());
    }
}

// Takes back the registration made in the constructor, so the database does not keep calling a
// destroyed object.
LocalEventJobs::~LocalEventJobs() {
    database_.RemoveTrigger(this);
}

std::int64_t LocalEventJobs::NowSec() const {
    return context_.ServerNowMs() / 1000;
}

// Returns when the write is acceptable and throws CloudError when not. The same rules must hold
// however deep the client writes: a whole record, one field or one dungeon's counter all lead to
// the same two helpers, checkField and checkDungeon.
void LocalEventJobs::CheckClientWrite(const Path& path, const json& value) const {
    if (value.is_null() && path.size() >= 2 && path[0] == "Players") {
        return;  // a removal
    }
    // The balance is a single value, so a path that goes below it is refused too.
    if (path.size() >= 3 && path[0] == "Players" && path[2] == "EventKeyBalance") {
        if (path.size() > 3 || !IsWhole(value) || WholeOf(value) < 0) {
            throw Refused(path, "a key balance is a whole number of at least 0");
        }
        return;
    }
    // The balance can also arrive inside a write of the whole player node, where the path alone
    // would not show it.
    if (path.size() == 2 && path[0] == "Players" && value.is_object() && value.contains("EventKeyBalance")) {
        const json& balance = value["EventKeyBalance"];
        if (!IsWhole(balance) || WholeOf(balance) < 0) {
            throw Refused(path, "a key balance is a whole number of at least 0");
        }
    }
    if (path.size() < 4 || path[0] != "Events" || path[2] != "Players") {
        return;
    }
    // The event is looked up before the null check further down, so even a removal is refused when
    // the event does not exist.
    const json event = database_.ReadAsServer({"EventData", path[1]});
    if (!event.is_object()) {
        throw Refused(path, "no event " + path[1]);
    }
    // An event without dungeons gets an empty map here, which makes checkDungeon refuse whatever
    // key it is given.
    const json dungeons = event.contains("dungeons") ? event["dungeons"] : json::object();
    const auto checkDungeon = [&](const std::string& key, const json& record) {
        if (!dungeons.is_object() || !dungeons.contains(key)) {
            throw Refused(path, "no dungeon " + key + " in the event");
        }
        CheckDungeonRecord(path, key, record);
    };
    const auto checkField = [&](const std::string& field, const json& child) {
        if (field == "LastKeyAwardedTime") {
            if (!IsWhole(child) || WholeOf(child) < 0) {
                throw Refused(path, "LastKeyAwardedTime is not a time");
            }
        } else if (field == "EventKeyBoost" || field == "EventChestBoost") {
            if (!child.is_number() || child.get<double>() < 0.0) {
                throw Refused(path, field + " is not a number of at least 0");
            }
        } else if (field == "EventRewardsCollected") {
            if (!child.is_boolean()) {
                throw Refused(path, "EventRewardsCollected is not true or false");
            }
        } else if (field == "Pds") {
            if (!child.is_object()) {
                throw Refused(path, "Pds is not a map");
            }
            for (const auto& [key, record] : child.items()) {
                checkDungeon(key, record);
            }
        } else if (field == "EventId" || field == "TotalChestsEarned") {
            // Read by the client when present; never trusted by the server.
        } else {
            throw Refused(path, "unknown field " + field);
        }
    };
    if (value.is_null()) {
        return;
    }
    if (path.size() == 4) {
        if (!value.is_object()) {
            throw Refused(path, "a player's event record is a map");
        }
        for (const auto& [field, child] : value.items()) {
            checkField(field, child);
        }
    } else if (path.size() == 5) {
        checkField(path[4], value);
    } else if (path[4] == "Pds" && path.size() == 6) {
        checkDungeon(path[5], value);
    } else if (path[4] == "Pds" && path.size() >= 7) {
        if (!dungeons.is_object() || !dungeons.contains(path[5])) {
            throw Refused(path, "no dungeon " + path[5] + " in the event");
        }
        // A single field is wrapped as a one-entry record so that the record rules apply
        // unchanged: a write of 4 to .../Pds/d1/Runs is checked as {"Runs": 4}. Below that level,
        // PendingRewards is the one field that may have children.
        if (path.size() == 7) {
            CheckDungeonRecord(path, path[5], json{{path[6], value}});
        } else if (path[6] != "PendingRewards") {
            throw Refused(path, "not a field of a dungeon record");
        }
    } else {
        throw Refused(path, "not a field of a player's event record");
    }
}

// Throws on the first change that fails its check, before anything is marked. The empty result
// means that no changes are added to the client's write; rankings follow later from OnFrame.
std::vector<NodeChange> LocalEventJobs::OnClientWrite(const std::string&, const std::vector<NodeChange>& changes,
                                                      const NodeReader&, std::int64_t) {
    for (const auto& change : changes) {
        CheckClientWrite(change.path, change.value);
    }
    // Marked only once every change passed; a write that then fails ranks
    // its event once more, which changes nothing.
    for (const auto& change : changes) {
        if (change.path.size() >= 2 && change.path[0] == "Events") {
            dirty_.insert(change.path[1]);
        }
    }
    return {};
}

void LocalEventJobs::OnFrame() {
    try {
        // The set is taken out before the work starts. A moved-from set has no guaranteed content,
        // so the clear makes it certainly empty for the marks that come next.
        const auto dirty = std::move(dirty_);
        dirty_.clear();
        for (const auto& id : dirty) {
            RankEvent(id);
        }
        const std::int64_t nowMs = context_.ServerNowMs();
        if (nowMs < nextTimerMs_) {
            return;
        }
        // Set before the work, so a pass that throws is retried after a full interval and not on
        // every frame. Counting from the current time also means that a long pause leads to one
        // pass, not a series of missed ones.
        nextTimerMs_ = nowMs + kTimerMs;
        const std::int64_t now = nowMs / 1000;
        KeepSchedule(now);
        const json events = database_.ReadAsServer({"EventData"});
        if (events.is_object()) {
            for (const auto& [id, event] : events.items()) {
                // The window ends exactly where FinalizeDue takes over: with EndSec + kGraceSec
                // equal to now, the event is skipped here and ranked a last time there.
                if (FieldOf(event, "StartSec") <= now && now < FieldOf(event, "EndSec") + kGraceSec) {
                    RankEvent(id);
                }
            }
        }
        FinalizeDue(now, kGraceSec);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: an event job failed: ") + e.what());
    }
}

// Ranks without regard to start and end times; finalized events are still left alone by RankEvent.
// Unlike OnFrame, it lets exceptions reach the caller.
void LocalEventJobs::RunRankingsNow() {
    const json events = database_.ReadAsServer({"EventData"});
    if (!events.is_object()) {
        return;
    }
    for (const auto& [id, event] : events.items()) {
        RankEvent(id);
    }
}

// Uses a grace of 0, so an event is due from the second it ends.
void LocalEventJobs::FinalizeNow() {
    FinalizeDue(NowSec(), 0);
}

// Recomputes the rankings from the stored player records each time and replaces the old ones, so
// running it again on the same data changes nothing. Returns false, with nothing written, when the
// event does not exist or is finalized; FinalizeDue relies on that.
bool LocalEventJobs::RankEvent(const std::string& eventId) {
    const json event = database_.ReadAsServer({"EventData", eventId});
    if (!event.is_object()) {
        return false;
    }
    const json finalized = database_.ReadAsServer({"Events", eventId, "finalized"});
    if (finalized.is_boolean() && finalized.get<bool>()) {
        return false;
    }
    std::vector<std::string> boards{"overall"};
    if (event.contains("dungeons") && event["dungeons"].is_object()) {
        for (const auto& [dungeonId, dungeon] : event["dungeons"].items()) {
            boards.push_back(dungeonId);
        }
    }
    std::map<std::string, std::vector<std::pair<std::string, std::int64_t>>> runs;
    std::int64_t total = 0;
    const json players = database_.ReadAsServer({"Events", eventId, "Players"});
    if (players.is_object()) {
        for (const auto& [uid, record] : players.items()) {
            std::int64_t overall = 0;
            if (record.is_object() && record.contains("Pds") && record["Pds"].is_object()) {
                for (const auto& [dungeonId, dungeon] : record["Pds"].items()) {
                    // A negative count is taken as 0, so it cannot lower the player's sum or the
                    // event's total.
                    const std::int64_t n = std::max<std::int64_t>(0, FieldOf(dungeon, "Runs"));
                    overall += n;
                    runs[dungeonId].emplace_back(uid, n);
                }
            }
            total += overall;
            runs["overall"].emplace_back(uid, overall);
        }
    }
    json rankings = json::object();
    // Goes through the event's own boards and not the counted runs: a dungeon nobody has played
    // still gets a board with PlayerCount 0 and an empty RankList. Runs in a dungeon the event
    // does not list count toward "overall" but get no board.
    for (const auto& board : boards) {
        const auto ranked = RankByRuns(runs[board]);
        json list = json::object();
        for (const auto& [uid, rank] : ranked) {
            list[uid] = rank;
        }
        rankings[board] = json{{"PlayerCount", static_cast<std::int64_t>(ranked.size())}, {"RankList", list}};
    }
    database_.WriteAsServer({{{"Events", eventId, "totalruns"}, json(total)},
                             {{"Events", eventId, "Rankings"}, rankings}});
    return true;
}

// Closes each event whose end plus grace has been reached and returns how many were closed by this
// call.
int LocalEventJobs::FinalizeDue(std::int64_t nowSec, std::int64_t graceSec) {
    const json events = database_.ReadAsServer({"EventData"});
    if (!events.is_object()) {
        return 0;
    }
    int count = 0;
    for (const auto& [id, event] : events.items()) {
        if (!event.is_object() || FieldOf(event, "EndSec") + graceSec > nowSec) {
            continue;
        }
        // The last ranking must come before the flag, because RankEvent refuses an event once it
        // is flagged.
        if (!RankEvent(id)) {
            continue;  // finalised already
        }
        database_.WriteAsServer({{{"Events", id, "finalized"}, json(true)}});
        engine::Log::Info("Local cloud: the event " + id + " is finalised.");
        ++count;
    }
    return count;
}

// Safe to repeat: the first placement is recorded in PlacedAtSec and repeats that exist are
// skipped, so a call with nothing new to add writes nothing. Without a schedule, a Cycle or a
// known event in it, the call does nothing.
void LocalEventJobs::KeepSchedule(std::int64_t nowSec) {
    json schedule = database_.ReadAsServer({"EventSchedule"});
    json events = database_.ReadAsServer({"EventData"});
    if (!schedule.is_object() || !events.is_object() || !schedule.contains("Cycle")) {
        return;
    }
    std::vector<std::pair<Path, json>> changes;
    const std::int64_t placedAt = FieldOf(schedule, "PlacedAtSec");
    const std::int64_t anchor = FieldOf(schedule, "SeedAnchorSec");
    std::vector<std::string> cycle;
    // A list is kept as a map keyed "0", "1", …: its values in index order.
    std::vector<std::pair<std::int64_t, std::string>> listed;
    for (const auto& [index, id] : schedule["Cycle"].items()) {
        // Ids with no entry in EventData are left out, since there would be nothing to shift or
        // copy.
        if (id.is_string() && events.contains(id.get<std::string>())) {
            listed.emplace_back(std::strtoll(index.c_str(), nullptr, 10), id.get<std::string>());
        }
    }
    // Sorts by the numeric index; as text, "10" would come before "2".
    std::sort(listed.begin(), listed.end());
    for (const auto& [index, id] : listed) {
        cycle.push_back(id);
    }
    if (cycle.empty()) {
        return;
    }
    if (placedAt == 0) {
        // A new database: the seeded events move with the first launch.
        const std::int64_t shift = nowSec - anchor;
        for (const auto& id : cycle) {
            json& event = events[id];
            event["StartSec"] = FieldOf(event, "StartSec") + shift;
            event["EndSec"] = FieldOf(event, "EndSec") + shift;
            changes.push_back({{"EventData", id, "StartSec"}, event["StartSec"]});
            changes.push_back({{"EventData", id, "EndSec"}, event["EndSec"]});
        }
        changes.push_back({{"EventSchedule", "PlacedAtSec"}, json(nowSec)});
    }
    std::int64_t first = FieldOf(events[cycle.front()], "StartSec");
    std::int64_t last = FieldOf(events[cycle.front()], "EndSec");
    for (const auto& id : cycle) {
        first = std::min(first, FieldOf(events[id], "StartSec"));
        last = std::max(last, FieldOf(events[id], "EndSec"));
    }
    // A gap of at least 1 keeps a repeat from starting in the same second the previous round ends.
    const std::int64_t gap = std::max<std::int64_t>(1, FieldOf(schedule, "CycleGapSec"));
    const std::int64_t period = last - first + gap;
    // Until the last original event ends, the originals cover the present and no repeat is needed.
    if (period > 0 && nowSec >= last) {
        // Repeats k and k + 1 cover now: one of them runs or is still to come.
        const std::int64_t k = std::max<std::int64_t>(1, (nowSec - first) / period);
        for (std::int64_t n = k; n <= k + 1; ++n) {
            for (const auto& id : cycle) {
                const std::string repeat = id + "_r" + std::to_string(n);
                if (events.contains(repeat)) {
                    continue;
                }
                // The copy takes over the original's other fields, dungeons included, and only its
                // times move. Since n counts from the originals and not from the previous repeat,
                // each round's times can be worked out on their own.
                json copy = events[id];
                copy["StartSec"] = FieldOf(copy, "StartSec") + n * period;
                copy["EndSec"] = FieldOf(copy, "EndSec") + n * period;
                events[repeat] = copy;
                changes.push_back({{"EventData", repeat}, copy});
            }
        }
    }
    // The shift and the new repeats go out in one call, and an empty list causes no write.
    if (!changes.empty()) {
        database_.WriteAsServer(changes);
    }
}

}  // namespace vr::cloud::local
