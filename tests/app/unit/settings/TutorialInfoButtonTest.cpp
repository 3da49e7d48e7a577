/*
 * Checks which modal a press of the info button stacks for each category, and that a press also
 * asks for the button tap. The fixture builds one button, hands it three modal templates and
 * listens to the two events that a press raises. The listeners write into shown, stackedFlags and
 * taps, and the tests read these straight after calling OnInfoButtonSelected, with no frames run
 * in between.
 */
#include "app/TutorialInfoButtonScript.h"
#include "app/AppAssetAliases.h"
#include "app/ShellModalTemplates.h"
#include "platform/ui/LocalizedText.h"
#include "app/unit/ShellFixture.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// A button with the shell's information modal and stand-ins for the quest
// branch and dungeon settings modals; records what it stacks.
class TutorialInfoButtonTest : public ShellFixture {
protected:
    TutorialInfoButtonTest() {
        AddAppAssetAliases(aliases);
        engine::Node& node = engine.GetScene().CreateRoot("InfoButton");
        button = &node.AddComponent<TutorialInfoButtonScript>();
        button->Bind(binder);
        button->ModalPrefab = MakeInfoModalTemplate(engine.GetScene(), binder, nullptr);
        button->questBranchViewPrefab = StandIn("QuestBranchModalView");
        button->DungeonSettingsModalPrefab = StandIn("DungeonSettingsModal");
        stackedResponses.AddListener([this](IModalView* modal, bool stacked) {
            shown.push_back(modal);
            stackedFlags.push_back(stacked);
        });
        tapResponses.AddListener([this] { ++taps; });
        // The button does not exist yet when the members are initialised, so this listener starts
        // with a null event and gets the real one here, after Bind.
        stackedListener.GameEvent = button->SE_AddModalToStack;
        button->SE_AddModalToStack->RegisterListener(stackedListener);
        Asset<GameEvent>("SE_RequestPlayButtonTap").RegisterListener(tapListener);
    }
    ~TutorialInfoButtonTest() override {
        // The listeners are members of this fixture, so they leave their events while both they
        // and the button still exist.
        button->SE_AddModalToStack->UnregisterListener(stackedListener);
        Asset<GameEvent>("SE_RequestPlayButtonTap").UnregisterListener(tapListener);
    }

    ModalTemplate<IModalView> StandIn(const std::string& name) {
        // The builder keeps this fixture's pointer and uses its binder, so the template must not
        // be built from after the fixture is gone.
        return {engine.GetScene(), name, [this](engine::Node& root) -> IModalView& {
                    return BuildModalFrame<TestModal>(root, binder);
                }};
    }

    TutorialInfoButtonScript* button = nullptr;
    std::vector<IModalView*> shown;
    std::vector<bool> stackedFlags;
    int taps = 0;
    ResponseList<IModalView*, bool> stackedResponses;
    BasicGameEventListener<IModalView*, bool> stackedListener{nullptr, stackedResponses};
    ResponseList<> tapResponses;
    BasicGameEventListener<> tapListener{&Asset<GameEvent>("SE_RequestPlayButtonTap"), tapResponses};
};

TEST_F(TutorialInfoButtonTest, EachCategoryStacksItsOwnModalWithATap) {
    struct Case {
        InfoCategory category;
        const char* root;
        const char* header;  // of the information modal; none for the other two
        const char* body;
    };
    const Case cases[] = {
        {InfoCategory::QuestScreen, "QuestBranchModalView (Clone)", nullptr, nullptr},
        {InfoCategory::DungeonScreen, "DungeonSettingsModal (Clone)", nullptr, nullptr},
        {InfoCategory::MovesScreen, "InfoModal (Clone)", "PageTitleMoves", "TUT/TUT_InfoMovesScreen"},
        {InfoCategory::AchievementsScreen, "InfoModal (Clone)", "TUT/TUT_InfoHdrAchievements",
         "TUT/TUT_InfoAchievements"},
        {InfoCategory::HistoryScreen, "InfoModal (Clone)", "InfoHeader", "InfoBody"},
        {InfoCategory::NotSet, "InfoModal (Clone)", "InfoHeader", "InfoBody"},
    };
    int expectedTaps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // Cleared on each pass so that a size of one counts this press alone; taps runs on and is
        // compared with a running total instead.
        shown.clear();
        stackedFlags.clear();
        button->InfoCategory = c.category;
        button->OnInfoButtonSelected();
        EXPECT_EQ(taps, ++expectedTaps);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(stackedFlags[0]);
        EXPECT_EQ(shown[0]->GetNode().Name(), c.root);
        auto* info = dynamic_cast<InfoModal*>(shown[0]);
        // Checks both directions: a case with a header must give an InfoModal, and one without
        // must not. As an ASSERT it also keeps a null header from reaching the comparisons below.
        ASSERT_EQ(info != nullptr, c.header != nullptr);
        if (info) {
            EXPECT_EQ(info->InfoCategory, c.category);
            EXPECT_EQ(info->HeaderLocalize->Term(), c.header);
            EXPECT_EQ(info->BodyLocalize->Term(), c.body);
        }
    }
}

TEST_F(TutorialInfoButtonTest, WithoutAModalTemplateNothingIsStacked) {
    // An empty template stacks nothing, yet the tap is still counted: it does not depend on a
    // modal being shown.
    button->DungeonSettingsModalPrefab = ModalTemplate<IModalView>();
    button->InfoCategory = InfoCategory::DungeonScreen;
    button->OnInfoButtonSelected();
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace vr::test
