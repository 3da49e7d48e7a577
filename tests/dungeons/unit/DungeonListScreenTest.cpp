// The dungeon list's filters: which records each lists, in which order,
// under which headers; the empty note, a message link's filter, and the
// first visit's explanation that is shown at most once; selecting a row and
// starting the selected dungeon.

#include "dungeons/unit/DungeonFixture.h"

#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/ScreenLockScript.h"
#include "dungeons/records/Dungeonality.h"
#include "platform/ui/Image.h"
#include "app/navigation/SubMatrixScreen.h"
#include "common/AnalyticsManager.h"
#include "dungeons/screens/DungeonListScreen.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/cloud/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace vr::test {
namespace {

// Every logged event with its item-name parameter.
class FilterAnalytics : public cloud::Analytics {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    bool AnalyticsCollectionEnabled() const override { return true; }
    using cloud::Analytics::LogEvent;
    // Reduces an event to its name and one string. The item stays empty when no item-name
    // parameter is present, and std::get throws if that parameter holds something other than a
    // string.
    void LogEvent(std::string_view name, const std::vector<cloud::AnalyticsEventParameter>& parameters) override {
        std::string item;
        for (const auto& p : parameters) {
            if (p.Name == cloud::ParameterNames::ItemName) {
                item = std::get<std::string>(p.Value);
            }
        }
        events.emplace_back(std::string(name), item);
    }
    // Keeps the order of logging, so building the page and then choosing chains reads {"General",
    // "Chain"}.
    std::vector<std::string> Filters() const {
        std::vector<std::string> filters;
        for (const auto& [name, item] : events) {
            if (name == "DungeonFilter") {
                filters.push_back(item);
            }
        }
        return filters;
    }
    std::vector<std::pair<std::string, std::string>> events;
};

// Puts the list screen on top of the manager fixture. The page is built at the first Screen()
// call, so a test can set up the catalogue, records and mode beforehand and have the first build
// read them.
class DungeonListScreenTest : public DungeonFixture {
protected:
    DungeonListScreenTest() {
        AnalyticsManager::Connect(&analytics, nullptr);
        // Any mode but Questing that the lock cases below try puts the overlay over the list, so
        // the tests begin from Questing.
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(CombatMode::Questing);
    }
    // The recorder is destroyed before the base fixture clears the scene. Disconnecting first
    // keeps the static manager from holding a pointer to it during that teardown and into the next
    // test.
    ~DungeonListScreenTest() override { AnalyticsManager::Connect(nullptr, nullptr); }

    // Adds the dungeon if the catalogue lacks it, then sets the category on the summary in place.
    // It can therefore be called again to move a dungeon, and for "DG_A", which the base fixture
    // adds, it changes nothing but the category.
    void Catalogue(const std::string& id, DungeonCategory category) {
        if (!gateway.dungeons.count(id)) {
            AddDungeon(id);
        }
        for (const auto& row : *Asset<DungeonSimpleInfoListVariable>("SO_DungeonSimpleInfo").Values()) {
            if (row->DungeonIdKey == id) {
                row->cat = category;
            }
        }
    }
    // Serves chains and sets alike, as both have these three fields. "CH_One" gets the name key
    // "DGN_CH_One", which the header shows as "DGN/DGN_CH_One". The order of the ids is kept,
    // since the list follows it.
    template <class G>
    std::shared_ptr<G> Group(const std::string& id, std::vector<std::string> ids) {
        auto group = std::make_shared<G>();
        group->idKey = id;
        group->displayNameKey = "DGN_" + id;
        group->dungeonIds = std::move(ids);
        return group;
    }
    // Replaces the whole list of chains, so one call must name all that a test needs.
    void Chains(std::vector<std::shared_ptr<DungeonChain>> chains) {
        Asset<DungeonChainListVariable>("SO_DungeonChains")
            .SetValues(std::make_shared<std::vector<std::shared_ptr<DungeonChain>>>(std::move(chains)));
    }
    void Sets(std::vector<std::shared_ptr<DungeonSet>> sets) {
        Asset<DungeonSetListVariable>("SO_DungeonSets")
            .SetValues(std::make_shared<std::vector<std::shared_ptr<DungeonSet>>>(std::move(sets)));
    }

    // Builds the page once and returns the same screen afterwards. With a record present the build
    // itself lists General and logs it, so a test that counts later filter events has to clear
    // them first. It also sets subscreen_, which stays null until then.
    DungeonListScreen& Screen() {
        if (!screen_) {
            NavigationBuildOptions navigation;
            AddDungeonScreenMaker(navigation, binder, {});
            page_ = &engine.GetScene().CreateRoot("DungeonsPage");
            subscreen_ = &navigation.Makers[SubscreenName::DungeonsScreen](*page_);
            subscreen_->SubscreenName = SubscreenName::DungeonsScreen;
            screen_ = page_->FindDeep("Dungeons")->GetComponent<DungeonListScreen>();
        }
        return *screen_;
    }
    // What the list shows, top down: "Row <id>" and "Section <name> x/y".
    std::vector<std::string> Shown() {
        // The frame lets a rebuild settle before the children are read. On a first call the screen
        // is built only after this frame, so the rows come straight from the build.
        Frames(1);
        std::vector<std::string> shown;
        for (const auto& child : Screen().FilteredDungeonVert->Children()) {
            if (child->Name() == "Section") {
                const auto* info = child->Find("Info")->GetComponent<ui::LocalizedText>();
                std::string name, x, y;
                // Sorts the header's parameters by key: "name" and "x" have their own strings and
                // any other key lands in y. A name of Questing Dungeons with 3 and 3 becomes
                // "Section Questing Dungeons 3/3".
                for (const auto& [key, value] : info->Parameters()) {
                    (key == "name" ? name : key == "x" ? x : y) = value;
                }
                shown.push_back("Section " + name + " " + x + "/" + y);
            } else {
                shown.push_back(child->Name());
            }
        }
        return shown;
    }
    bool EmptyShown() { return Screen().EmptyListOverlay->activeSelf(); }
    // One flag per filter button in the screen's own order: the tests expect the first lit for
    // General and the second for chains.
    std::vector<bool> Highlights() {
        std::vector<bool> lit;
        for (const auto& button : Screen().FilterDungeonListButtons) {
            lit.push_back(button->HighlightImage->activeSelf());
        }
        return lit;
    }

    FilterAnalytics analytics;
    // The scene owns these three objects; they are null until Screen() has run.
    engine::Node* page_ = nullptr;
    SubMatrixScreen* subscreen_ = nullptr;
    DungeonListScreen* screen_ = nullptr;
};

// Unlocking C, S, B, A must list C, B, A, which tells the order of unlocking apart from that of
// the ids or the catalogue. The special dungeon counts on neither side of 3/3. DG_A is given no
// category here, so this also relies on the default one being listed as normal.
TEST_F(DungeonListScreenTest, GeneralListsTheNormalRecordsInThePartysOrderUnderTheQuestingHeader) {
    Catalogue("DG_B", DungeonCategory::Normal);
    Catalogue("DG_S", DungeonCategory::Special);
    Catalogue("DG_C", DungeonCategory::Normal);
    Unlock("DG_C");
    Unlock("DG_S");
    Unlock("DG_B");
    Unlock("DG_A");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Section Questing Dungeons 3/3", "Row DG_C", "Row DG_B", "Row DG_A"}));
    EXPECT_FALSE(EmptyShown());
    EXPECT_EQ(Screen().CurrentFilter(), DungeonListFilter::General);
    EXPECT_EQ(Highlights(), (std::vector<bool>{true, false, false}));
    // One entry although Screen() and Shown() were called several times: reading the list does not
    // rebuild it.
    EXPECT_EQ(analytics.Filters(), std::vector<std::string>{"General"});
}

// The chain names B, Z, A and the party holds B and A, unlocked in the opposite order. The rows
// must follow the chain, and the header reads 2/3 because Z is listed but not held.
TEST_F(DungeonListScreenTest, AChainListsItsRowsInItsOwnIdOrderNotTheOrderOfUnlocking) {
    Catalogue("DG_B", DungeonCategory::Chain);
    Catalogue("DG_A", DungeonCategory::Chain);
    Catalogue("DG_Z", DungeonCategory::Chain);
    Chains({Group<DungeonChain>("CH_Empty", {"DG_Z"}), Group<DungeonChain>("CH_One", {"DG_B", "DG_Z", "DG_A"})});
    // Moves DG_B out of the chain category after the chain was set up. It must still appear, which
    // shows that a chain's id list decides its rows and not the category of the dungeon.
    Catalogue("DG_B", DungeonCategory::Normal);
    Unlock("DG_A");
    Unlock("DG_B");
    Screen().OnChainsButtonSelected();
    // The chain without a party dungeon is left out; its header counts held over listed.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Section DGN/DGN_CH_One 2/3", "Row DG_B", "Row DG_A"}));
    ASSERT_EQ(Screen().FilteredChains().size(), 1u);
    EXPECT_EQ(Highlights(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(analytics.Filters(), (std::vector<std::string>{"General", "Chain"}));
}

// Two normal dungeons exist and none is held, so General keeps its header at 0/2 while the empty
// note shows. Among the sets, the one without a held dungeon is dropped and the other reads 1/2.
// With no chains at all there is not even a header.
TEST_F(DungeonListScreenTest, APartyOfSpecialDungeonsOnlyShowsTheEmptyGeneralListAndItsSets) {
    Catalogue("DG_A", DungeonCategory::Special);
    Catalogue("DG_N", DungeonCategory::Normal);
    Catalogue("DG_M", DungeonCategory::Normal);
    Sets({Group<DungeonSet>("SET_Other", {"DG_N"}), Group<DungeonSet>("SET_Held", {"DG_N", "DG_A"})});
    Unlock("DG_A");
    EXPECT_EQ(Shown(), std::vector<std::string>{"Section Questing Dungeons 0/2"});
    EXPECT_TRUE(EmptyShown());
    Screen().OnSpecialButtonSelected();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Section DGN/DGN_SET_Held 1/2", "Row DG_A"}));
    EXPECT_FALSE(EmptyShown());
    Screen().OnChainsButtonSelected();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_TRUE(EmptyShown()) << "no chain holds a party dungeon";
}

// The row's count line reads "once" for one completion rather than "1 times".
TEST_F(DungeonListScreenTest, TheRowCountsCompletionsWithASingularForOne) {
    struct Case {
        int completed;
        const char* term;
    };
    // Zero takes the same term as three; one alone has its own. Each count doubles as the id, so
    // the rows are DG_0, DG_1 and DG_3.
    const Case cases[] = {{0, "DGN/DGN_RowCompleted"}, {1, "DGN/DGN_RowCompletedOnce"}, {3, "DGN/DGN_RowCompleted"}};
    for (const Case& c : cases) {
        const std::string id = "DG_" + std::to_string(c.completed);
        Catalogue(id, DungeonCategory::Normal);
        // Written before the page is first built, so the rows read the final counts.
        Unlock(id)->TimesCompleted = c.completed;
    }
    Frames(1);
    for (const Case& c : cases) {
        const engine::Node* row = Screen().FilteredDungeonVert->Find("Row DG_" + std::to_string(c.completed));
        ASSERT_NE(row, nullptr) << c.completed;
        const auto* state = row->Find("State")->GetComponent<ui::LocalizedText>();
        EXPECT_EQ(state->Term(), c.term) << c.completed;
    }
}

// The page is built and a filter is chosen, yet without records there is no header, no row and no
// filter event, and the lock note stands instead.
TEST_F(DungeonListScreenTest, WithoutAnyRecordNothingIsBuiltOrLogged) {
    Screen().OnChainsButtonSelected();
    EXPECT_EQ(Shown(), std::vector<std::string>{});
    EXPECT_TRUE(analytics.Filters().empty());
    EXPECT_TRUE(Screen().LockedNote->activeSelf());
}

// Leaves the list on Special, then turns the page off and on. The third event shows that enabling
// goes back to General and lists afresh rather than keeping the last filter.
TEST_F(DungeonListScreenTest, EachEnableRebuildsTheGeneralList) {
    Catalogue("DG_A", DungeonCategory::Normal);
    Unlock("DG_A");
    Screen().OnSpecialButtonSelected();
    page_->SetActive(false);
    page_->SetActive(true);
    EXPECT_EQ(Screen().CurrentFilter(), DungeonListFilter::General);
    EXPECT_EQ(analytics.Filters(), (std::vector<std::string>{"General", "Special", "General"}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Section Questing Dungeons 1/1", "Row DG_A"}));
}

// One link case: from is the filter chosen before the link arrives and to the one expected after
// it. Equal values mean that the category does not move the filter.
struct NavCase {
    const char* name;
    DungeonCategory category;
    DungeonListFilter from;
    DungeonListFilter to;
};

class NavToDungeonTest : public DungeonListScreenTest, public ::testing::WithParamInterface<NavCase> {};

// The events of the build and of the starting filter are cleared, so exactly one may follow from
// the link. This holds for the cases that keep their filter too: the link lists again and logs it
// even when nothing changes.
TEST_P(NavToDungeonTest, ALinkChoosesTheFilterOfTheDungeonsCategory) {
    const NavCase& c = GetParam();
    Catalogue("DG_A", c.category);
    Unlock("DG_A");
    Screen().OnFilterButtonSelected(c.from);
    analytics.events.clear();
    Asset<GameEventOfT<std::string>>("SE_RequestNavToItemInList").Raise("DG_A");
    EXPECT_EQ(Screen().CurrentFilter(), c.to);
    EXPECT_EQ(analytics.Filters(), std::vector<std::string>{DungeonListFilterName(c.to)});
}

// Normal and Special begin on a different filter so that a change is visible. Chain and event
// dungeons begin on one that differs from General, so falling back to the default would be
// noticed. The last argument turns the name field into the test's suffix, so names must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Categories, NavToDungeonTest,
    ::testing::Values(NavCase{"Normal", DungeonCategory::Normal, DungeonListFilter::Chain, DungeonListFilter::General},
                      NavCase{"Special", DungeonCategory::Special, DungeonListFilter::General,
                              DungeonListFilter::Special},
                      NavCase{"ChainKeeps", DungeonCategory::Chain, DungeonListFilter::Special,
                              DungeonListFilter::Special},
                      NavCase{"EventKeeps", DungeonCategory::Event, DungeonListFilter::Chain,
                              DungeonListFilter::Chain}),
    [](const auto& info) { return std::string(info.param.name); });

// Tries two reasons to ignore a link, one after the other. The list stands on chains because a
// link that got through to DG_A would move it to General.
TEST_F(DungeonListScreenTest, ALinkToADungeonThePartyLacksOrWhileTheListIsHiddenIsIgnored) {
    Unlock("DG_A");
    Screen().OnChainsButtonSelected();
    analytics.events.clear();
    auto& nav = Asset<GameEventOfT<std::string>>("SE_RequestNavToItemInList");
    nav.Raise("DG_Missing");
    EXPECT_EQ(Screen().CurrentFilter(), DungeonListFilter::Chain);
    // A begun run hides the list. DG_A is a dungeon the party holds, so the hidden list is what is
    // left to explain why the second link does nothing.
    Started("DG_A");
    Frames(1);
    ASSERT_FALSE(Screen().List->activeSelf());
    nav.Raise("DG_A");
    EXPECT_EQ(Screen().CurrentFilter(), DungeonListFilter::Chain);
    EXPECT_TRUE(analytics.Filters().empty());
}

TEST_F(DungeonListScreenTest, TheFirstVisitExplainsThePageOnceAndRecordsTheStep) {
    Unlock("DG_A");
    Heard<IModalView*, bool> modals{Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack")};
    auto& shown = Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated");
    // Called for its effect: it builds the page and sets subscreen_, which would still be null in
    // the raise below.
    Screen();
    shown.Raise(subscreen_);
    ASSERT_EQ(modals.raises.size(), 1u);
    EXPECT_TRUE(party->tutorialStatus.VisitedDungeonScreen());
    // The same visit again must add neither a second modal nor a second completed step.
    shown.Raise(subscreen_);
    EXPECT_EQ(modals.raises.size(), 1u);
    EXPECT_EQ(party->tutorialStatus.completedSteps.size(), 1u);
}

// One flight counts as an attempt, so the player needs no explanation, but the step is still
// recorded. The null raise in between checks that an update with no screen does not pass for a
// visit.
TEST_F(DungeonListScreenTest, AVisitAfterADungeonWasAttemptedRecordsTheStepWithoutTheModal) {
    Unlock("DG_A")->TimesFled = 1;
    Heard<IModalView*, bool> modals{Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack")};
    auto& shown = Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated");
    Screen();
    shown.Raise(nullptr);
    EXPECT_FALSE(party->tutorialStatus.VisitedDungeonScreen()) << "no screen in front";
    shown.Raise(subscreen_);
    EXPECT_TRUE(modals.raises.empty());
    EXPECT_TRUE(party->tutorialStatus.VisitedDungeonScreen());
}

// Neither the modal nor the step may happen here. If the step were recorded, the explanation would
// be lost for the visit after the first dungeon is gained.
TEST_F(DungeonListScreenTest, AVisitWithoutAnyDungeonKeepsTheExplanationForLater) {
    Heard<IModalView*, bool> modals{Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack")};
    Screen();
    Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated").Raise(subscreen_);
    EXPECT_TRUE(modals.raises.empty());
    EXPECT_FALSE(party->tutorialStatus.VisitedDungeonScreen());
}

// Selecting a row and starting the selected dungeon.
class DungeonSelectionTest : public DungeonListScreenTest {
protected:
    ui::Button& Start() { return *Screen().StartDungeonButton.Get(); }
    // Presses the row's own button, so the tap takes the same path as a player's. The row must be
    // in the list as it stands, since the lookup is not checked.
    void TapRow(const std::string& id) {
        Screen().FilteredDungeonVert->Find("Row " + id)->GetComponent<ui::Button>()->Press();
    }
    std::vector<std::string> Lit() {
        Frames(1);
        std::vector<std::string> lit;
        for (const auto& child : Screen().FilteredDungeonVert->Children()) {
            // Section headers are children of the list too and may have no such node, hence the
            // null check.
            const engine::Node* highlight = child->Find("ActiveHighlightImage");
            if (highlight && highlight->activeSelf()) {
                lit.push_back(child->Name());
            }
        }
        return lit;
    }
};

// Taps B and then A, so the second tap has to put out the first highlight as well as light its
// own. Before a tap the start button must be disabled.
TEST_F(DungeonSelectionTest, ATappedRowIsTheOnlyOneHighlightedAndEnablesTheStartButton) {
    Catalogue("DG_B", DungeonCategory::Normal);
    Unlock("DG_A");
    Unlock("DG_B");
    Frames(1);
    EXPECT_FALSE(Start().interactable());
    EXPECT_TRUE(Lit().empty());
    TapRow("DG_B");
    EXPECT_EQ(Lit(), std::vector<std::string>{"Row DG_B"});
    EXPECT_TRUE(Start().interactable());
    ASSERT_TRUE(Screen().SelectedDungeon);
    EXPECT_EQ(Screen().SelectedDungeon->DungeonIdKey, "DG_B");
    TapRow("DG_A");
    EXPECT_EQ(Lit(), std::vector<std::string>{"Row DG_A"});
}

TEST_F(DungeonSelectionTest, StartAsksForTheSelectedDungeonAfterTheTapSound) {
    Catalogue("DG_B", DungeonCategory::Normal);
    Unlock("DG_A");
    Unlock("DG_B");
    Frames(1);
    auto& tap = Asset<GameEvent>("SE_RequestPlayButtonTap");
    auto& request = Asset<GameEventOfPartyDungeonInfo>("SE_RequestStartDungeon");
    Heard<> taps{tap};
    Heard<std::shared_ptr<PartyDungeonInfo>> requests{request};
    // Pressed with nothing selected, which must not raise a request.
    Start().Press();
    EXPECT_TRUE(requests.raises.empty());
    TapRow("DG_A");
    // Counted after the row tap, so a sound played by the row itself is not taken for the start
    // button's.
    const std::size_t tapsBefore = taps.raises.size();
    Screen().OnStartDungeonSelected();
    EXPECT_EQ(taps.raises.size(), tapsBefore + 1);
    ASSERT_EQ(requests.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(requests.raises[0])->DungeonIdKey, "DG_A");
}

// Choosing chains and then General replaces the rows. The selection belongs to the screen and
// survives, so the start button stays enabled, while the highlight belongs to a row and is not
// restored on the new one.
TEST_F(DungeonSelectionTest, TheSelectionOutlivesARebuildWhileNewRowsStayPlain) {
    Unlock("DG_A");
    Frames(1);
    TapRow("DG_A");
    Screen().OnChainsButtonSelected();
    Screen().OnGeneralButtonSelected();
    EXPECT_TRUE(Lit().empty());
    ASSERT_TRUE(Screen().SelectedDungeon);
    EXPECT_EQ(Screen().SelectedDungeon->DungeonIdKey, "DG_A");
    EXPECT_TRUE(Start().interactable());
}

// The tap must open one modal and go no further: no selection event, no selected dungeon, no
// highlight and no enabled start button.
TEST_F(DungeonSelectionTest, ARowWithRewardsWaitingOpensTheRewardsInsteadOfSelecting) {
    Catalogue("DG_B", DungeonCategory::Normal);
    Unlock("DG_A");
    Unlock("DG_B")->PendingRewards.push_back(std::make_shared<RewardHistoryItem>());
    Frames(1);
    Heard<IModalView*, SubscreenName, bool> modals{
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack")};
    Heard<std::shared_ptr<PartyDungeonInfo>> selections{Asset<GameEventOfPartyDungeonInfo>("SE_SelectDungeon")};
    TapRow("DG_B");
    EXPECT_EQ(modals.raises.size(), 1u);
    EXPECT_TRUE(selections.raises.empty());
    EXPECT_FALSE(Screen().SelectedDungeon);
    EXPECT_FALSE(Start().interactable());
    EXPECT_TRUE(Lit().empty());
}

TEST_F(DungeonSelectionTest, WhileTheListIsHiddenASelectionIsNotHeard) {
    Unlock("DG_A");
    Started("DG_A");
    Frames(1);
    // The page is first built here, with the run already under way, so it must come up with its
    // list hidden.
    ASSERT_FALSE(Screen().List->activeSelf());
    // Raised directly, since a hidden list gives no row to tap. The record is one the party holds,
    // so the event itself is valid.
    Asset<GameEventOfPartyDungeonInfo>("SE_SelectDungeon").Raise(Records().Find("DG_A"));
    EXPECT_FALSE(Screen().SelectedDungeon);
}

// The lock overlay's text and its GO button's destination follow the combat mode.
struct LockCase {
    CombatMode mode;
    const char* desc;
    SubscreenName target;
};

class DungeonLockTest : public DungeonListScreenTest, public ::testing::WithParamInterface<LockCase> {};

// DG_A is unlocked first so that the lock can come from the mode alone and not from a missing
// dungeon. The mode is set before Refresh, which has to read it.
TEST_P(DungeonLockTest, TheLockReadsTheModesTextAndGoLeadsToItsScreen) {
    Unlock("DG_A");
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(GetParam().mode);
    Screen().Refresh();
    Frames(1);
    ASSERT_TRUE(Screen().LockedNote->activeSelf());
    EXPECT_FALSE(Screen().List->activeSelf());
    ScreenLockScript* lock = Screen().ScreenLockedOverlay.Get();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->LockedDescLocalize->Term(), GetParam().desc);
    EXPECT_EQ(lock->LockedButtonLocalize->Term(), "GO");
    Heard<SubscreenName> navigations{Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName")};
    // The recorder is attached before the press, as it hears just what is raised after it.
    lock->GoButton->Press();
    ASSERT_EQ(navigations.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(navigations.raises[0]), GetParam().target);
}

// No name function is given, so the cases are numbered from 0. Questing is tested on its own
// below, because there the lock depends on the records.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, DungeonLockTest,
    ::testing::Values(LockCase{CombatMode::NonCombat, "CharacterSetupInProgressDesc", SubscreenName::CharacterScreen},
                      LockCase{CombatMode::Tower, "TWR/TWR_TowerInProgressDesc", SubscreenName::TowerScreen},
                      LockCase{CombatMode::EventVaultreach, "EVT/EVT_EventDungeonInProgress",
                               SubscreenName::EventsScreen}));

// Checks both directions: locked without a record, then open after an unlock and a Refresh. The
// overlay's target is read from its field here instead of by pressing the button.
TEST_F(DungeonListScreenTest, QuestingWithoutADungeonLocksThePageAndLeadsToTheQuests) {
    Screen().Refresh();
    Frames(1);
    ASSERT_TRUE(Screen().LockedNote->activeSelf());
    EXPECT_EQ(Screen().ScreenLockedOverlay->LockedDescLocalize->Term(), "DungeonsLockedDesc");
    EXPECT_EQ(Screen().ScreenLockedOverlay->NavToScreenName, SubscreenName::QuestsScreen);
    Unlock("DG_A");
    Screen().Refresh();
    Frames(1);
    EXPECT_FALSE(Screen().LockedNote->activeSelf());
    EXPECT_TRUE(Screen().List->activeSelf());
}

// The name key is built from the id, so "DY_RatBane" is expected on the row as "DGN/DY_RatBane".
std::shared_ptr<Dungeonality> Trait(const std::string& key) {
    auto trait = std::make_shared<Dungeonality>();
    trait->IdKey = key;
    trait->DisplayNameKey = "DGN/" + key;
    return trait;
}

TEST_F(DungeonListScreenTest, ARowShowsALineForEachTraitOfItsDungeon) {
    Catalogue("DG_B", DungeonCategory::Normal);
    // Both dungeons get the first trait and DG_B alone the second, so the second line must be
    // hidden on one row and shown on the other. The summaries are changed before the page is
    // built.
    for (const auto& row : *Asset<DungeonSimpleInfoListVariable>("SO_DungeonSimpleInfo").Values()) {
        row->Dungeonality1 = Trait("DY_RatBane");
        if (row->DungeonIdKey == "DG_B") {
            row->Dungeonality2 = Trait("DY_HolyGround");
        }
    }
    Unlock("DG_A");
    Unlock("DG_B");
    Frames(1);
    engine::Node* a = Screen().FilteredDungeonVert->Find("Row DG_A");
    engine::Node* b = Screen().FilteredDungeonVert->Find("Row DG_B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Find("Dungeonality1")->GetComponent<ui::LocalizedText>()->Term(), "DGN/DY_RatBane");
    EXPECT_TRUE(a->Find("Dungeonality1")->activeSelf());
    EXPECT_FALSE(a->Find("Dungeonality2")->activeSelf());
    EXPECT_EQ(b->Find("Dungeonality2")->GetComponent<ui::LocalizedText>()->Term(), "DGN/DY_HolyGround");
    EXPECT_TRUE(b->Find("Dungeonality2")->activeSelf());
}

TEST_F(DungeonListScreenTest, ARowWithRewardsWaitingShowsTheirPictureInPlaceOfItsIcon) {
    Catalogue("DG_B", DungeonCategory::Normal);
    Unlock("DG_A");
    Unlock("DG_B")->PendingRewards.push_back(std::make_shared<RewardHistoryItem>());
    Frames(1);
    engine::Node* waiting = Screen().FilteredDungeonVert->Find("Row DG_B")->Find("DungeonIcon");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->activeSelf());
    // Compares with the widget's own sprite setting rather than a fixed address, so changing the
    // picture does not break the test.
    EXPECT_EQ(waiting->GetComponent<ui::Image>()->sprite().address,
              Screen().FilteredDungeonVert->Find("Row DG_B")->GetComponent<DungeonInfoWidget>()->PendingRewardsSprite);
    // Without a picture loaded the plain row shows no blank icon.
    EXPECT_FALSE(Screen().FilteredDungeonVert->Find("Row DG_A")->Find("DungeonIcon")->activeSelf());
}

// Looks at the three arguments of the raise: the modal, the screen it stands over and a flag that
// must be true.
TEST_F(DungeonSelectionTest, ARowsWaitingRewardsAreStackedOverThePageAsACompletion) {
    Unlock("DG_A")->PendingRewards.push_back(std::make_shared<RewardHistoryItem>());
    Frames(1);
    Heard<IModalView*, SubscreenName, bool> modals{
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack")};
    TapRow("DG_A");
    ASSERT_EQ(modals.raises.size(), 1u);
    EXPECT_EQ(std::get<1>(modals.raises[0]), SubscreenName::DungeonsScreen);
    EXPECT_TRUE(std::get<2>(modals.raises[0]));
    // Gives null when another kind of modal was raised, which the assertion below catches before
    // the header is read.
    auto* modal = dynamic_cast<DungeonRewardsModal*>(std::get<0>(modals.raises[0]));
    ASSERT_NE(modal, nullptr);
    ASSERT_TRUE(modal->Header);
    EXPECT_EQ(modal->Header->Term(), "DGN/DGN_Complete");
}

// The list scrolls between the filters above it and the start button below; a list standing over the filters
// hides their labels under its section header.
TEST_F(DungeonSelectionTest, TheListStandsBetweenTheFiltersAndTheStartButton) {
    Unlock("DG_A");
    Screen();
    // Reuses the page's rectangle or adds one when there is none. Anchors in one corner with a
    // fixed size of 540 by 760 give the layout known bounds to work in.
    auto& page = page_->GetComponent<ui::RectTransform>() ? *page_->GetComponent<ui::RectTransform>()
                                                          : page_->AddComponent<ui::RectTransform>();
    page.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
    page.SetSizeDelta({540.0f, 760.0f});
    Frames(1);
    // The rows' container sits inside the scrolling area, so its parent is the one to measure.
    const engine::Node& list = *Screen().FilteredDungeonVert->Parent();
    const ui::RectF scroller = list.GetComponent<ui::RectTransform>()->WorldRect();
    const ui::RectF filters = page_->FindDeep("Filters")->GetComponent<ui::RectTransform>()->WorldRect();
    const ui::RectF start = Start().GetNode().GetComponent<ui::RectTransform>()->WorldRect();
    // The y axis points up: y is a lower edge and y + h an upper one. If the filters began at 700,
    // the list could reach 700 at most.
    EXPECT_LE(scroller.y + scroller.h, filters.y) << "the list's top reaches into the filters";
    EXPECT_GE(scroller.y, start.y + start.h) << "the list's bottom reaches into the start button";
    // A list squeezed to no height could meet both limits above, so the height is checked as well.
    EXPECT_GT(scroller.h, 0.0f);
}

}  // namespace
}  // namespace vr::test
