// The hunt page's views built as the game builds them, over the hunt
// manager and the packaged English terms: the collectible popup, the
// collection's buttons and filters, and the hunt button's status.

#include "../unit/HuntFixture.h"
#include "app/AppAssetAliases.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "framework/SubscreenName.h"
#include "hunts/screens/CollectibleViews.h"
#include "hunts/screens/HuntButtonController.h"
#include "app/navigation/StandardHeaderScript.h"
#include "hunts/screens/HuntOverlay.h"
#include "loot/DropRestrictionHelpers.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/ScreenTerms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace vr::test {
namespace {

// Drives the hunt page's views without a window: a test fills the catalogue through the fixture,
// builds a popup, page or button on a shared canvas, raises events or presses buttons, and reads
// back label parameters, active nodes and row names. Param returns the value a label was given,
// with separate markers for a missing label and a parameter never set, so an empty string means
// that the view wrote an empty one. Several views redraw only when a frame passes, so the place of
// each driver.Frames call is part of what is tested. Localised values are compared with the same
// package the views read.
std::string Param(const ui::LocalizedText* text, const std::string& name) {
    if (!text) {
        return "<no text>";
    }
    for (const auto& [key, value] : text->Parameters()) {
        if (key == name) {
            return value;
        }
    }
    return "<unset>";
}

// Translates through the global package in whatever language is current, so the result is English
// only while English is selected.
std::string English(const std::string& term) {
    return localisation::Localization::Global().GetTranslation(term);
}

class HuntViewsTest : public HuntFixture {
protected:
    // The three members in the initialiser list are built in their declaration order, the ui
    // system first because the terms and the driver are given it. The modal listener starts last,
    // once the canvas and the popup template exist.
    HuntViewsTest() : ui(engine), terms(ui), driver(engine, ui) {
        AddAppAssetAliases(aliases);
        canvas = &engine.GetScene().CreateRoot("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        popup = MakeCollectiblePopupTemplate(engine.GetScene(), binder);
        pushed.emplace(&Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    }
    // The listener and the scene's nodes go here, while the ui system is still alive: members are
    // destroyed only after this body has ended.
    ~HuntViewsTest() override {
        pushed.reset();
        engine.GetScene().Clear();
    }

    // Fills the popup before RenderContents, since the contents are drawn from what was set by
    // then, and runs one frame so that deferred work is done when the caller looks. The popup
    // stays in the scene, so a test can hold several at once.
    CollectiblePopupScript& Open(const std::function<void(CollectiblePopupScript&)>& fill) {
        CollectiblePopupScript* made = popup.Instantiate();
        EXPECT_NE(made, nullptr);
        fill(*made);
        made->RenderContents(canvas);
        driver.Frames(1);
        return *made;
    }
    // Reads the node's own switch and not that of its parents; a null handle counts as hidden.
    static bool Shown(const engine::Handle<engine::Node>& node) { return node && node->activeSelf(); }

    // The hunt page as the navigation builds it.
    HuntOverlay& Page() {
        NavigationBuildOptions options;
        AddHuntScreenMaker(options, binder);
        engine::Node& page = canvas->AddChild("HuntScreen");
        page.AddComponent<ui::RectTransform>().Stretch();
        // The maker works on an inactive page, which is switched on only after the maker has
        // returned, so the overlay becomes active with its parts in place.
        page.SetActive(false);
        HuntOverlay& overlay = static_cast<HuntOverlay&>(options.Makers.at(SubscreenName::HuntScreen)(page));
        page.SetActive(true);
        return overlay;
    }
    // Lists the visible rows in their order on screen. Destruction is deferred, so after a change
    // of filter the old rows are still children for a while; leaving out those marked for
    // destruction lets a test read the new list without running a frame.
    std::vector<std::string> Rows(const CollectionWidget& collection) const {
        std::vector<std::string> rows;
        for (const auto& row : collection.CollectionVert->Children()) {
            if (!row->IsDestroyPending() && row->activeSelf()) {
                rows.push_back(row->Name());
            }
        }
        return rows;
    }

    ui::UiSystem ui;
    vr::testing::ScreenTerms terms;
    ui::UiDriver driver;
    engine::Node* canvas = nullptr;
    ModalTemplate<CollectiblePopupScript> popup;
    // Optional so that the destructor can end the listening before it clears the scene.
    std::optional<Heard<IModalView*, bool>> pushed;
};

// The display name is fetched once per collectible: the popup raises a request, shows the general
// restriction text meanwhile, and stores the answer on the shared definition, where the next popup
// finds it.
TEST_F(HuntViewsTest, APopupAsksForTheDungeonOfABoundCollectibleOnceAndLaterPopupsNameItAtOnce) {
    const auto fang =
        AddCollectible("COL_Fang", DropRestriction::SpecificDungeon, WeightRating::Base, {}, "DG_Crypt");
    auto& request = Asset<GameEventString>("SE_RequestDungeonDisplayName");
    auto& response = Asset<GameEventString>("SE_RequestDungeonDisplayNameResponse");
    Heard<std::string> asked(&request);
    auto counter = std::make_shared<InstancedCollectible>();
    counter->KeyId = fang->keyId;
    counter->Collectible = fang;
    counter->QuantityFound = 2;

    CollectiblePopupScript& first = Open([&](CollectiblePopupScript& p) { p.SetCollectible(counter); });
    EXPECT_EQ(asked.count, 1);
    const std::string where = DropRestrictionHelpers::LocalizedString(DropRestriction::SpecificDungeon);
    EXPECT_EQ(Param(first.FoundInParams.Get(), "Loc"), where);
    // The answer is a bare term without a dungeon id. The collectible is bound to DG_Crypt and
    // still takes the Cellar's name, so a popup accepts whatever answer arrives while it listens.
    // That is why the listening has to end after the first one.
    response.Raise("DGN/DGN_Cellar");
    EXPECT_EQ(Param(first.FoundInParams.Get(), "Loc"), "Found in " + English("DGN/DGN_Cellar"));
    EXPECT_EQ(fang->RestrictionDisplayNameKey, "DGN/DGN_Cellar");
    EXPECT_EQ(Param(first.FoundNumParams.Get(), "Num"), "2");
    driver.Frames(1);
    // The listener left with the frame: a later answer is not the first popup's.
    response.Raise("DGN/DGN_Spire");
    EXPECT_EQ(fang->RestrictionDisplayNameKey, "DGN/DGN_Cellar");

    // The stored term makes a second request needless, so the count stays at 1 and the name is
    // there without any answer being raised.
    CollectiblePopupScript& second = Open([&](CollectiblePopupScript& p) { p.SetCollectible(counter); });
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(Param(second.FoundInParams.Get(), "Loc"), "Found in " + English("DGN/DGN_Cellar"));
}

TEST_F(HuntViewsTest, APopupShowsOnlyTheAreasItsCollectibleHas) {
    auto feather = AddCollectible("COL_Feather", DropRestriction::Quests);
    // The Element row pays 10 at 5 finds, which gives the line x = 5 and name = "10 Element"; the
    // Upgrade row at 9 finds still gets a line of its own.
    feather->rewards = {{CollectibleRewardType::Element, "COL_Feather_E5", 5, 10},
                        {CollectibleRewardType::Upgrade, "COL_Feather_U9", 9, 0}};
    const auto rock = AddCollectible("Rock", DropRestriction::DoesntDrop);
    auto prize = std::make_shared<MotivationCollectible>();
    prize->keyId = "MC_Glory";
    prize->displayNameKey = "MOT/MOT_Glory";
    prize->Motivation = Motivation::Glory;
    auto won = std::make_shared<InstancedMotivationCollectible>();
    won->KeyId = prize->keyId;
    won->Collectible = prize;
    won->QuantityFound = 3;

    // SetDefinition gives the popup a catalogue entry with no reward to redeem, so the collect
    // area stays hidden.
    CollectiblePopupScript& withRewards = Open([&](CollectiblePopupScript& p) { p.SetDefinition(feather); });
    EXPECT_TRUE(Shown(withRewards.RewardsRect));
    EXPECT_TRUE(Shown(withRewards.RewardInfoRect));
    ASSERT_EQ(withRewards.RewardsVert->Children().size(), 2u);
    const auto* line = withRewards.RewardsVert->Children()[0]->GetComponent<ThresholdRewardInfo>();
    EXPECT_EQ(Param(line->RewardParams.Get(), "x"), "5");
    EXPECT_EQ(Param(line->RewardParams.Get(), "name"), "10 " + English("Element"));
    // An upgrade pays nothing here: its line names no payment.
    const auto* upgrade = withRewards.RewardsVert->Children()[1]->GetComponent<ThresholdRewardInfo>();
    EXPECT_EQ(Param(upgrade->RewardParams.Get(), "name"), "");
    EXPECT_FALSE(Shown(withRewards.CollectRect));
    EXPECT_EQ(Param(withRewards.FoundInParams.Get(), "Loc"), English("DropResQuests"));

    // A collectible that never drops still has its source line; what it lacks is the two reward
    // areas.
    CollectiblePopupScript& none = Open([&](CollectiblePopupScript& p) { p.SetDefinition(rock); });
    EXPECT_FALSE(Shown(none.RewardsRect));
    EXPECT_FALSE(Shown(none.RewardInfoRect));
    EXPECT_TRUE(Shown(none.FoundInLine));

    CollectiblePopupScript& special = Open([&](CollectiblePopupScript& p) { p.SetPrize(won); });
    EXPECT_FALSE(Shown(special.FoundInLine));
    EXPECT_FALSE(Shown(special.RewardsRect));
    EXPECT_EQ(special.TitleLocalize->Term(), "MOT/MOT_Glory");
    EXPECT_EQ(Param(special.FoundNumParams.Get(), "Num"), "3");

    // With nothing set at all, rendering must still go through and leave the source line hidden.
    CollectiblePopupScript& empty = Open([](CollectiblePopupScript&) {});
    EXPECT_FALSE(Shown(empty.FoundInLine));
}

TEST_F(HuntViewsTest, APopupOfAWaitingRewardCollectsItAndLeavesOnlyWhenThatRewardIsCollected) {
    const auto feather = AddCollectible("COL_Feather", DropRestriction::Quests);
    auto reward = Find(feather);
    auto& collect = Asset<GameEventOfIReward>("SE_CollectIReward");
    auto& collected = Asset<GameEventOfIReward>("SE_IRewardCollected");
    Heard<std::shared_ptr<IReward>> asked(&collect);
    Heard<> closed(&Asset<GameEvent>("SE_RemoveTopModalInStack"));

    CollectiblePopupScript& shown = Open([&](CollectiblePopupScript& p) { p.SetReward(reward); });
    EXPECT_TRUE(Shown(shown.CollectRect));
    EXPECT_FALSE(Shown(shown.FoundNumRect));
    shown.OnCollectButtonSelected();
    EXPECT_EQ(asked.count, 1);
    // The button is disabled as soon as it has asked, before any answer has come, so a second
    // press cannot request the same reward again.
    EXPECT_FALSE(shown.CollectButton->interactable());

    // Rewards are matched by unique id and not by collectible or by pointer. Another find of the
    // same feather leaves the popup open, while a separate object carrying the shown reward's id
    // closes it.
    collected.Raise(Find(feather));
    EXPECT_EQ(closed.count, 0);
    auto copy = Find(feather);
    copy->SetUniqueId(reward->UniqueId());
    collected.Raise(copy);
    EXPECT_EQ(closed.count, 1);

    // The corner button leaves through the modal stack, so the modal below comes back.
    CollectiblePopupScript& other = Open([&](CollectiblePopupScript& p) { p.SetDefinition(feather); });
    other.CloseButtonSelected();
    EXPECT_EQ(closed.count, 2);

    // A reward redeemed earlier can still be looked at, but no longer offers to be collected.
    reward->SetIsRedeemed(true);
    CollectiblePopupScript& done = Open([&](CollectiblePopupScript& p) { p.SetReward(reward); });
    EXPECT_FALSE(Shown(done.CollectRect));
}

TEST_F(HuntViewsTest, ACollectibleRewardsTileOpensItsPopupAndOtherRewardsOpenNone) {
    const auto feather = AddCollectible("COL_Feather", DropRestriction::Quests);
    // The map holds one opener per reward type. An opener returns null for a reward of another
    // class, as for the KeyReward at the end, so its caller has to allow for no popup.
    const RewardDetailModals modals = MakeCollectibleDetailModals(engine.GetScene(), binder);
    ASSERT_EQ(modals.count(RewardType::Collectible), 1u);
    const auto& open = modals.at(RewardType::Collectible);
    auto reward = Find(feather);
    auto* popup = dynamic_cast<CollectiblePopupScript*>(open(reward));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Reward(), reward);
    EXPECT_TRUE(Shown(popup->CollectRect));
    EXPECT_EQ(popup->TitleLocalize->Term(), "COL/COL_Feather");
    EXPECT_EQ(open(std::make_shared<KeyReward>()), nullptr);
}

TEST_F(HuntViewsTest, TheCollectionsFiltersShowFindsSetsAndEveryMotivation) {
    const auto feather = AddCollectible("COL_Feather", DropRestriction::Quests, WeightRating::Base, "Odds");
    AddCollectible("COL_Stone", DropRestriction::Quests, WeightRating::Base, "Odds");
    // LinkSets follows once both members and the set are in place, so that the set and its
    // collectibles can be joined.
    AddSet("Odds", {{CollectibleSetRewardType::Element, "", 0, 50}});
    LinkSets();
    AddPrize("MC_Glory", Motivation::Glory);
    hunts->LoadHuntInfo(nullptr);
    HuntOverlay& overlay = Page();
    CollectionWidget& collection = *overlay.CollectionPrefab;
    overlay.OnCollectionButtonSelected();

    // An empty result is shown as one placeholder row, not as an empty list.
    collection.OnHaveButtonSelected();
    EXPECT_EQ(Rows(collection), (std::vector<std::string>{"NoAcquiredCollectibles"}));

    collection.OnSetsButtonSelected();
    EXPECT_EQ(Rows(collection), (std::vector<std::string>{"SetHeader Odds", "SetGrid Odds"}));
    auto* header = collection.CollectionVert->Find("SetHeader Odds")->GetComponent<CollectionSetHeader>();
    EXPECT_EQ(Param(header->ParamsManager.Get(), "X"), "0");
    auto* unknown =
        collection.CollectionVert->Find("SetGrid Odds/COL_Feather")->GetComponent<CollectibleButtonWidget>();
    // Members not found yet keep their cell in the set's grid, but the button is dead and the name
    // withheld, so the set shows its size without giving away what is missing.
    EXPECT_FALSE(unknown->ItemButton->interactable());
    EXPECT_EQ(unknown->collectibleAssetName(), "Unknown Collectible");

    collection.OnExclusiveButtonSelected();
    // A single prize, for Glory, is in the catalogue and there are still fourteen rows, so the
    // list is not made from the available prizes alone.
    EXPECT_EQ(Rows(collection).size(), 14u);

    // A first find rebuilds the list at the end of its frame.
    collection.OnHaveButtonSelected();
    Receive(feather);
    EXPECT_EQ(Rows(collection), (std::vector<std::string>{"NoAcquiredCollectibles"}));
    driver.Frames(1);
    EXPECT_EQ(Rows(collection), (std::vector<std::string>{"HaveHeader", "HaveGrid"}));
    auto* found =
        collection.CollectionVert->Find("HaveGrid/COL_Feather")->GetComponent<CollectibleButtonWidget>();
    EXPECT_TRUE(found->ItemButton->interactable());
    EXPECT_EQ(found->CountText->text(), "×1");
}

TEST_F(HuntViewsTest, AButtonHeldAtZeroTurnsToColourWhenItsFindIsAnnounced) {
    const auto feather = AddCollectible("COL_Feather", DropRestriction::Quests);
    AddHunt("HT_One", Motivation::Glory, Motivation::Honor, {{"COL_Feather", 3}});
    AddMilestone("MS_One", MilestoneCategory::CharacterLevel, 1);
    Offer();
    hunts->OnRequestBeginHunt("HT_One");
    // Beginning the hunt creates a counter at 0 for its requirement. One find of the three needed
    // then raises it to 1 and leaves the hunt active, so its slot can still be pressed at the end.
    ASSERT_NE(Counter("COL_Feather"), nullptr);
    HuntOverlay& overlay = Page();
    CollectionWidget& collection = *overlay.CollectionPrefab;
    overlay.OnCollectionButtonSelected();
    collection.OnSetsButtonSelected();
    collection.OnHaveButtonSelected();
    // The requirement's counter at 0 is held, not found.
    EXPECT_EQ(Rows(collection), (std::vector<std::string>{"HaveHeader", "HaveGrid"}));
    EXPECT_TRUE(collection.CollectionVert->Find("HaveGrid")->Children().empty());

    Receive(feather);
    driver.Frames(1);
    // Announced as an update of the counter at 0, the first find still gains its button.
    engine::Node* cell = collection.CollectionVert->Find("HaveGrid/COL_Feather");
    ASSERT_NE(cell, nullptr);
    auto* button = cell->GetComponent<CollectibleButtonWidget>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->ItemImage->color.r, 1.0f);

    // The slot of the active hunt opens the popup of its counter.
    overlay.OnHuntButtonSelected();
    auto* slot = overlay.ActiveHuntPrefab->CollectibleWidgets[0].Get();
    slot->OnItemButtonSelected();
    // The listener has been counting since the fixture was built, so a count of 1 also shows that
    // opening the page and changing filters pushed no modal.
    EXPECT_EQ(pushed->count, 1);
}

TEST_F(HuntViewsTest, TheHuntButtonSaysWhatTheHuntsStateIs) {
    AddCollectible("COL_Feather", DropRestriction::Quests);
    AddHunt("HT_One", Motivation::Glory, Motivation::Honor, {{"COL_Feather", 1}});
    engine::Node& node = canvas->AddChild("HuntButton");
    node.AddComponent<ui::RectTransform>();
    // The controller is bound and given its image and label while the node is inactive; activating
    // it then draws the first state without a further call.
    node.SetActive(false);
    auto& image = node.AddComponent<ui::Image>();
    auto& label = node.AddComponent<ui::LocalizedText>();
    auto& controller = node.AddComponent<HuntButtonController>();
    controller.Bind(binder);
    controller.ButtonImage = &image;
    controller.ButtonParams = &label;
    node.SetActive(true);
    // Joins text and sprite so that one comparison covers both. An active hunt and a redeemed one
    // write an empty status, which Param keeps apart from one never written.
    const auto look = [&] { return Param(&label, "sub") + " / " + image.sprite().address; };
    EXPECT_EQ(look(), English("HuntButtonIsComing") + " / GreyPurple Button 9 Patch 17x17");

    AddMilestone("MS_One", MilestoneCategory::CharacterLevel, 1);
    Offer();
    EXPECT_EQ(look(), English("HuntButtonAvailable") + " / Green Button 9 Patch 17x17");

    hunts->OnRequestBeginHunt("HT_One");
    // The offer above was visible at once, but beginning a hunt and receiving a find are looked at
    // only after a frame has passed.
    driver.Frames(1);
    EXPECT_EQ(look(), " / Green Button 9 Patch 17x17");

    // The feather is the only collectible in the catalogue and the hunt needs one of it, so this
    // single find completes the hunt.
    Receive(Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values()->front());
    driver.Frames(1);
    EXPECT_EQ(look(), English("HuntButtonComplete") + " / Green Button 9 Patch 17x17");

    party->GetCurrentHunt()->Redeemed = true;
    // Setting the field directly raises no event, so the redraw has to be asked for.
    controller.UpdateVisual();
    EXPECT_EQ(look(), " / Green Button 9 Patch 17x17");
}

// The hunt page shares its section's header with the tower and events pages: hunts offered while one of
// those is shown (or loaded after a restart) leave its title alone, and reach the header once the hunt page shows.
TEST_F(HuntViewsTest, HuntsOfferedBesideTheShownPageLeaveItsTitleAlone) {
    AddCollectible("COL_Feather", DropRestriction::Quests);
    AddHunt("HT_One", Motivation::Glory, Motivation::Honor, {{"COL_Feather", 1}});
    engine::Node& headerNode = canvas->AddChild("Header");
    auto& header = headerNode.AddComponent<StandardHeaderScript>();
    auto& title = headerNode.AddChild("Title").AddComponent<ui::LocalizedText>();
    auto& subtitle = headerNode.AddChild("SubTitle").AddComponent<ui::LocalizedText>();
    header.HeaderLocalize = &title;
    header.SubHeaderLocalize = &subtitle;
    auto& tower = canvas->AddChild("TowerScreen").AddComponent<SubMatrixScreen>();
    tower.HeaderTerm = "TWR/TWR_Title";
    tower.HeaderWidget = &header;
    // The page is built and activated before it is given the header, so its activation cannot
    // write there.
    HuntOverlay& overlay = Page();
    overlay.HeaderWidget = &header;
    tower.ShowInHeader();

    AddMilestone("MS_One", MilestoneCategory::CharacterLevel, 1);
    Offer();
    overlay.UpdateVisual();
    EXPECT_EQ(title.Term(), "TWR/TWR_Title");
    EXPECT_EQ(subtitle.Term(), "");

    // Showing the page makes it the one that may write to the header. The same UpdateVisual that
    // changed nothing before now sets both title and subtitle.
    overlay.ShowInHeader();
    overlay.UpdateVisual();
    EXPECT_EQ(title.Term(), "PageTitleHunt");
    EXPECT_EQ(subtitle.Term(), "PageSubTitleHuntAvailable");
}

TEST_F(HuntViewsTest, TheHuntButtonsStatusFollowsTheLanguage) {
    AddCollectible("COL_Feather", DropRestriction::Quests);
    AddHunt("HT_One", Motivation::Glory, Motivation::Honor, {{"COL_Feather", 1}});
    engine::Node& node = canvas->AddChild("HuntButton");
    node.AddComponent<ui::RectTransform>();
    node.SetActive(false);
    auto& label = node.AddComponent<ui::LocalizedText>();
    auto& controller = node.AddComponent<HuntButtonController>();
    controller.Bind(binder);
    controller.ButtonParams = &label;
    node.SetActive(true);
    auto& package = localisation::Localization::Global();
    // The status is stored in the label as translated text and not as a term, so each change of
    // language needs it written again, which is checked after one frame. English comes last, so
    // the global package ends the loop in the language that English() expects.
    for (const char* language : {"French", "German", "English"}) {
        ASSERT_TRUE(package.SetCurrentLanguage(language));
        driver.Frames(1);
        EXPECT_EQ(Param(&label, "sub"), package.GetTranslation("HuntButtonIsComing")) << language;
    }
}

}  // namespace
}  // namespace vr::test
