// Runs of the real executable, headless, on a fresh data folder and a copy of
// the packaged assets: the player joins the running event and starts its
// first dungeon, which costs a key; the game is killed in the middle of the
// run, and the next start goes on in the same room with the same enemy hit
// points, wins, ranks the player and shows "Dungeon Complete!" whose Collect
// pays once; a second run is fled from its settings. A party that falls is
// told so, and the run counts one failure. Two wins of one dungeon each show
// their rewards, and leave no run file behind for the next start.

#include "support/CloudDatabaseFile.h"
#include "support/DungeonRunFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using vr::testing::ReadJson;
using vr::testing::ReadText;
using vr::testing::WriteJson;

class EventRunsTest : public vr::testing::DungeonRunFolder {
protected:
    EventRunsTest() : DungeonRunFolder("vr-event-runs", "CurrentEventDungeon.json") {}

    // The events' first dungeons of the copied assets have six rooms, so a
    // run lasts long enough to be killed in its middle, and a boss that falls
    // to one blow, so a new party always wins wherever the kill left it.
    void LongFirstDungeons() {
        const fs::path seed = assets / "cloud-seed" / "EventData.json";
        nlohmann::json events = ReadJson(seed);
        for (auto& [id, event] : events.items()) {
            for (auto& [dungeonId, dungeon] : event["dungeons"].items()) {
                if (dungeon["PrereqId"] == "") {
                    dungeon["RoomCount"] = 6;
                }
            }
        }
        WriteJson(seed, events);
        SetBossHitPoints(1);
    }

    // The dungeon bosses of the copied assets outlast any new party.
    void BossesOutlastTheParty() { SetBossHitPoints(100000); }

    std::string UserId() const {
        const nlohmann::json database = vr::testing::ReadCloudDatabase(data / "cloud");
        const nlohmann::json auth = ReadJson(data / "cloud" / "auth.json");
        for (const auto& [key, value] : auth.items()) {
            if (value.is_string() && database["Players"].contains(value.get<std::string>())) {
                return value.get<std::string>();
            }
        }
        return database["Players"].empty() ? std::string() : database["Players"].begin().key();
    }

    // The running event's node and the player's record in it.
    std::pair<nlohmann::json, nlohmann::json> EventNodes() const {
        const nlohmann::json database = vr::testing::ReadCloudDatabase(data / "cloud");
        for (const auto& [id, event] : database["Events"].items()) {
            if (event.contains("Players") && !event["Players"].empty()) {
                return {event, event["Players"].begin().value()};
            }
        }
        return {nullptr, nullptr};
    }

    void ExpectNoCrashReports() const {
        const fs::path reports = data / "cloud" / "crash-reports.jsonl";
        EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
    }

};

TEST_F(EventRunsTest, AKilledRunResumesInTheSameRoomWinsRanksAndPaysOnceAndTheNextIsFled) {
    LongFirstDungeons();
    const pid_t game = Launch("event-run-kill");
    ASSERT_GT(game, 0);
    const std::optional<std::int64_t> live = KillMidRun(game);
    ASSERT_TRUE(live.has_value()) << ReadText(root / "event-run-kill.log");
    const nlohmann::json saved = ReadJson(RunFile());
    const std::int64_t savedHp = *EnemyHp(saved);
    const int savedRoom = saved["CurrentRoomIndex"].get<int>() + 1;
    const std::string dungeonId = saved["EventDungeonIdKey"];
    {
        // The start paid its key and counted the attempt in the cloud.
        const auto [event, record] = EventNodes();
        ASSERT_TRUE(record.is_object()) << event.dump();
        EXPECT_EQ(record["Pds"][dungeonId]["Attempts"], 1);
        EXPECT_EQ(record["Pds"][dungeonId]["Runs"], 0);
    }
    const nlohmann::json database = vr::testing::ReadCloudDatabase(data / "cloud");
    const std::int64_t keysAfterStart = database["Players"][UserId()]["EventKeyBalance"];

    const std::string log = Play("event-run-resume");
    const std::regex resumed("Dungeon " + dungeonId + R"( fights in room ([0-9]+): enemy HP (-?[0-9]+))");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(log, first, resumed)) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(std::stoi(first[1].str()), savedRoom);
    EXPECT_EQ(std::stoll(first[2].str()), savedHp);

    const auto [event, record] = EventNodes();
    ASSERT_TRUE(record.is_object());
    const nlohmann::json& won = record["Pds"][dungeonId];
    EXPECT_EQ(won["Runs"], 1);
    EXPECT_EQ(won["Attempts"], 2) << "the fled run is the second attempt";
    EXPECT_EQ(won["Fled"], 1);
    EXPECT_TRUE(!won.contains("PendingRewards") || won["PendingRewards"].empty()) << "collected once, never back";
    // The win moved the rankings; the fled run did not count.
    const std::string uid = UserId();
    EXPECT_EQ(event["totalruns"], 1);
    EXPECT_EQ(event["Rankings"][dungeonId]["RankList"][uid], 1);
    EXPECT_EQ(event["Rankings"]["overall"]["PlayerCount"], 1);
    // The second run paid its own key.
    const nlohmann::json after = vr::testing::ReadCloudDatabase(data / "cloud");
    EXPECT_EQ(after["Players"][uid]["EventKeyBalance"].get<std::int64_t>(), keysAfterStart - 1);
    // The completion's gold of the packaged rewards reached the character.
    const std::string gold = ReadJson(CharacterFile())["goldEarned"]["ValueString"];
    EXPECT_GE(std::stoll(gold), 250) << gold;
    EXPECT_FALSE(fs::exists(RunFile()));
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    for (const char* shot : {"event-run-resumed.png", "event-run-footer.png", "event-run-rewards.png",
                             "event-run-pending.png", "event-run-collected.png",
                             "event-run-settings.png", "event-run-flee.png", "event-run-fled.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

TEST_F(EventRunsTest, APartyThatFallsIsToldSoAndTheRunCountsOneFailure) {
    BossesOutlastTheParty();
    const std::string log = Play("event-run-lose");
    const auto [event, record] = EventNodes();
    ASSERT_TRUE(record.is_object()) << event.dump();
    ASSERT_FALSE(record["Pds"].empty());
    const nlohmann::json& lost = record["Pds"].begin().value();
    EXPECT_EQ(lost["Fails"], 1);
    EXPECT_EQ(lost["Runs"], 0);
    // The run went to the background and back (the status read again) before
    // the party fell; the room it fell in is the room of the last strike.
    const std::regex strike(R"(Dungeon strike in room ([0-9]+):)");
    int lastRoom = 0;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), strike); it != std::sregex_iterator(); ++it) {
        lastRoom = std::stoi((*it)[1].str());
    }
    ASSERT_GE(lastRoom, 1);
    EXPECT_EQ(lost["LastRoomFailedIn"].get<int>(), lastRoom);
    EXPECT_GE(lost["HighestRoomReached"].get<int>(), lastRoom);
    EXPECT_FALSE(fs::exists(RunFile()));
    EXPECT_TRUE(fs::exists(root / "event-run-failed.png"));
    ExpectNoCrashReports();
}

// Two wins of the same dungeon in one session each show their rewards, collected once each; the next start
// restores no ended run.
TEST_F(EventRunsTest, TwoWinsOfOneDungeonEachShowTheirRewardsAndLeaveNoRunBehind) {
    SetBossHitPoints(1);
    Play("event-run-twice");
    EXPECT_FALSE(fs::exists(RunFile()));
    EXPECT_FALSE(fs::exists(RunFile().string() + ".backup")) << "an ended run's backup was left";
    {
        const auto [event, record] = EventNodes();
        ASSERT_TRUE(record.is_object()) << event.dump();
        const nlohmann::json& won = record["Pds"]["EVD_Field1"];
        EXPECT_EQ(won["Runs"], 2);
        EXPECT_EQ(won["Attempts"], 2);
        EXPECT_TRUE(!won.contains("PendingRewards") || won["PendingRewards"].empty());
    }
    {
        // Each won run paid one of the event's collectibles, found through its Collect.
        const fs::path found = data / "Character" / "evt" / "cols" / "ECS_Harvest.json";
        ASSERT_TRUE(fs::exists(found)) << "no event collectible was found";
        const nlohmann::json set = ReadJson(found);
        EXPECT_EQ(set["SetIdKey"], "ECS_Harvest");
        int total = 0;
        for (const auto& item : set["items"]) {
            total += item["QuantityFound"].get<int>();
        }
        EXPECT_EQ(total, 2) << set.dump();
    }
    const std::string log = Play("event-run-twice-restart");
    EXPECT_EQ(log.find("is missing but its backup is there"), std::string::npos);
    for (const char* shot : {"event-run-won-1.png", "event-run-won-2.png", "event-run-twice.png",
                             "event-run-loot.png", "event-run-collection.png", "event-run-twice-restart.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

}  // namespace
}  // namespace vr::test
