// The pages of the game as the executable composes it, looked at after a
// restart on the same data folder and after a change made elsewhere: each
// shows the state as it is, not the last announcement it happened to hear.

#include "support/GameScreens.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace vr::test {
namespace {

class FreshPagesGameTest : public vr::testing::GameScreenTest {
protected:
    FreshPagesGameTest() : GameScreenTest("vr-fresh-pages") {}

    std::shared_ptr<PlayerCharacter> Active() {
        return Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value;
    }
};

TEST_F(FreshPagesGameTest, TheMovesPageAndTheFirstStepsShowALearnedMoveAfterARestart) {
    OpenPage("Character", "MovesScreen");
    ASSERT_TRUE(driver->Read("MoveRows/MoveRow 0/Body/UnlockedLayer").active);
    const std::string allocated = Text("MoveRows/MoveRow 0/Body/ResourcesAppliedText");
    ASSERT_NE(allocated, "0");
    const std::string name = Text("MoveRows/MoveRow 0/Body/MoveName");
    // What a row raises when the player first gives a move points.
    Asset<GameEvent>("SE_LearnedMove").Raise();
    driver->Frames(2);
    ASSERT_TRUE(Active()->tutorialStatus.LearnedMove());

    Restart();
    ASSERT_TRUE(Active()->tutorialStatus.LearnedMove()) << "the save keeps the learned move";
    OpenPage("Character", "MovesScreen");
    EXPECT_TRUE(driver->Read("MoveRows/MoveRow 0/Body/UnlockedLayer").active);
    EXPECT_EQ(Text("MoveRows/MoveRow 0/Body/ResourcesAppliedText"), allocated);
    EXPECT_EQ(Text("MoveRows/MoveRow 0/Body/MoveName"), name);

    ASSERT_TRUE(driver->Read("GettingStartedInfo").active) << driver->DumpTree();
    EXPECT_EQ(driver->Read("GettingStartedInfo/LearnMoveButton").sprite, "Green Button 9 Patch 17x17")
        << "the first step is shown done";
}

// The first steps ask a new hero to learn a move: with the packaged numbers its Add can be pressed at once and
// after a level-up (which gives the first move its starting points again), and the Moves page's free stamina
// is what the Characters page's earned stamina leaves after those points.
TEST_F(FreshPagesGameTest, TheFirstStepsMoveCanBeLearnedWithTheStartingStaminaBeforeAndAfterALevelUp) {
    const std::string add = "MoveRows/MoveRow 0/Body/UnlockedLayer/AddResourceButton";
    const std::string applied = "MoveRows/MoveRow 0/Body/ResourcesAppliedText";
    for (int level = 1; level <= 2; ++level) {
        OpenPage("Character", "CharacterScreen");
        // The page reads the record every quarter second while stamina is earned: within one refresh they agree.
        const auto earnedShown = [&] {
            const std::string shown = Text("CharacterSummary/Stamina");
            return shown.substr(0, shown.find('/')) == "Stamina: " + std::to_string(Active()->StaminaInfo.earned);
        };
        for (int frame = 0; frame < 20 && !earnedShown(); ++frame) {
            driver->Frames(1);
        }
        const std::string characters = Text("CharacterSummary/Stamina");
        EXPECT_TRUE(earnedShown()) << characters << " against " << Active()->StaminaInfo.earned;
        OpenPage("Character", "MovesScreen");
        ASSERT_TRUE(driver->Read(add).active) << driver->DumpTree();
        EXPECT_TRUE(driver->Read(add).interactable) << "level " << level << ": the first move cannot be given a point";
        // Stamina is earned as the game runs: each page is read against the record at the moment it shows.
        const int free = std::stoi(Text("StaminaSlot/StaminaBox/Balance"));
        const int given = std::stoi(Text(applied));
        EXPECT_EQ(free, Active()->StaminaInfo.earned - Active()->StaminaInfo.spent) << characters;
        EXPECT_EQ(given, Active()->StaminaInfo.spent) << "the first move holds every point given";
        EXPECT_GT(free, 0) << characters;
        EXPECT_EQ(Text("StaminaSlot/StaminaBox/Cap"), "of " + characters.substr(characters.find('/') + 1));
        ASSERT_TRUE(driver->Tap(add));
        driver->Frames(3);
        EXPECT_EQ(std::stoi(Text(applied)), given + 1);
        if (level == 1) {
            pc->xPEarned.SetValue(BigInteger(2000));
            Asset<GameEvent>("SE_RequestPrestige").Raise();
            driver->Wait(1.0);
            ASSERT_EQ(Active()->CurrentLevel, 2);
        }
    }
}

// The first steps' enchant task counts three enchants, and a level-1 hero has only its starting gear (the piece
// in the bag being what the gear task puts on) and its starting enchants: each of those must find a worn stat
// below its cap, so the task can be done when it is first shown.
TEST_F(FreshPagesGameTest, TheStartingEnchantsEachFitTheStartingGearSoTheFirstStepsEnchantTaskCanBeDone) {
    const auto hero = Active();
    ASSERT_EQ(hero->CurrentLevel, 1);
    const auto& config = Asset<VersionConfigVariable>("SO_VersionConfig").Value;
    ASSERT_NE(config, nullptr);
    std::vector<std::shared_ptr<InstancedItem>> worn(hero->gearLoadout);
    worn.insert(worn.end(), hero->inventory.begin(), hero->inventory.end());
    int applied = 0;
    for (const auto& enchant : hero->enchants) {
        for (const auto& item : worn) {
            BaseStat* stat = nullptr;
            for (BaseStat& held : item->AppliedStats()) {
                stat = held.Stat == enchant->Stat ? &held : stat;
            }
            const std::int64_t cap = stat ? config->GearLevelingConfig.GetGearMaxStatValue(*item, stat->Stat) : 0;
            if (stat && stat->current < cap) {
                stat->current = std::min<std::int64_t>(cap, stat->current + enchant->Amount);
                ++applied;
                break;
            }
        }
    }
    EXPECT_GE(applied, 3) << "of " << hero->enchants.size() << " starting enchants only " << applied
                          << " fit the starting gear";
}

// Each settings row's text, the long data key among them, is drawn clear of its row's rim in every language.
TEST_F(FreshPagesGameTest, TheSettingsRowsTextsStayOffTheirRowsRimsInEveryLanguage) {
    ui::UiSystem* ui = ui::UiSystem::Of(root->GetEngine());
    ASSERT_NE(ui, nullptr);
    auto& package = localisation::Localization::Global();
    for (const char* language : {"French", "German", "Spanish", "Portuguese", "English"}) {
        ASSERT_TRUE(package.SetCurrentLanguage(language));
        OpenPage("Character", "SettingsScreen");
        engine::Node* list = driver->FindNode("SettingsList");
        ASSERT_NE(list, nullptr) << driver->DumpTree();
        for (const auto& row : list->Children()) {
            const engine::Node* label = row->Find("Label");
            const auto* text = label ? label->GetComponent<ui::Text>() : nullptr;
            if (!text || text->text().empty() || !row->activeInHierarchy()) {
                continue;
            }
            const float rowWidth = row->GetComponent<ui::RectTransform>()->rect().w;
            const float box = label->GetComponent<ui::RectTransform>()->rect().w;
            const float drawn =
                std::min(box, ui->Measurer().Measure(text->text(), text->FittedFontSize(), text->bold(),
                                                     text->richText, 0.0f).w);
            EXPECT_GE((rowWidth - drawn) / 2.0f, 6.0f)
                << language << ": \"" << text->text() << "\" runs to the rim of " << row->Name();
        }
    }
    package.SetCurrentLanguage("English");
}

TEST_F(FreshPagesGameTest, ThePartyPageHasItsNewCharacterSlotAfterARestart) {
    OpenPage("Character", "PartyScreen");
    ASSERT_NE(driver->FindNode("PartyContainerVert/Slot New"), nullptr);
    Restart();
    OpenPage("Character", "PartyScreen");
    EXPECT_NE(driver->FindNode("PartyContainerVert/Slot New"), nullptr) << driver->DumpTree();
    EXPECT_EQ(Text("PartyHeader"), "Aldric the Bold's Party");
}

TEST_F(FreshPagesGameTest, ALevelUpShowsItsNewStatsAtOnceAsARestartWould) {
    OpenPage("Character", "CharacterScreen");
    const std::string box = "CharacterScreen/StatsBarSlot/StatsBar/StatBox HP/Amount";
    const std::string before = Text(box);
    ASSERT_FALSE(before.empty()) << driver->DumpTree();
    Active()->xPEarned.SetValue(BigInteger(2000));
    Asset<GameEvent>("SE_RequestPrestige").Raise();
    driver->Wait(1.0);
    ASSERT_EQ(Active()->CurrentLevel, 2);
    const std::string after = Text(box);

    Restart();
    OpenPage("Character", "CharacterScreen");
    const std::string restarted = Text(box);
    EXPECT_NE(restarted, before) << "a level raises the hit points";
    EXPECT_EQ(after, restarted);
}

TEST_F(FreshPagesGameTest, TheSettingsPageShowsTheFrameRateAResetOrALoadApplies) {
    OpenPage("Character", "SettingsScreen");
    driver->Wait(1.5);
    const std::string fast = Text("SettingsList/FPSButton/Label");
    ASSERT_TRUE(driver->Tap("SettingsList/FPSButton"));
    driver->Frames(3);
    const std::string slow = Text("SettingsList/FPSButton/Label");
    ASSERT_NE(slow, fast) << root->GetEngine().GetTime().targetFrameRate() << driver->DumpTree();
    auto& settings = Asset<PlayerSettingsVariable>("SO_PlayerSettings");
    // Held, not a raw address: a new record could be given the freed one's.
    const std::shared_ptr<VaultreachPlayerSettings> before = settings.Value;
    ASSERT_TRUE(driver->Tap("SettingsList/ResetGameButton"));
    driver->Wait(0.5);
    ASSERT_TRUE(driver->Tap("ConfirmationModal (Clone)/Container/ConfirmButton"));
    // The reset reads fresh settings; the game is back once they are applied.
    ASSERT_TRUE(WaitFor([&] {
        if (driver->FindNode("GDPRModal (Clone)") && driver->Read("GDPRModal (Clone)/Container/CheckBox").active) {
            driver->Tap("GDPRModal (Clone)/Container/CheckBox");
            driver->Tap("GDPRModal (Clone)/Container/ContinueButton");
        }
        return settings.Value && settings.Value != before && Active() && !driver->Read("Loading/Screen").active;
    }));
    driver->Wait(1.0);
    const int rate = root->GetEngine().GetTime().targetFrameRate();
    EXPECT_EQ(Text("SettingsList/FPSButton/Label"), rate == 60 ? fast : slow);
    // A load applies the record's rate to the clock and announces the record.
    settings.Value->TargetFrameRate = rate == 60 ? 30 : 60;
    root->GetEngine().GetTime().setTargetFrameRate(settings.Value->TargetFrameRate);
    Asset<GameEvent>("SE_PlayerSettingsUpdated").Raise();
    driver->Frames(2);
    EXPECT_EQ(Text("SettingsList/FPSButton/Label"), rate == 60 ? slow : fast);
}

TEST_F(FreshPagesGameTest, TheQuestTitlesAreFilledFromTheStartAndBehindTheDungeonLock) {
    for (const char* title : {"QuestScreen/QuestLineTitle", "QuestScreen/QuestTitle"}) {
        EXPECT_EQ(Text(title).find("{["), std::string::npos) << Text(title);
    }
    Restart();
    driver->Frames(2);
    auto& mode = Asset<CombatModeVariable>("SO_CurrentCombatMode");
    mode.SetValue(CombatMode::Vaultreach);
    Asset<GameEvent>("SE_CombatModeUpdated").Raise();
    driver->Frames(3);
    for (const char* title : {"QuestScreen/QuestLineTitle", "QuestScreen/QuestTitle"}) {
        EXPECT_EQ(Text(title).find("{["), std::string::npos) << Text(title);
        EXPECT_FALSE(Text(title).empty());
    }
}

}  // namespace
}  // namespace vr::test
