/*
 * Checks which footer panels a combat mode, a character's tutorial and a party size bring up, and
 * how the built footer follows the game's events. The table of situations calls
 * CurrentCombatInfo::Choose directly, without an engine. The other tests build the footer in
 * SetUp, after the shared assets and terms it reads are in place. They then change the character,
 * mode or potions, raise the matching event, and read nodes, texts, widths and alphas. A switch
 * between panels needs a frame after its event, since it is decided at the frame's end, while
 * texts inside a panel change as soon as their event is raised. Analytics and listeners point into
 * the fixture, so TearDown disconnects both.
 */
#include "app/navigation/SubMatrixScreen.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/Tileset.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "common/BigDecimal.h"
#include "common/QMBigDecimal.h"
#include "common/AnalyticsManager.h"
#include "framework/CombatModeVariable.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "questing/QuestingInstaller.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/screens/CombatFooterTemplate.h"
#include "questing/screens/CurrentCombatInfo.h"
#include "questing/screens/CurrentFactorScripts.h"
#include "questing/screens/CurrentQuestingInfo.h"
#include "questing/screens/GettingStartedInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace vr {
namespace {

// One frame at 60 a second, so a quarter of a second is 15 frames.
constexpr float kFrame = 1.0f / 60.0f;

// Makes a character with just the given tutorial steps completed. Tests keep the pointer and edit
// the steps later, which the footer sees because it shares the same object.
std::shared_ptr<PlayerCharacter> Character(std::vector<TutorialSteps> steps, std::int32_t level = 1) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->CurrentLevel = level;
    pc->tutorialStatus.completedSteps = std::move(steps);
    return pc;
}

// The members are blank characters, since the size of the party is what the panel choice looks at
// here.
std::shared_ptr<CharacterParty> PartyOf(std::size_t size) {
    auto party = std::make_shared<CharacterParty>();
    for (std::size_t i = 0; i < size; ++i) {
        party->members.push_back(std::make_shared<PlayerCharacter>());
    }
    return party;
}

// ---- which panels show ----

const std::vector<TutorialSteps> kNone;
const std::vector<TutorialSteps> kSome{TutorialSteps::LearnMove};
// The three steps that end the first tutorial. ViewQuesting is left out on purpose: with these
// alone, the quests screen still counts as unseen and the questing panel's border pulses.
const std::vector<TutorialSteps> kFirstThree{TutorialSteps::LearnMove, TutorialSteps::EquipGear,
                                             TutorialSteps::EnchantGear};

// The steps pointer may be null only where character is false, because the loop below dereferences
// it for each case with a character. An empty partySize means no party at all.
struct PanelCase {
    const char* situation;
    CombatMode mode;
    bool character;
    const std::vector<TutorialSteps>* steps;
    std::optional<std::size_t> partySize;  // none: no party
    CombatFooterPanels expected;
};

// Takes pointers to the flags that should be set, so a case names just the panels it shows and the
// others keep their default.
CombatFooterPanels Panels(std::initializer_list<bool CombatFooterPanels::*> shown) {
    CombatFooterPanels panels;
    for (bool CombatFooterPanels::*flag : shown) {
        panels.*flag = true;
    }
    return panels;
}

using P = CombatFooterPanels;
// With a character, questing shows the first-time panel only for no steps and a small party; one
// step done or a party of 4 leads to getting started. Outside combat the party alone decides: 3
// still gives first-time, even with the first steps done, and 4 gives getting started. Without a
// character the party's panel comes up as well as that of the dungeon or tower, so two can be set
// at once.
const PanelCase kPanelCases[] = {
    {"questing, nothing done, small party", CombatMode::Questing, true, &kNone, 1, Panels({&P::firstTime})},
    {"questing, nothing done, party of 4", CombatMode::Questing, true, &kNone, 4,
     Panels({&P::gettingStarted, &P::footerBar})},
    {"questing, some steps done", CombatMode::Questing, true, &kSome, 1, Panels({&P::gettingStarted, &P::footerBar})},
    {"questing, first steps done", CombatMode::Questing, true, &kFirstThree, 1, Panels({&P::questing, &P::footerBar})},
    {"dungeon, new character", CombatMode::Vaultreach, true, &kNone, 1, Panels({&P::dungeon, &P::footerBar})},
    {"tower, some steps", CombatMode::Tower, true, &kSome, 2, Panels({&P::tower, &P::footerBar})},
    {"event dungeon, all done", CombatMode::EventVaultreach, true, &kFirstThree, 5,
     Panels({&P::eventDungeon, &P::footerBar})},
    {"not fighting, small party", CombatMode::NonCombat, true, &kFirstThree, 3, Panels({&P::firstTime})},
    {"not fighting, no party", CombatMode::NonCombat, true, &kFirstThree, std::nullopt, Panels({&P::firstTime})},
    {"not fighting, party of 4", CombatMode::NonCombat, true, &kNone, 4, Panels({&P::gettingStarted, &P::footerBar})},
    {"questing without a character, small party", CombatMode::Questing, false, nullptr, 1, Panels({&P::firstTime})},
    {"dungeon without a character, no party", CombatMode::Vaultreach, false, nullptr, std::nullopt,
     Panels({&P::firstTime, &P::dungeon})},
    {"tower without a character, party of 4", CombatMode::Tower, false, nullptr, 4,
     Panels({&P::gettingStarted, &P::footerBar, &P::tower})},
    {"event dungeon without a character, party of 6", CombatMode::EventVaultreach, false, nullptr, 6,
     Panels({&P::gettingStarted, &P::footerBar, &P::eventDungeon})},
};

TEST(CombatFooterPanelsTest, EachSituationShowsItsPanels) {
    // The flags are compared one by one, so a failure names the panel as well as the situation.
    for (const PanelCase& c : kPanelCases) {
        // The shared pointers keep character and party alive while Choose works on the raw ones. A
        // null stands for a missing character or party.
        const auto pc = c.character ? Character(*c.steps) : nullptr;
        const auto party = c.partySize ? PartyOf(*c.partySize) : nullptr;
        const CombatFooterPanels shown = CurrentCombatInfo::Choose(c.mode, pc.get(), party.get());
        EXPECT_EQ(shown.questing, c.expected.questing) << c.situation;
        EXPECT_EQ(shown.dungeon, c.expected.dungeon) << c.situation;
        EXPECT_EQ(shown.tower, c.expected.tower) << c.situation;
        EXPECT_EQ(shown.eventDungeon, c.expected.eventDungeon) << c.situation;
        EXPECT_EQ(shown.firstTime, c.expected.firstTime) << c.situation;
        EXPECT_EQ(shown.gettingStarted, c.expected.gettingStarted) << c.situation;
        EXPECT_EQ(shown.footerBar, c.expected.footerBar) << c.situation;
    }
}

// ---- the footer as the game builds it ----

// Keeps every logged analytics event with its parameters.
class ParameterAnalytics : public cloud::Analytics {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    bool AnalyticsCollectionEnabled() const override { return true; }
    using cloud::Analytics::LogEvent;
    // Adds one entry for each parameter that holds a string, in the form "ButtonSelect
    // item_id=TUT_EquipGear". Numbers leave no entry, and an event with two strings leaves two.
    // The using declaration above keeps the base's other LogEvent overloads visible, which this
    // override would otherwise hide.
    void LogEvent(std::string_view name, const std::vector<cloud::AnalyticsEventParameter>& parameters) override {
        for (const auto& p : parameters) {
            if (const auto* text = std::get_if<std::string>(&p.Value)) {
                logged.push_back(std::string(name) + " " + p.Name + "=" + *text);
            }
        }
    }
    std::vector<std::string> logged;
};

// Widths of ten units a character, so a name's preferred width is chosen by its length.
class TenPerCharacter : public ui::ITextMeasurer {
public:
    // The font size changes the height but not the width, so 14 characters measure 140 whatever
    // the style.
    ui::SizeF Measure(const std::string& text, float fontSize, bool, bool, float) override {
        return {10.0f * static_cast<float>(text.size()), fontSize};
    }
};

class CombatFooterTest : public test::CombatWidgetFixture {
protected:
    // No steps done and a party of one: this is the situation in which the footer first comes up,
    // so each test starts from the first-time panel.
    std::shared_ptr<PlayerCharacter> pc = Character({});
    std::shared_ptr<CharacterParty> party = PartyOf(1);
    std::shared_ptr<QuestBranch> branch = std::make_shared<QuestBranch>();
    std::shared_ptr<QuestBranchProgress> progress = std::make_shared<QuestBranchProgress>();
    // Not owned here: the component belongs to the node that SetUp adds to the canvas.
    CurrentCombatInfo* footer = nullptr;
    ParameterAnalytics analytics;
    // What the footer asked for, in order. Sounds are kept as "tap" and "swipe", a navigation as
    // the name of its screen, so one comparison checks both content and order.
    std::vector<std::string> heard;
    ListenerTable listeners;
    GameEvent* tap = nullptr;
    GameEvent* swipe = nullptr;
    GameEventOfSubscreenName* navigate = nullptr;

    // The order matters. Aliases come first, because the assets are looked up by name; then
    // character, party, quest branch and terms are filled; then the footer is built, since it
    // reads them on coming up without waiting for an event.
    void SetUp() override {
        AddQuestingAliases(aliases);
        AnalyticsManager::Connect(&analytics, nullptr);
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = pc;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        branch->IdKey = "StrCon";
        branch->QuestsPerQuestLine = 10;
        QuestLineData line;
        line.QuestLineIndex = 0;
        line.DisplayNameKey = "QST_RoadsideAmbush";
        line.Tileset = std::make_shared<Tileset>();
        line.Tileset->IconName = "Tileset Forest";
        branch->QuestLines.push_back(line);
        // Progress is at tier 3 and quest index 4. The index counts from 0, so the panel reads
        // "Quest 5 of 10" with the ten quests a line set above.
        progress->BranchId = "StrCon";
        progress->CurrentQuestLineTier = 3;
        progress->CurrentQuestIndex = 4;
        Asset<QuestBranchVariable>("SO_CurrentQuestBranch").Value = branch;
        Asset<QuestBranchProgressVariable>("SO_CurrentQuestBranchProgress").Value = progress;
        // The keys carry the category before the slash, which the quest line's DisplayNameKey
        // leaves out. The {[...]} slots are filled from parameters, which tests read through
        // Param.
        terms.table = {{"QST/QST_RoadsideAmbush", "Roadside Ambush"},
                       {"TUT/TUT_FirstStepsTitle", "Your first steps"},
                       {"QST/QST_FooterTier", "Tier {[TierNum]}"},
                       {"QST/QST_FooterQuest", "Quest {[Num]} of {[Total]}"},
                       {"QST/QST_FooterQuestsButton", "Quests"},
                       {"TUT/TUT_TaskLearnMove", "Learn a move"},
                       {"TUT/TUT_TaskEquipGear", "Equip a gear item"},
                       {"TUT/TUT_TaskEnchantGear", "Enchant your gear"}};

        engine::Node& node = canvas.AddChild("CombatFooter");
        auto& rect = node.AddComponent<ui::RectTransform>();
        // Anchored to both sides of the canvas's bottom edge, so a width delta of 0 means the full
        // width of the canvas; the height is a fixed 104.
        rect.SetAnchors({0, 0}, {1, 0});
        rect.SetPivot({0.5f, 0});
        rect.SetSizeDelta({0, 104});
        footer = &BuildCombatFooter(node, binder);

        tap = &Asset<GameEvent>("SE_RequestPlayButtonTap");
        swipe = &Asset<GameEvent>("SE_RequestPlayPageSwipe");
        navigate = &Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName");
        // The listeners are enabled after the build, so nothing raised while building ends up in
        // heard. The frame that follows lets the footer settle before a test begins.
        listeners.Add(&tap, [this] { heard.push_back("tap"); });
        listeners.Add(&swipe, [this] { heard.push_back("swipe"); });
        listeners.Add(&navigate, [this](SubscreenName name) { heard.push_back(std::string(SubscreenNameText(name))); });
        listeners.Enable();
        engine.Frame(kFrame);
    }
    // AnalyticsManager outlives the fixture and holds a pointer to its analytics member, and the
    // listeners capture the fixture itself, so both have to be let go here.
    void TearDown() override {
        listeners.Disable();
        AnalyticsManager::Connect(nullptr, nullptr);
    }

    // Runs whole frames to cover the given time. The small slack absorbs rounding in the sum of
    // frame times: after 15 frames t may be a hair under 0.25, and without the slack a sixteenth
    // frame would run.
    void Step(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
            engine.Frame(kFrame);
        }
    }
    // Stores the mode before announcing it, so a listener reads the new value. The panels follow
    // at the end of the next frame, which the caller has to run.
    void SetMode(CombatMode mode) {
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(mode);
        Asset<GameEvent>("SE_CombatModeUpdated").Raise();
    }
    // Looks at the whole chain of parents, so a panel that is active inside a hidden bar isn't
    // shown. A path without a node also counts as not shown, so a renamed node makes a negative
    // check pass.
    bool Shown(const char* path) const {
        const engine::Node* node = driver.FindNode(path);
        return node && node->activeInHierarchy();
    }
    CurrentQuestingInfo& Questing() { return *footer->CurrentQuestingInfoPrefab.Get(); }
    // The first steps done, questing: the switcher shows the questing panel.
    CurrentQuestingInfo& ShowQuestingPanel() {
        pc->tutorialStatus.completedSteps = kFirstThree;
        SetMode(CombatMode::Questing);
        engine.Frame(kFrame);
        // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and can't
        // be used in a function that returns one.
        EXPECT_TRUE(Questing().isActiveAndEnabled());
        return Questing();
    }
    GettingStartedInfo& FirstTime() { return *footer->FirstTimeStartedPrefab.Get(); }
    // Not fighting with a small party: the first-time panel, told of the
    // character's tutorial as the tutorial does.
    GettingStartedInfo& ShowFirstTime() {
        // The party of one from the fixture makes this mode choose the first-time panel.
        SetMode(CombatMode::NonCombat);
        engine.Frame(kFrame);
        Asset<GameEvent>("SE_TutorialUpdated").Raise();
        EXPECT_TRUE(FirstTime().isActiveAndEnabled());
        return FirstTime();
    }
    // Returns a marker for a parameter that was never set, so that it can't be mistaken for an
    // empty value.
    static std::string Param(const engine::Handle<ui::LocalizedText>& text, const std::string& name) {
        for (const auto& [n, v] : text->Parameters()) {
            if (n == name) {
                return v;
            }
        }
        return "<unset>";
    }
    static float Alpha(const engine::Handle<ui::Image>& image) { return image->color.a; }
    static std::string Sprite(const engine::Handle<ui::Image>& image) { return image->sprite().address; }
    static float Width(const engine::Handle<ui::Image>& image) {
        return image->GetNode().GetComponent<ui::RectTransform>()->width();
    }
};

// Mode and tutorial are announced within one frame. Until that frame ends the footer stays as
// SetUp left it, with the first-time panel up and the bar hidden; then both changes are seen
// together and a single panel results.
TEST_F(CombatFooterTest, TheSwitcherDecidesAtTheEndOfTheFrameAndAModeChangeWithTheTutorialEventGivesOneResult) {
    pc->tutorialStatus.completedSteps = kFirstThree;
    SetMode(CombatMode::Questing);
    Asset<GameEvent>("SE_InitialTutorialComplete").Raise();
    EXPECT_FALSE(Shown("CombatFooter/FooterRect")) << "nothing changes before the end of the frame";
    engine.Frame(kFrame);
    EXPECT_TRUE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo"));
    EXPECT_FALSE(Shown("CombatFooter/FooterRect/GettingStartedInfo"));
    EXPECT_FALSE(Shown("CombatFooter/FirstTimeStartedInfo"));

    SetMode(CombatMode::Vaultreach);
    engine.Frame(kFrame);
    EXPECT_TRUE(Shown("CombatFooter/FooterRect")) << "the bar stays for the dungeon panel's slot";
    EXPECT_FALSE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo"));
    EXPECT_FALSE(Shown("CombatFooter/FirstTimeStartedInfo"));
}

TEST_F(CombatFooterTest, AFooterShownAgainShowsTheTutorialAsItIsNotAsItWasWhenHidden) {
    EXPECT_TRUE(Shown("CombatFooter/FirstTimeStartedInfo")) << "decided without any event";
    // Hiding the footer stops it from hearing events, so what follows happens without its
    // knowledge.
    footer->GetNode().SetActive(false);
    // Completed on another page: the completion is announced while the footer is hidden.
    pc->tutorialStatus.completedSteps = kFirstThree;
    // The value is set without SE_CombatModeUpdated, unlike in SetMode. The footer has to read
    // mode and tutorial afresh when it is shown again, and the checks after SetActive(true) run no
    // frame in between.
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Questing);
    Asset<GameEvent>("SE_InitialTutorialComplete").Raise();
    engine.Frame(kFrame);
    footer->GetNode().SetActive(true);
    EXPECT_TRUE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo")) << "at once, not a frame later";
    EXPECT_FALSE(Shown("CombatFooter/FirstTimeStartedInfo"));
}

// A level-up's reset takes the learnt-move step away while the questing panel
// shows; learning a move again brings the quest back.
TEST_F(CombatFooterTest, ALevelUpResetShowsTheStepsAndTheNextLearntMoveTheQuestAgain) {
    ShowQuestingPanel();
    pc->CurrentLevel = 2;
    // Two steps remain, so the character is neither new nor finished, and the getting-started
    // panel takes the place of the quest inside the bar.
    pc->tutorialStatus.completedSteps = {TutorialSteps::EquipGear, TutorialSteps::EnchantGear};
    Asset<GameEvent>("SE_ActiveCharLevelUpdated").Raise();
    engine.Frame(kFrame);
    EXPECT_FALSE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo"));
    EXPECT_TRUE(Shown("CombatFooter/FooterRect/GettingStartedInfo"));

    // The learnt move now stands last in the list, unlike in kFirstThree, so the choice must
    // depend on which steps are there and not on their order.
    pc->tutorialStatus.completedSteps.push_back(TutorialSteps::LearnMove);
    Asset<GameEvent>("SE_TutorialUpdated").Raise();
    engine.Frame(kFrame);
    EXPECT_TRUE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo"));
    EXPECT_FALSE(Shown("CombatFooter/FooterRect/GettingStartedInfo"));
}

// No quest event is raised here, so the tier and the quest line's name must be filled in by the
// panel's being shown. The border is up because ViewQuesting isn't among the completed steps.
TEST_F(CombatFooterTest, CompletingTheFirstStepsShowsTheQuestingPanelRefreshedOnTheTutorialEvent) {
    SetMode(CombatMode::Questing);
    engine.Frame(kFrame);
    EXPECT_TRUE(Shown("CombatFooter/FirstTimeStartedInfo"));
    EXPECT_FALSE(Shown("CombatFooter/FooterRect")) << "the first-time panel replaces the bar";

    pc->tutorialStatus.completedSteps = kFirstThree;
    Asset<GameEvent>("SE_InitialTutorialComplete").Raise();
    engine.Frame(kFrame);
    EXPECT_FALSE(Shown("CombatFooter/FirstTimeStartedInfo"));
    ASSERT_TRUE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo"));
    EXPECT_EQ(Param(Questing().TitleParams, "TierNum"), "3");
    EXPECT_EQ(Questing().QuestLineNameText->text(), "Roadside Ambush");
    EXPECT_TRUE(Shown("CombatFooter/FooterRect/CurrentQuestingInfo/BorderImage"))
        << "the quests screen has not been opened yet";
}

// The quest number is the index plus one, 4 + 1 = 5, and the potion text adds up the stacks of the
// active potions.
TEST_F(CombatFooterTest, TheQuestingPanelShowsTierQuestOfTotalAndTheActiveStacks) {
    CurrentQuestingInfo& panel = ShowQuestingPanel();
    auto& potions = Asset<InstancedPotionListVariable>("SO_Potions");
    panel.OnQuestBranchProgressUpdated();
    EXPECT_EQ(Param(panel.TitleParams, "TierNum"), "3");
    EXPECT_EQ(Param(panel.QuestParams, "Num"), "5");
    EXPECT_EQ(Param(panel.QuestParams, "Total"), "10");
    EXPECT_EQ(panel.ActivePotionsText->text(), "0");

    // Stacks of 2 and 3 add up to 5. The potion for 0 and the one added after the loop have no
    // Activated record, so the sum has to skip null records.
    for (int stacks : {2, 3, 0}) {
        auto potion = std::make_shared<InstancedPotion>();
        if (stacks > 0) {
            potion->Activated = std::make_shared<ActivatedPotion>();
            potion->Activated->Stacks = stacks;
        }
        potions.Values()->push_back(potion);
    }
    potions.Values()->push_back(std::make_shared<InstancedPotion>());
    // A change to one potion and a change to the list are separate events, and both must recount
    // at once, with no frame in between. Clearing the first potion's record takes its 2 away and
    // leaves 3.
    Asset<GameEventInstancedPotion>("SE_InstancedPotionUpdated").Raise(potions.Values()->front());
    EXPECT_EQ(panel.ActivePotionsText->text(), "5");
    Step(0.1f);
    Shot("footer-questing");
    potions.Values()->front()->Activated = nullptr;
    Asset<GameEvent>("SE_InstancedPotionsUpdated").Raise();
    EXPECT_EQ(panel.ActivePotionsText->text(), "3");
}

// With ten units a character, 9 characters want 90 and are raised to 120, 20 want 200 and are cut
// to 160, and 14 get the 140 they ask for.
TEST_F(CombatFooterTest, TheNameBoxFitsTheNameBetween120And160) {
    TenPerCharacter tenPerCharacter;
    // The measurer is a local and the UI keeps a pointer to it, so the fixture's own is put back
    // at the end of the test, before this one is destroyed.
    ui.SetTextMeasurer(&tenPerCharacter);
    CurrentQuestingInfo& panel = ShowQuestingPanel();
    struct Case {
        std::size_t characters;
        float width;
    };
    // The case of 14 has to stay last: the position check after the loop counts on a box 140 wide.
    for (const Case c : {Case{9, 120.0f}, Case{20, 160.0f}, Case{14, 140.0f}}) {
        terms.table["QST/QST_RoadsideAmbush"] = std::string(c.characters, 'n');
        // Changing the term table announces nothing, so the panel is told to read the name again.
        panel.OnQuestBranchProgressUpdated();
        EXPECT_FLOAT_EQ(panel.QuestDescriptionRect->width(), c.width) << c.characters;
        EXPECT_FLOAT_EQ(panel.QuestLineNameText->GetNode().GetComponent<ui::RectTransform>()->width(), c.width)
            << c.characters;
    }
    // The row places what follows the box after the box's new width.
    const auto* box = panel.QuestDescriptionRect.Get();
    const auto* quest = driver.FindNode("CombatFooter/FooterRect/CurrentQuestingInfo/Horz/QuestText")
                            ->GetComponent<ui::RectTransform>();
    // The quest text starts one box width and a gap of 6 after the box's left edge, which fails if
    // the row was laid out with the box's old width.
    EXPECT_NEAR(quest->WorldRect().x - box->WorldRect().x, 140.0f + 6.0f, 0.5f);
    ui.SetTextMeasurer(measurer.get());
}

// The border pulses as long as ViewQuesting is missing. Opening the quests screen adds that step
// and hides the border.
TEST_F(CombatFooterTest, OpeningTheQuestsScreenMarksItSeenOnceAndStopsThePulse) {
    CurrentQuestingInfo& panel = ShowQuestingPanel();
    ASSERT_TRUE(panel.BorderImage->GetNode().activeSelf());
    // A quarter of a second is halfway up the half-second rise, hence an alpha near 0.5.
    Step(0.25f);
    EXPECT_NEAR(Alpha(panel.BorderImage), 0.5f, 0.05f) << "the border pulses";

    // These nodes carry just the screen component and its name, which is enough for the event that
    // announces the current screen.
    engine::Node& screens = canvas.AddChild("Screens");
    auto& moves = screens.AddChild("Moves").AddComponent<SubMatrixScreen>();
    moves.SubscreenName = SubscreenName::MovesScreen;
    auto& quests = screens.AddChild("Quests").AddComponent<SubMatrixScreen>();
    quests.SubscreenName = SubscreenName::QuestsScreen;
    auto& screenUpdated = Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated");
    // Another screen must not count as having seen the quests. The quests screen is then announced
    // twice, and the step may still be in the list just once.
    screenUpdated.Raise(&moves);
    EXPECT_FALSE(pc->tutorialStatus.ViewedQuesting());
    screenUpdated.Raise(&quests);
    screenUpdated.Raise(&quests);
    EXPECT_EQ(std::count(pc->tutorialStatus.completedSteps.begin(), pc->tutorialStatus.completedSteps.end(),
                         TutorialSteps::ViewQuesting),
              1);
    EXPECT_FALSE(panel.BorderImage->GetNode().activeSelf());

    // A refresh decides on the border again, so it must look at the recorded step and not bring
    // the pulse back.
    panel.OnQuestBranchProgressUpdated();
    EXPECT_FALSE(panel.BorderImage->GetNode().activeSelf()) << "a seen quests screen no longer pulses";
}

// The order is part of the check: both sounds are asked for before the change of screen.
TEST_F(CombatFooterTest, TheQuestButtonSoundsThenAsksForTheQuestsScreen) {
    pc->tutorialStatus.completedSteps = kFirstThree;
    SetMode(CombatMode::Questing);
    engine.Frame(kFrame);
    ASSERT_TRUE(driver.Tap("CombatFooter/FooterRect/CurrentQuestingInfo/QuestsButton"));
    engine.Frame(kFrame);
    EXPECT_EQ(heard, (std::vector<std::string>{"tap", "swipe", "QuestsScreen"}));
}

// At level 1 the three steps stand side by side at equal width. A completed step changes its
// sprite, and the pulse goes to the first step still open, here EquipGear.
TEST_F(CombatFooterTest, ALevelOneCharacterWithAMoveLearntSeesAllStepsAndTheEquipBorderPulses) {
    pc->tutorialStatus.completedSteps = {TutorialSteps::LearnMove};
    GettingStartedInfo& panel = ShowFirstTime();
    EXPECT_EQ(Sprite(panel.LearnMoveButtonImage), panel.CompletedButtonSprite);
    EXPECT_EQ(Sprite(panel.EquipGearButtonImage), panel.ActiveButtonSprite);
    EXPECT_EQ(Sprite(panel.EnchantGearButtonImage), panel.ActiveButtonSprite);
    for (const char* part : {"LearnMoveButton", "EquipGearButton", "EnchantGearButton", "Step1ToStep2Arrow",
                             "Step2ToStep3Arrow"}) {
        EXPECT_TRUE(Shown((std::string("CombatFooter/FirstTimeStartedInfo/") + part).c_str())) << part;
    }
    EXPECT_FLOAT_EQ(Width(panel.LearnMoveButtonImage), Width(panel.EquipGearButtonImage));
    EXPECT_TRUE(panel.PulsingBorder() == panel.EquipGearBorder);
    Step(0.25f);
    // Just the open step's border moves; the other two must stay fully transparent.
    EXPECT_NEAR(Alpha(panel.EquipGearBorder), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(Alpha(panel.LearnMoveBorder), 0.0f);
    EXPECT_FLOAT_EQ(Alpha(panel.EnchantGearBorder), 0.0f);
    Shot("footer-first-steps");

    // The tutorial moves on: the pulse follows to the next open step.
    pc->tutorialStatus.completedSteps.push_back(TutorialSteps::EquipGear);
    // The panel reacts to the event itself, with no frame run. The border that was pulsing goes
    // back to 0 instead of staying half lit.
    Asset<GameEvent>("SE_TutorialUpdated").Raise();
    EXPECT_TRUE(panel.PulsingBorder() == panel.EnchantGearBorder);
    EXPECT_FLOAT_EQ(Alpha(panel.EquipGearBorder), 0.0f);
    EXPECT_EQ(Sprite(panel.EquipGearButtonImage), panel.CompletedButtonSprite);
}

// Showing the panel to a level 2 character completes the gear steps by itself, which leaves
// learning a move as the one open step.
TEST_F(CombatFooterTest, AboveLevelOneOnlyTheWideLearnMoveButtonRemains) {
    pc->CurrentLevel = 2;
    GettingStartedInfo& panel = ShowFirstTime();
    // A reference to the live list, so the size checked further down includes what the refresh may
    // have added.
    const auto& steps = pc->tutorialStatus.completedSteps;
    EXPECT_EQ(steps, (std::vector<TutorialSteps>{TutorialSteps::EquipGear, TutorialSteps::EnchantGear}));
    // The remaining button takes the room of all three, so its width is compared with that of a
    // hidden neighbour.
    EXPECT_FLOAT_EQ(Width(panel.LearnMoveButtonImage), 3.0f * Width(panel.EquipGearButtonImage));
    for (const char* part : {"EquipGearButton", "EnchantGearButton", "Step1ToStep2Arrow", "Step2ToStep3Arrow"}) {
        EXPECT_FALSE(Shown((std::string("CombatFooter/FirstTimeStartedInfo/") + part).c_str())) << part;
    }
    EXPECT_TRUE(panel.PulsingBorder() == panel.LearnMoveBorder) << "no move learnt yet";
    Step(0.25f);
    Shot("footer-first-steps-level-2");

    // Two steps came from the panel and one is added here. A refresh that added its own again
    // would give 5 instead of 3.
    pc->tutorialStatus.completedSteps.push_back(TutorialSteps::LearnMove);
    panel.UpdateVisual();
    EXPECT_EQ(steps.size(), 3u) << "refreshing adds the steps only once";
    EXPECT_FALSE(panel.PulsingBorder()) << "every step done, nothing pulses";
    Step(0.25f);
    EXPECT_FLOAT_EQ(Alpha(panel.LearnMoveBorder), 0.0f);
}

// Each button must ask for both sounds, then its own screen, and log one selection with its own
// id. No step is completed by the taps, so the panel stays up for the next round.
TEST_F(CombatFooterTest, StepButtonsSoundLogTheirStepAndLeadToItsScreen) {
    SetMode(CombatMode::NonCombat);
    engine.Frame(kFrame);
    struct Case {
        const char* button;
        const char* itemId;
        const char* screen;
    };
    for (const Case& c : {Case{"LearnMoveButton", "TUT_LearnMoves", "MovesScreen"},
                          Case{"EquipGearButton", "TUT_EquipGear", "LoadoutScreen"},
                          Case{"EnchantGearButton", "TUT_EnchantGear", "EnchantsScreen"}}) {
        // Both records are emptied for each button, because the comparisons below are with the
        // full lists.
        heard.clear();
        analytics.logged.clear();
        ASSERT_TRUE(driver.Tap(std::string("CombatFooter/FirstTimeStartedInfo/") + c.button)) << c.button;
        engine.Frame(kFrame);
        EXPECT_EQ(heard, (std::vector<std::string>{"tap", "swipe", c.screen})) << c.button;
        EXPECT_EQ(analytics.logged, (std::vector<std::string>{std::string("ButtonSelect item_id=") + c.itemId}));
    }
}

// Alpha climbs from 0 to 1 in half a second and falls back in the next. One frame changes it by
// about 0.033, so the tolerance of 0.08 allows for a shift of two frames.
TEST_F(CombatFooterTest, ThePulseRisesAndFallsOverHalfASecondEach) {
    const engine::Handle<ui::Image> border = ShowFirstTime().LearnMoveBorder;
    // The routine took its first step when it started.
    struct Point {
        float at;
        float alpha;
    };
    float now = 0.0f;
    // After the fall one frame stays at 0, then it rises again.
    for (const Point p : {Point{0.25f, 0.5f}, Point{0.5f, 1.0f}, Point{0.75f, 0.5f}, Point{1.0f, 0.0f},
                          Point{1.3f, 0.6f}}) {
        Step(p.at - now);
        now = p.at;
        EXPECT_NEAR(Alpha(border), p.alpha, 0.08f) << p.at;
        // The pulse may change the alpha alone; the red channel stays at full.
        EXPECT_FLOAT_EQ(border->color.r, 1.0f);
    }
    FirstTime().GetNode().SetActive(false);
    // Read after hiding, so it is the value the pulse stopped at, whatever that was, and it must
    // not move in the next 0.2 s.
    const float stopped = Alpha(border);
    Step(0.2f);
    EXPECT_FLOAT_EQ(Alpha(border), stopped) << "hiding the panel ends its pulse";
}

// The two factor scripts sit on the footer's own node. They fill their texts the first time the
// footer shows and after that wait for their own event.
TEST_F(CombatFooterTest, FactorTextsFillOnFirstShowingThenFollowOnlyTheirOwnEventInAtMostFiveCharacters) {
    auto* attack = footer->GetNode().GetComponent<CurrentAttackFactorScript>();
    auto* defense = footer->GetNode().GetComponent<CurrentDefenseFactorScript>();
    ASSERT_TRUE(attack && defense);
    EXPECT_EQ(attack->AttackFactorText->text(), pc->Attack.DisplayString(5, false))
        << "the load announced the factors before the footer came up";

    // Both values change without an event. Hiding and showing the footer must leave the old attack
    // text in place, and the large number also puts the limit of five characters to the test.
    pc->Attack = QMBigDecimal(BigDecimal(123456789.25));
    pc->Defense = QMBigDecimal(BigDecimal(42));
    footer->GetNode().SetActive(false);
    footer->GetNode().SetActive(true);
    EXPECT_NE(attack->AttackFactorText->text(), pc->Attack.DisplayString(5, false))
        << "showing the footer again waits for the next announcement";

    // Announcing the attack must not refresh the defense, which is why the defense text is still
    // not 42 until its own event comes.
    Asset<GameEvent>("AttackFactorUpdatedGameEvent").Raise();
    const std::string shown = attack->AttackFactorText->text();
    EXPECT_FALSE(shown.empty());
    EXPECT_LE(shown.size(), 5u) << shown;
    EXPECT_EQ(shown, pc->Attack.DisplayString(5, false));
    EXPECT_NE(defense->DefenseFactorText->text(), "42");

    Asset<GameEvent>("DefenseFactorUpdatedGameEvent").Raise();
    EXPECT_EQ(defense->DefenseFactorText->text(), "42");
}

// An announcement made while the footer is hidden is lost, and showing the footer doesn't make up
// for it. The new value of 777 appears once the event is raised again with the footer visible.
TEST_F(CombatFooterTest, AHiddenFooterIgnoresFactorAnnouncementsUntilItIsShownAgain) {
    auto* attack = footer->GetNode().GetComponent<CurrentAttackFactorScript>();
    ASSERT_TRUE(attack);
    const std::string before = attack->AttackFactorText->text();
    pc->Attack = QMBigDecimal(BigDecimal(777));
    footer->GetNode().SetActive(false);
    Asset<GameEvent>("AttackFactorUpdatedGameEvent").Raise();
    EXPECT_EQ(attack->AttackFactorText->text(), before) << "nobody listens while hidden";
    footer->GetNode().SetActive(true);
    Asset<GameEvent>("AttackFactorUpdatedGameEvent").Raise();
    EXPECT_EQ(attack->AttackFactorText->text(), "777");
}

}  // namespace
}  // namespace vr
