#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// The player's standing in one leaderboard ("overall" or an event dungeon's
// id). Percentile is none until both a rank and a player count are known,
// so no reward tier is ever chosen from an infinite or undefined share.
struct PlayerLeaderboardStatus {
    std::string LeaderboardId;
    std::int32_t PlayerCount = 0;
    std::int32_t Rank = 0;

    std::optional<float> Percentile() const {
        if (Rank <= 0 || PlayerCount <= 0) {
            return std::nullopt;
        }
        return static_cast<float>(Rank) / static_cast<float>(PlayerCount);
    }
};

// At most one entry per leaderboard id; entries are never removed.
struct LeaderboardGroup {
    std::vector<std::shared_ptr<PlayerLeaderboardStatus>> leaderboardStatus;

    std::vector<std::shared_ptr<PlayerLeaderboardStatus>>& LeaderboardStatus() { return leaderboardStatus; }
    // The entry of that id, made and appended when there is none.
    PlayerLeaderboardStatus& Entry(const std::string& leaderboardId);
    const PlayerLeaderboardStatus* Find(const std::string& leaderboardId) const;
};

}  // namespace vr
