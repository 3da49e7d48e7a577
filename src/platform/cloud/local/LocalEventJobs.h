#pragma once

#include "platform/cloud/local/LocalContext.h"
#include "platform/cloud/local/ServerTrigger.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vr::cloud::local {

class LocalDatabase;

// The server side of the timed events, as a hosted back end would run it:
// - the run total of an event ("Events"/id/"totalruns": the sum of the
//   players' runs) and its rankings ("Rankings"/leaderboard/"PlayerCount"
//   and "RankList"/user id), "overall" and one per event dungeon: players
//   with at least one run, by runs descending, equal runs sharing a rank;
// - the finalising of an event once its end plus the grace period has
//   passed: a last ranking pass, then "finalized" true; a finalised event is
//   never ranked again;
// - the schedule: on a new database the seeded events are placed around the
//   first launch's server time, and the seeded cycle is repeated so that an
//   event is always running or still to come;
// - the check of the client's own writes under an event and of its key
//   balance: known event, known fields, known dungeons, values of the right
//   kind.
// Rankings run for an event when one of its players' records was written
// (once per frame at most) and for every running event on a timer.
class LocalEventJobs final : public ServerTrigger {
public:
    static constexpr std::int64_t kGraceSec = 3600;
    static constexpr std::int64_t kTimerMs = 60'000;

    LocalEventJobs(LocalContext& context, LocalDatabase& database);
    ~LocalEventJobs() override;
    LocalEventJobs(const LocalEventJobs&) = delete;
    LocalEventJobs& operator=(const LocalEventJobs&) = delete;

    // Throws DatabaseError (InvalidArgument) for a write the server refuses.
    void CheckClientWrite(const std::vector<std::string>& path, const nlohmann::json& value) const;
    // Checks every change of a client's write and marks the events it
    // touches for the next ranking pass; adds no changes of its own.
    std::vector<NodeChange> OnClientWrite(const std::string& uid, const std::vector<NodeChange>& changes,
                                          const NodeReader& read, std::int64_t serverMs) override;
    void OnFrame();

    // Test hooks.
    void RunRankingsNow();
    // Finalises every ended event, without waiting for the grace period.
    void FinalizeNow();

    // One ranking pass of an event; false when it is finalised or unknown.
    bool RankEvent(const std::string& eventId);
    // Finalises the events whose end plus grace lies at or before nowSec;
    // the number finalised.
    int FinalizeDue(std::int64_t nowSec, std::int64_t graceSec);
    // Places the seeded events and repeats the cycle as needed.
    void KeepSchedule(std::int64_t nowSec);

private:
    std::int64_t NowSec() const;

    LocalContext& context_;
    LocalDatabase& database_;
    std::set<std::string> dirty_;
    std::int64_t nextTimerMs_ = 0;
};

// Competition ranks ("1, 2, 2, 4") of players by runs descending; players
// without a run are left out. Each pair is a user id and its runs.
std::vector<std::pair<std::string, int>> RankByRuns(std::vector<std::pair<std::string, std::int64_t>> runs);

}  // namespace vr::cloud::local
