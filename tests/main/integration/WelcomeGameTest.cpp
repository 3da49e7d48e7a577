// A first run's welcome in the game as the executable composes it: it comes
// up ten seconds of real time into the run, its button leads to the Heroes
// page, the party's file keeps it shown, and a restart does not bring it back.

#include "support/GameScreens.h"

#include "characters/records/CharacterParty.h"
#include "messages/MessagesManager.h"
#include "platform/engine/Node.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace vr::test {
namespace {

constexpr const char* kWelcome = "FTUEModalView (Clone)";
constexpr const char* kNext = "FTUEModalView (Clone)/Container/NextButton";

class WelcomeGameTest : public vr::testing::GameScreenTest {
protected:
    WelcomeGameTest() : GameScreenTest("vr-welcome") { meetWelcome = false; }

    bool WelcomeShown() const { return driver->FindShown(kWelcome) != nullptr; }
    double Now() { return root->GetEngine().GetTime().unscaledTime(); }
    // Frames until the welcome shows or `seconds` have passed, looking every
    // tenth of a second (a look searches the whole tree); whether it shows.
    bool WaitForWelcome(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0) && !WelcomeShown(); ++i) {
            driver->Frames(6);
        }
        return WelcomeShown();
    }
    std::optional<std::string> VisiblePage() {
        engine::Node* node = driver->FindNode("MessagesManager");
        auto* messages = node ? node->GetComponent<MessagesManager>() : nullptr;
        return messages && messages->Neighbours.CurrentSubscreenName ? messages->Neighbours.CurrentSubscreenName()
                                                                     : std::nullopt;
    }
};

TEST_F(WelcomeGameTest, AFirstRunWelcomesTheNewPlayerAfterTenSecondsLeadsToTheHeroesPageAndNeverAgain) {
    // The fixture has accepted the terms and made the first hero; the welcome
    // waits its ten seconds from the moment the game data was there.
    const double started = Now();
    EXPECT_FALSE(WaitForWelcome(8.0)) << "the welcome came before its ten seconds";
    ASSERT_TRUE(WaitForWelcome(4.0)) << driver->DumpTree();
    EXPECT_LE(Now() - started, 10.2);
    EXPECT_EQ(VisiblePage(), std::optional<std::string>("QuestsScreen")) << "the welcome comes over the quests";
    EXPECT_TRUE(party->tutorialStatus.Has(PartyTutorialSteps::CompletedWelcomeTutorial));
    EXPECT_EQ(driver->Read("FTUEModalView (Clone)/Container/Header").text.find("TUT/"), std::string::npos);

    std::string refused;
    ASSERT_TRUE(driver->Tap(kNext, &refused)) << refused;
    driver->Wait(1.0);
    EXPECT_FALSE(WelcomeShown());
    EXPECT_EQ(driver->FindNode(kWelcome), nullptr) << "a closed welcome is destroyed";
    EXPECT_EQ(VisiblePage(), std::optional<std::string>("CharacterScreen"));

    Restart();
    const nlohmann::json saved =
        vr::testing::ReadJson(folder / "data" / "Character" / "PlayerCharacterParty.json");
    EXPECT_EQ(saved["tutorialStatus"]["completedSteps"], nlohmann::json::array({0})) << saved.dump();
    EXPECT_FALSE(WaitForWelcome(15.0)) << "the welcome came back after a restart";
}

}  // namespace
}  // namespace vr::test
