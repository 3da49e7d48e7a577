/*
 * Checks how saved files and cloud marks, each a path with a value, stay in step through grouping,
 * interrupted saves, refusals and restarts. The fixture replaces the cloud with a writer that
 * appends to a list or fails on demand, and a restart is a second file manager opened on the same
 * folders. Tests queue marks, call Send, then look at the list, at HoldsBelow and at the journal
 * and pending files. The last test uses the plain fixture and checks that out-of-range numbers
 * come back clamped, with one report per file.
 */
#include "data/gateway/VaultreachFileManager.h"

#include "characters/records/PlayerCharacter.h"
#include "data/gateway/CloudMarks.h"
#include "data/gateway/PlayerFileTestSupport.h"
#include "platform/cloud/CloudError.h"
#include "events/records/InstancedEventDungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"
#include "store/records/AdLadderStatus.h"
#include "tower/records/TowerCombatStatus.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vr {
namespace {

using engine::Files;
using engine::RecordJson;
using Path = std::filesystem::path;

// A store whose cloud marks go to a list, or fail while `refuse` is set.
class CloudMarkTest : public testing::PlayerFilesFixture {
protected:
    CloudMarkTest() { Connect(files); }

    // The writer captures the fixture, so every connected store shares refuse, gone and sent.
    // Marks sent before and after a restart therefore land in one list.
    void Connect(VaultreachFileManager& store) {
        CloudMarks::Of(store).SetWriter([this](std::string path, std::string value) -> engine::Task<void> {
            if (refuse) {
                return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error("offline")));
            }
            // Fails with NotFound and leaves sent untouched, so a removal counted as done this way
            // never appears in the list.
            if (gone.count(path) > 0) {
                return engine::Task<void>::FromException(std::make_exception_ptr(
                    cloud::CloudError(cloud::CloudService::Database, cloud::CloudErrorCode::NotFound, path)));
            }
            sent.emplace_back(std::move(path), std::move(value));
            return engine::CompletedTask();
        });
    }
    // Sets the folders and nothing else. A test that sends from the new store must call Connect on
    // it first.
    std::unique_ptr<VaultreachFileManager> Restarted() {
        auto next = std::make_unique<VaultreachFileManager>();
        next->SetFolders(data.Path() / "data", data.Path() / "tmp");
        return next;
    }
    // True only if the task has already finished without an error and its result is true. Result
    // is read after that check, so a failed or unfinished task gives false.
    static bool Send(VaultreachFileManager& store) {
        const engine::Task<bool> sending = CloudMarks::Of(store).Send();
        return sending.IsCompletedSuccessfully() && sending.Result();
    }
    // Reads the character back from disk, and gives an empty string if the load returns null.
    std::string Saved() {
        const auto pc = files.LoadPlayerCharacter(CharacterFolder() / "PlayerCharacter1.json", user);
        return pc ? pc->DisplayName : "";
    }
    Path Journal() const { return data.Path() / "data" / ".saves-in-progress.json"; }
    Path Pending() const { return data.Path() / "data" / ".cloud-marks-pending.json"; }

    std::shared_ptr<PlayerCharacter> Paid() {
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = "PlayerCharacter1";
        pc->DisplayName = "paid";
        return pc;
    }

    bool refuse = false;
    // Nodes the cloud no longer holds: their removal is refused as not found.
    std::set<std::string> gone;
    std::vector<std::pair<std::string, std::string>> sent;
    const std::string mark = "Events/EV1/Players/user-1/EventRewardsCollected";
};

// The group lasts as long as the object called together. Inside the block Send succeeds with
// nothing to do, yet HoldsBelow already counts the waiting mark; leaving the block writes the file
// and sends the mark with no further call.
TEST_F(CloudMarkTest, AMarkOfAGroupIsSentOnlyOnceItsFilesAreWritten) {
    {
        const auto together = files.GroupSaves();
        CloudMarks::Of(files).Mark(mark, "true");
        files.SavePlayerCharacter(Paid());
        EXPECT_TRUE(Send(files)) << "nothing of an open group is pending";
        EXPECT_TRUE(sent.empty()) << "the mark waits for the group";
        EXPECT_TRUE(CloudMarks::Of(files).HoldsBelow("Events/EV1/Players/user-1"));
    }
    EXPECT_EQ(Saved(), "paid");
    ASSERT_EQ(sent.size(), 1u) << "sent as the group ends";
    EXPECT_EQ(sent[0].first, mark);
    EXPECT_EQ(sent[0].second, "true");
    EXPECT_FALSE(Files::FileExists(Pending()));
    EXPECT_FALSE(Files::FileExists(Journal()));
    EXPECT_FALSE(CloudMarks::Of(files).HoldsBelow("Events/EV1"));
}

TEST_F(CloudMarkTest, AGroupCutShortAfterItsJournalKeepsItsMarkToSendAfterTheRestart) {
    // What a kill just after the journal leaves: the journal, no file, no mark sent.
    const std::string text = RecordJson::ToJson(*Paid());
    std::string journal = R"({"files":[{"path":"Character/PlayerCharacter1.json","text":")";
    // The record's JSON sits inside a JSON string, so each quote needs a backslash: "a" becomes
    // \"a\". Nothing else is escaped, so the record's text must contain no backslashes or line
    // breaks.
    for (const char c : text) {
        journal += c == '"' ? std::string("\\\"") : std::string(1, c);
    }
    journal += R"(","keepBackup":true,"remove":false}],"cloud":[{"path":")" + mark + R"(","value":"true"}]})";
    // Nothing has been saved in this test, so the folder is created before the journal is written
    // by hand.
    Files::CreateFolders(data.Path() / "data");
    Files::WriteText(Journal(), journal);

    const auto next = Restarted();
    Connect(*next);
    EXPECT_TRUE(CloudMarks::Of(*next).HoldsBelow(mark)) << "a read of the record waits for the mark";
    // No character file was ever written here, so the name "paid" can only have come from the
    // journal's text.
    const auto pc = next->LoadPlayerCharacter(next->CharacterFolder() / "PlayerCharacter1.json", user);
    ASSERT_NE(pc, nullptr);
    EXPECT_EQ(pc->DisplayName, "paid");
    EXPECT_FALSE(Files::FileExists(Journal()));
    ASSERT_TRUE(Send(*next));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, mark);
}

TEST_F(CloudMarkTest, AMarkTheCloudRefusesStaysPendingAcrossARestart) {
    // Set before the group closes, because the end of a group tries to send its marks and would
    // otherwise succeed.
    refuse = true;
    {
        const auto together = files.GroupSaves();
        CloudMarks::Of(files).Mark(mark, "true");
        files.SavePlayerCharacter(Paid());
    }
    EXPECT_FALSE(Send(files));
    refuse = false;
    const auto next = Restarted();
    Connect(*next);
    EXPECT_TRUE(CloudMarks::Of(*next).HoldsBelow(mark));
    ASSERT_TRUE(Send(*next));
    EXPECT_EQ(sent.size(), 1u);
}

// The removal is marked before the other mark, so a NotFound that stopped the queue would leave
// the second one unsent. The value "null" is what makes the first a removal.
TEST_F(CloudMarkTest, ARemovalTheCloudAlreadyHoldsIsDoneAndHoldsUpNoLaterMark) {
    // A kill after the slot's removal was sent and before it was noted: the
    // restart sends it again, and the cloud has no such slot any more.
    const std::string slot = "Players/user-1/RollTimes/slot1";
    gone.insert(slot);
    CloudMarks::Of(files).Mark(slot, "null");
    CloudMarks::Of(files).Mark(mark, "true");
    const auto next = Restarted();
    Connect(*next);
    ASSERT_TRUE(Send(*next));
    EXPECT_FALSE(CloudMarks::Of(*next).HoldsBelow(slot));
    EXPECT_FALSE(Files::FileExists(Pending()));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, mark);
}

// Same NotFound answer as for a removal, but the value is "true", so the mark has not taken effect
// and must be kept.
TEST_F(CloudMarkTest, AWriteTheCloudFindsNoNodeForStaysPending) {
    gone.insert(mark);
    CloudMarks::Of(files).Mark(mark, "true");
    EXPECT_FALSE(Send(files));
    EXPECT_TRUE(CloudMarks::Of(files).HoldsBelow(mark));
}

TEST_F(CloudMarkTest, ALaterMarkOfANodeReplacesTheMarksAtAndBelowIt) {
    // Refusing keeps all three marks pending together, so that a later one can replace an earlier
    // one.
    refuse = true;
    CloudMarks::Of(files).Mark("Events/EV1/Players/user-1/Pds/DG_A/Runs", "1");
    CloudMarks::Of(files).Mark("Events/EV1/Players/user-1/Pds/DG_B", R"({"Runs":1})");
    // Drops the earlier DG_A/Runs mark, which lies below this path, and queues behind DG_B. Three
    // marks become two, sent as DG_B, then DG_A with Runs 2.
    CloudMarks::Of(files).Mark("Events/EV1/Players/user-1/Pds/DG_A", R"({"Runs":2})");
    refuse = false;
    ASSERT_TRUE(Send(files));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].first, "Events/EV1/Players/user-1/Pds/DG_B");
    EXPECT_EQ(sent[1].first, "Events/EV1/Players/user-1/Pds/DG_A");
    EXPECT_EQ(sent[1].second, R"({"Runs":2})");
}

// Paths are matched by whole keys, not by leading characters: slot1 is a text prefix of slot10 but
// not its parent, while user-1 is above it and so is held.
TEST_F(CloudMarkTest, ANodeWithAMarkOnlyBelowASiblingKeyIsNotHeld) {
    refuse = true;
    CloudMarks::Of(files).Mark("Players/user-1/RollTimes/slot10", "null");
    EXPECT_TRUE(CloudMarks::Of(files).HoldsBelow("Players/user-1/RollTimes/slot10"));
    EXPECT_FALSE(CloudMarks::Of(files).HoldsBelow("Players/user-1/RollTimes/slot1"));
    EXPECT_TRUE(CloudMarks::Of(files).HoldsBelow("Players/user-1"));
}

TEST_F(CloudMarkTest, DamagedPendingMarksAreKeptAsideAndReported) {
    Files::CreateFolders(data.Path() / "data");
    // The JSON breaks off in the middle of a string, as a half-written file would.
    Files::WriteText(Pending(), R"({"marks":[{"path":"Pla)");
    const auto next = Restarted();
    // Has to come before the first question to CloudMarks, so that the report about the damaged
    // file reaches the fixture's list.
    next->SetCrashReports(&reports);
    EXPECT_FALSE(CloudMarks::Of(*next).HoldsBelow("Players"));
    EXPECT_TRUE(Files::FileExists(Path(Pending().string() + ".corrupt")));
    EXPECT_EQ(reports.messages.size(), 1u);
}

// Numbers of the newer files out of their range are reported and brought back into it.
using ClampTest = testing::PlayerFilesFixture;

// The report count runs on through all four parts: 1, 2, 3, 4. The first record has two bad
// numbers but adds only one report.
TEST_F(ClampTest, OutOfRangeNumbersOfTheNewerFilesAreReportedAndClamped) {
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = "EDG_A";
    run->CurrentRoomIndex = -5;
    // A bad modifier returns to 1, not to the nearest non-negative number, 0.
    run->CurrentRoomNumberMod = -2.0f;
    files.SaveCurrentEventDungeon(run);
    InstancedEventDungeonVariable eventRun;
    files.LoadCurrentEventDungeon(eventRun, user);
    ASSERT_NE(eventRun.Value, nullptr);
    EXPECT_EQ(eventRun.Value->CurrentRoomIndex, -1) << "before the first room, not room -4";
    EXPECT_EQ(eventRun.Value->CurrentRoomNumberMod, 1.0f);
    EXPECT_EQ(reports.messages.size(), 1u);

    auto dungeonRun = std::make_shared<InstancedDungeon>();
    // Same lower limit as the event run: -3 becomes -1, not 0.
    dungeonRun->CurrentRoomIndex = -3;
    files.SaveCurrentDungeon(dungeonRun);
    InstancedDungeonVariable held;
    files.LoadCurrentDungeon(held, user);
    ASSERT_NE(held.Value, nullptr);
    EXPECT_EQ(held.Value->CurrentRoomIndex, -1);
    EXPECT_EQ(reports.messages.size(), 2u);

    auto ladder = std::make_shared<AdLadderStatus>();
    ladder->TotalAdsWatched = -7;
    files.SaveAdLadderStatus(ladder);
    AdLadderStatusVariable status;
    files.LoadAdLadderStatus(status, user);
    EXPECT_EQ(status.Value()->TotalAdsWatched, 0);
    EXPECT_EQ(reports.messages.size(), 3u);

    auto climb = std::make_shared<TowerCombatStatus>();
    climb->currentEncounter = std::make_shared<TowerEncounter>();
    // The bad number sits in a nested record, so the check has to reach inside currentEncounter:
    // -9 becomes 0.
    climb->currentEncounter->EncounterNumber = -9;
    files.SaveTowerCombatStatus(climb);
    TowerCombatStatusVariable tower;
    files.LoadTowerCombatStatus(tower, user);
    EXPECT_EQ(tower.Value()->currentEncounter->EncounterNumber, 0);
    EXPECT_EQ(reports.messages.size(), 4u);
}

}  // namespace
}  // namespace vr
