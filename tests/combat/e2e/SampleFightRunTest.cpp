// The developer panel's sample fight in the real executable: it opens over
// the panel, shows its rooms, ends with the victory banner and closes, and
// its strikes are exactly the headless sample's with the same seed, carried
// by the animations' reports rather than by the fallbacks.

#include "combat/demo/SampleDungeon.h"
#include "combat/demo/SampleFight.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

class SampleFightRunTest : public vr::testing::GameRunFolder {
protected:
    SampleFightRunTest() : GameRunFolder("vr-sample-fight-runs") {}
};

std::vector<std::string> StrikeLines(const std::string& log) {
    static const std::string kMark = "SampleFight strike: ";
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (const auto at = line.find(kMark); at != std::string::npos) {
            lines.push_back(line.substr(at + kMark.size()));
        }
    }
    return lines;
}

// The analytics lines of animation fallbacks that name one of the sample's
// enemies. A party-side fallback names the leader's gender, race and class,
// which the sample's leader shares with the questing hero, so only the
// enemies' landings and deaths tell the sample's fallbacks apart.
std::vector<std::string> SampleFallbacks(const std::string& analytics) {
    static const std::vector<std::string> kSampleNames{"\"Rat\"", "\"BigRat\"", "\"RatKing\""};
    std::vector<std::string> found;
    std::istringstream in(analytics);
    for (std::string line; std::getline(in, line);) {
        if (line.find("EventMissing") == std::string::npos) {
            continue;
        }
        for (const std::string& name : kSampleNames) {
            if (line.find(name) != std::string::npos) {
                found.push_back(line);
            }
        }
    }
    return found;
}

TEST_F(SampleFightRunTest, TheSampleFightPlaysTheHeadlessStrikesOnScreenAndEndsInVictory) {
    const std::string log = Run("sample-fight");
    const std::vector<std::string> expected =
        RunSampleDungeon(SampleFightModal::kSeed, SampleFightModal::kRooms);
    ASSERT_EQ(expected.back(), "complete");
    EXPECT_EQ(StrikeLines(log), expected);

    const std::string analytics = vr::testing::ReadText(data / "cloud" / "analytics.jsonl");
    EXPECT_NE(analytics.find("EnemyDefeated"), std::string::npos);
    // Questing goes on behind the panel with its page hidden, so its own fallbacks may fire;
    // none may belong to the sample's party or enemies.
    EXPECT_EQ(SampleFallbacks(analytics), std::vector<std::string>{});
    EXPECT_EQ(log.find("showing a placeholder"), std::string::npos);
    EXPECT_NE(log.find(" with art, 0 as placeholders"), std::string::npos);
    for (const char* shot : {"sample-fight-start.png", "sample-fight-second-room.png",
                             "sample-fight-victory.png", "sample-fight-closed.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

}  // namespace
}  // namespace vr::test
