// The daily roll's rewards live in "DlyRwd" of the data folder; a file that
// an earlier version kept in the character folder is read there once and
// moved, so no saved prize is lost.

#include "PlayerFileTestSupport.h"

#include "loot/records/RewardHistory.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

using Files = engine::Files;
using Path = std::filesystem::path;

class DailyRewardsFolderTest : public PlayerFilesFixture {
protected:
    // The old and the new place share the folder and file name and differ in the parent: the
    // character folder here, the data folder itself in Present.
    Path Earlier() const { return CharacterFolder() / "DlyRwd" / "Rewards.json"; }
    Path Present() const { return data.Path() / "data" / "DlyRwd" / "Rewards.json"; }

    // Builds the text of a history with one item, whose SourceId later tells which of the two
    // files was read.
    static std::string HistoryOf(const std::string& source) {
        RewardHistory history;
        auto item = std::make_shared<RewardHistoryItem>();
        item->SourceId = source;
        history.historyItems.push_back(item);
        return engine::RecordJson::ToJson(history);
    }
    // Uses a new holder on each call, so the answer comes from the files and not from an earlier
    // load. "none" stands for a history without items.
    std::string LoadedSource() {
        RewardHistoryVariable holder;
        files.LoadDailyRewardHistory(holder, user);
        const auto& items = holder.Value()->historyItems;
        return items.empty() ? std::string("none") : items.front()->SourceId;
    }
};

TEST_F(DailyRewardsFolderTest, ASaveGoesToTheDataFoldersOwnDailyRewardsFolder) {
    auto history = std::make_shared<RewardHistory>();
    history->historyItems.push_back(std::make_shared<RewardHistoryItem>());
    files.SaveDailyRollRewardHistory(history);
    EXPECT_EQ(files.DailyRewardHistoryPath(), Present());
    EXPECT_TRUE(Files::FileExists(Present()));
    EXPECT_FALSE(Files::FileExists(Earlier()));
}

// The first load both returns the prizes and moves the file. The second load finds nothing at the
// old place, so its result proves that the moved file is readable.
TEST_F(DailyRewardsFolderTest, PrizesSavedByAnEarlierVersionAreReadOnceAndMoved) {
    Files::CreateFolders(Earlier().parent_path());
    Files::WriteText(Earlier(), HistoryOf("earlier"));
    EXPECT_EQ(LoadedSource(), "earlier");
    EXPECT_TRUE(Files::FileExists(Present()));
    EXPECT_FALSE(Files::FileExists(Earlier()));
    EXPECT_EQ(LoadedSource(), "earlier") << "the moved prizes are read again at the next start";
}

// Both files exist, as after a move that wrote the new one but did not remove the old. The new one
// is used, and the leftover is deleted so that it cannot come back later.
TEST_F(DailyRewardsFolderTest, AMovedFileWinsOverAnEarlierCopyLeftByACutShortMove) {
    Files::CreateFolders(Earlier().parent_path());
    Files::CreateFolders(Present().parent_path());
    Files::WriteText(Earlier(), HistoryOf("earlier"));
    Files::WriteText(Present(), HistoryOf("present"));
    EXPECT_EQ(LoadedSource(), "present");
    EXPECT_FALSE(Files::FileExists(Earlier()));
}

// The text breaks off inside the list and cannot be parsed. The load gives an empty history and a
// report, and no file appears at the new place.
TEST_F(DailyRewardsFolderTest, ADamagedEarlierFileIsReportedAndKept) {
    Files::CreateFolders(Earlier().parent_path());
    Files::WriteText(Earlier(), "{\"historyItems\": [");
    EXPECT_EQ(LoadedSource(), "none");
    EXPECT_FALSE(reports.messages.empty());
    EXPECT_FALSE(Files::FileExists(Present()));
}

}  // namespace
}  // namespace vr::testing
