/*
 * Checks the quest screen widgets from outside: the chest roll, the award rows and modal, the
 * character health bar and the branch chooser. Plain tests call pure functions with fixed numbers,
 * while fixture tests build nodes under a shared canvas, publish state through named assets and
 * run engine frames by hand. State goes into the assets and fields first, then the widget is
 * opened or told of an event, then frames pass where an animation or a rebuild needs them. Results
 * are read back from node visibility, texts, text parameters and the shared records the widgets
 * change.
 */
#include "characters/records/PlayerCharacter.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "common/QMBigInteger.h"
#include "gear/records/InstancedItem.h"
#include "loot/LootDrops.h"
#include "loot/records/RewardDrop.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/WYWAProduct.h"
#include "questing/screens/ActiveCharacterHealthBar.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/screens/QuestBranchModalTemplate.h"
#include "questing/screens/QuestBranchModalView.h"
#include "questing/screens/QuestingGameBoard.h"
#include "questing/screens/WYWAModalTemplates.h"
#include "questing/screens/WYWAModalView.h"
#include "store/records/IAPPurchase.h"
#include "support/GlobalTerms.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vr {
namespace {

// Both odds are compared with the same roll and are not added together. With elite 0.3 and normal
// 0.1, a roll of 0.35 gives no chest, whereas a summed range up to 0.4 would give one. A roll
// equal to either bound still wins, as 0.1 and 0.3 show.
TEST(QuestingBoard, AChestIsRolledEliteFirstBothEndsIncludedAndNeverWithoutABranch) {
    QuestBranch branch;
    branch.IdKey = "StrCon";
    auto line = std::make_shared<DropTable>();
    auto quest = std::make_shared<DropTable>();
    branch.QuestLineCompleteDrop = line;
    branch.QuestCompleteDrop = quest;
    struct Case {
        float r, elite, normal;
        const char* expected;
    };
    const Case cases[] = {{0.05f, 0.1f, 0.3f, "ChestBAnimController"}, {0.1f, 0.1f, 0.3f, "ChestBAnimController"},
                          {0.2f, 0.1f, 0.3f, "ChestAAnimController"},  {0.3f, 0.1f, 0.3f, "ChestAAnimController"},
                          {0.31f, 0.1f, 0.3f, nullptr},                {0.2f, 0.3f, 0.1f, "ChestBAnimController"},
                          {0.35f, 0.3f, 0.1f, nullptr}};
    for (const Case& c : cases) {
        const auto chest = QuestingGameBoard::RollChest(c.r, c.elite, c.normal, &branch);
        ASSERT_EQ(chest.has_value(), c.expected != nullptr) << c.r;
        if (chest) {
            EXPECT_EQ(chest->ChestAnimControllerId, c.expected) << c.r;
            // The tables are compared by pointer, so the elite chest must carry the quest line's
            // own table and the normal chest the single quest's.
            EXPECT_EQ(chest->DropTable, chest->ChestAnimControllerId == "ChestBAnimController" ? line : quest);
        }
    }
    // A roll of 0 against odds of 1 would win either chest, so the missing branch is the sole
    // reason for the empty result.
    EXPECT_FALSE(QuestingGameBoard::RollChest(0.0f, 1.0f, 1.0f, nullptr).has_value())
        << "no chest while there is no current quest branch";
}

TEST(WYWA, TimeAwayShowsTheHoursOfTheLastDay) {
    // 93784 seconds is one day (86400) plus 7384, which is 2 hours, 3 minutes and 4 seconds. The
    // whole day is dropped, not shown as 26 hours.
    EXPECT_EQ(WYWATimeAway(93784), "02:03:04");
    EXPECT_EQ(WYWATimeAway(7200), "02:00:00");
    EXPECT_EQ(WYWATimeAway(59), "00:00:59");
}

TEST(WYWA, RowsFollowTheTableAndTheResultsShowTwiceTheAmounts) {
    WYWAProduct product;
    product.GoldAmount = std::make_shared<QMBigInteger>(BigInteger(500));
    product.StaminaAmount = 7;
    auto move = std::make_shared<InstancedMove>();
    // Mana is left unset here, so the rows close up as gold, stamina, move levels, and the indexes
    // below depend on that order.
    product.MoveLevels = std::make_shared<std::vector<std::pair<std::shared_ptr<InstancedMove>, std::int64_t>>>();
    product.MoveLevels->emplace_back(move, 3);
    const auto rows = WYWARows(product, false);
    ASSERT_EQ(rows.size(), 3u) << "no mana row without mana";
    EXPECT_EQ(rows[0].DescriptionLocTerm, "WYWA_DESC_Gold");
    EXPECT_EQ(rows[0].iconName, "Money Icon");
    EXPECT_EQ(rows[1].amountText, "7");
    EXPECT_EQ(rows[2].DescriptionLocTerm, "WYWA_DESC_MoveLevels");
    EXPECT_EQ(rows[2].Move, move);
    const auto doubled = WYWARows(product, true);
    // The expected text goes through the same formatter with the same arguments, so this checks
    // the doubling of 500 to 1000 and not how large numbers are written.
    EXPECT_EQ(doubled[0].amountText, QMBigInteger(BigInteger(1000)).DisplayString(7, true));
    EXPECT_EQ(doubled[1].amountText, "14");
    EXPECT_EQ(doubled[2].amountText, "6");
    // If doubling wrote into the product, this second call would start from 1000 and show 2000.
    EXPECT_EQ(WYWARows(product, true)[0].amountText, doubled[0].amountText) << "the award is only read";
}

TEST(WYWA, OnlyAnHttpsAddressOpensAsTheChatPage) {
    EXPECT_TRUE(WYWAModalView::IsChatAddress("https://chat.vaultreach.example"));
    EXPECT_TRUE(WYWAModalView::IsChatAddress("https://chat.vaultreach.example/invite/abc"));
    // The list holds near misses as well as other schemes: an empty text, a scheme with no host, a
    // space inside the address and a space before it. A plain test for the https prefix would let
    // two of these through.
    for (const char* bad : {"", "http://chat.vaultreach.example", "javascript:alert(1)", "https://",
                            "https://chat.example/a b", "file:///etc/passwd", " https://chat.example"}) {
        EXPECT_FALSE(WYWAModalView::IsChatAddress(bad)) << bad;
    }
}

// Supplies one character with 500 health and helpers for building a health bar and passing time.
// The award modal tests derive from it too, so a change to SetUp reaches both groups.
class QuestingWidgetsTest : public test::CombatWidgetFixture {
protected:
    std::shared_ptr<PlayerCharacter> pc = std::make_shared<PlayerCharacter>();

    void SetUp() override {
        // Health must stay the first entry, because Hp() reads index 0 without checking which stat
        // it finds.
        pc->computedStats = {BaseStat(Stat::HP, 500, 500, 500), BaseStat(Stat::Dam, 10, 10, 10),
                             BaseStat(Stat::Reg, 1, 1, 1)};
        // The bar is never handed the character directly. This asset shares the same object, so a
        // test that changes Hp() changes what the bar reads.
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = pc;
    }

    // Time passes in frames of a sixtieth of a second, so 0.6 seconds is about 36 frames. The loop
    // runs until the summed time reaches the request, and float rounding may add a frame, so tests
    // should leave a margin around an animation's end.
    void Step(float seconds) {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
            engine.Frame(1.0f / 60.0f);
        }
    }

    // Builds the node tree by hand and wires the bar's three fields before binding it. Holder and
    // fill are both 400 wide, so full health is 400 units and each health point is 0.8. Every call
    // adds another bar under the canvas.
    ActiveCharacterHealthBar& Bar() {
        engine::Node& node = canvas.AddChild("Bar");
        node.AddComponent<ui::RectTransform>().SetSizeDelta({500, 40});
        auto& bar = node.AddComponent<ActiveCharacterHealthBar>();
        engine::Node& holder = node.AddChild("HPGaugeHolder");
        auto& holderRect = holder.AddComponent<ui::RectTransform>();
        holderRect.SetSizeDelta({400, 20});
        engine::Node& fill = holder.AddChild("HPGaugeImage");
        auto& fillRect = fill.AddComponent<ui::RectTransform>();
        fillRect.SetSizeDelta({400, 20});
        engine::Node& text = node.AddChild("HPText");
        text.AddComponent<ui::RectTransform>();
        bar.HPText = &text.AddComponent<ui::Text>();
        bar.HPGaugeHolder = &holderRect;
        bar.HPGaugeImage = &fillRect;
        bar.Bind(binder);
        engine.Frame(1.0f / 60.0f);
        return bar;
    }
    // The reference points into the vector, so it is valid only until computedStats is resized or
    // replaced.
    BaseStat& Hp() { return pc->computedStats[0]; }
};

TEST_F(QuestingWidgetsTest, ALethalHitEmptiesTheBarCountsToZeroAndSetsTheDeathPose) {
    ActiveCharacterHealthBar& bar = Bar();
    bar.Reset();
    // The stat is lowered first and the event raised after, since the event carries no amount.
    // Health of -40 must be shown as zero in both width and text.
    Hp().combatValue = -40;
    bar.OnEnemyAttackLanded();
    Step(0.6f);
    EXPECT_FLOAT_EQ(bar.ShownWidth(), 0.0f);
    EXPECT_EQ(bar.HPText->text(), "0HP");
    EXPECT_TRUE(bar.IsDead());
}

TEST_F(QuestingWidgetsTest, ARefillCountsUpToFullOverTwoSecondsAndTheNextHitCountsFromFull) {
    ActiveCharacterHealthBar& bar = Bar();
    bar.Reset();
    EXPECT_FALSE(bar.IsDead()) << "a reset at full health is alive";
    Hp().combatValue = 120;
    bar.OnEnemyAttackLanded();
    Step(0.6f);
    EXPECT_EQ(bar.HPText->text(), "120HP");
    bar.RegenToFull(2);
    // The stat is full at once; only the picture takes the two seconds.
    EXPECT_EQ(Hp().combatValue, 500);
    Step(1.0f);
    // 120 of 500 health on a 400 wide gauge is 96, so after one second the width must lie strictly
    // between that start and full.
    EXPECT_GT(bar.ShownWidth(), 96.0f);
    EXPECT_LT(bar.ShownWidth(), 400.0f);
    // Together with the step before it this makes 2.1 seconds, a little past the end of the
    // refill.
    Step(1.1f);
    EXPECT_FLOAT_EQ(bar.ShownWidth(), 400.0f);
    EXPECT_EQ(bar.HPText->text(), "500HP");
    Hp().combatValue = 480;
    bar.OnEnemyAttackLanded();
    // No frame has run since the hit, so the text still holds the starting number. A count that
    // remembered the older 120 would show it here.
    EXPECT_EQ(bar.HPText->text(), "500HP") << "the count starts from the full health shown";
}

// Returns the first value under the name. The fallback text makes an absent parameter look
// different from one that is present but empty when a check fails.
std::string Parameter(const ui::LocalizedText& text, const std::string& name) {
    for (const auto& [key, value] : text.Parameters()) {
        if (key == name) {
            return value;
        }
    }
    return "(none)";
}

class WYWAModalTest : public QuestingWidgetsTest {
protected:
    // Gold and stamina give two rows, as mana and moves stay unset. The gear comes before the
    // enchant, and later tests rely on that when they cut the list to one or read its first entry.
    std::shared_ptr<WYWAProduct> Award() {
        auto product = std::make_shared<WYWAProduct>();
        product->GoldAmount = std::make_shared<QMBigInteger>(BigInteger(500));
        product->StaminaAmount = 5;
        product->Drop = std::make_shared<RewardDrop>();
        auto gear = std::make_shared<GearReward>();
        gear->Item = std::make_shared<InstancedItem>();
        gear->Item->UniqueId = "G1";
        auto enchant = std::make_shared<EnchantReward>();
        enchant->Item = std::make_shared<InstancedEnchantItem>();
        enchant->Item->UniqueId = "E1";
        product->Drop->Rewards = {MakeRewardRecord(gear, {}), MakeRewardRecord(enchant, {})};
        return product;
    }
    WYWAModalView* Open(std::shared_ptr<WYWAProduct> product) {
        auto made = MakeWYWAModalTemplate(engine.GetScene(), binder, nullptr, "https://chat.vaultreach.example");
        WYWAModalView* modal = made.Instantiate();
        // The product and the time away must be set before RenderContents, which fills the modal
        // from them. The product is shared with the caller, so a test can watch the modal change
        // it.
        modal->Product = std::move(product);
        modal->SecondsAway = 93784;
        modal->RenderContents(&canvas);
        engine.Frame(1.0f / 60.0f);
        return modal;
    }
};

TEST_F(WYWAModalTest, WithoutANoAdsProductTheRowsShowAndTheOffersAreHidden) {
    WYWAModalView* modal = Open(Award());
    EXPECT_TRUE(modal->Container->GetNode().activeSelf()) << "never an empty backdrop";
    EXPECT_EQ(modal->RowCount(), 2u);
    EXPECT_EQ(modal->DropTileCount(), 2u);
    // The award holds gear and then an enchant, and the single name in the text is that of the
    // second.
    EXPECT_EQ(Parameter(*modal->DropTextParams, "DropItem"), "Enchant");
    EXPECT_EQ(Parameter(*modal->TitleParams, "TimeAway"), "02:03:04");
    EXPECT_FALSE(modal->WatchAddButton->GetNode().activeSelf());
    EXPECT_FALSE(modal->BuyNoAds->GetNode().activeSelf());
    EXPECT_TRUE(modal->CloseButton->GetNode().activeSelf());
    EXPECT_TRUE(modal->ChatButton->GetNode().activeSelf());
    // A refresh rebuilds without duplicating.
    modal->OnIAPProductsUpdated();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(modal->RowCount(), 2u);
    EXPECT_EQ(modal->DropTileCount(), 2u);
}

// A drop found while away is drawn as the reward it is: an XP drop shows the XP picture and its amount, not a
// chest standing for every kind the modal had no picture of.
TEST_F(WYWAModalTest, AnXpDropsTileShowsTheXpPictureAndAmount) {
    auto award = Award();
    auto xp = std::make_shared<XPReward>();
    xp->Amount = 350;
    award->Drop->Rewards = {MakeRewardRecord(xp, {})};
    WYWAModalView* modal = Open(award);
    engine.Frame(1.0f / 60.0f);  // pictures arrive on a later frame
    ASSERT_EQ(modal->DropTileCount(), 1u);
    EXPECT_EQ(Parameter(*modal->DropTextParams, "DropItem"), "Xp");
    engine::Node& tiles = modal->DropRewardContainer->GetNode();
    ASSERT_EQ(tiles.Children().size(), 1u);
    std::vector<std::string> sprites;
    std::vector<std::string> texts;
    for (ui::Image* image : tiles.Children()[0]->GetComponentsInChildren<ui::Image>()) {
        // A picture may be set as the base sprite or as the override, so both addresses are
        // gathered before the search.
        sprites.push_back(image->sprite().address);
        sprites.push_back(image->overrideSprite().address);
    }
    for (ui::Text* text : tiles.Children()[0]->GetComponentsInChildren<ui::Text>()) {
        texts.push_back(text->text());
    }
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), "XP Icon 40x40"), sprites.end());
    EXPECT_EQ(std::find(sprites.begin(), sprites.end(), "Purple Chest 40x40"), sprites.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "350"), texts.end());
}

// The drop text names the drop's kind in the player's language where the term tables have it.
TEST_F(WYWAModalTest, TheDropTextNamesTheKindInThePlayersLanguage) {
    vr::testing::ScopedGlobalTerms terms;
    auto& package = localisation::Localization::Global();
    ASSERT_TRUE(package.LoadTable("English", R"({"REW/REW_TypeGear":"Gear"})", "English test table"));
    ASSERT_TRUE(package.LoadTable("French", R"({"REW/REW_TypeGear":"Équipement"})", "French test table"));
    // The language is set before the modal opens and fills its text. The English table has a
    // different word under the same key, so a lookup in the wrong language fails the check.
    ASSERT_TRUE(package.SetCurrentLanguage("French"));
    auto award = Award();
    award->Drop->Rewards.resize(1);  // the gear
    WYWAModalView* modal = Open(award);
    EXPECT_EQ(Parameter(*modal->DropTextParams, "DropItem"), "Équipement");
}

TEST_F(WYWAModalTest, SellingTheDropsGearElsewhereRemovesItsTileAndRecordOnly) {
    auto award = Award();
    WYWAModalView* modal = Open(award);
    // This is a new object with the same id as the award's gear, so the modal has to match by
    // UniqueId and not by pointer.
    auto sold = std::make_shared<InstancedItem>();
    sold->UniqueId = "G1";
    modal->OnInstancedItemRemoved(sold);
    ASSERT_EQ(award->Drop->Rewards.size(), 1u);
    EXPECT_EQ(award->Drop->Rewards[0]->RewardType, RewardType::Enchant);
    EXPECT_EQ(modal->DropTileCount(), 1u);
    // An id that is not in the drop must leave the remaining enchant alone.
    auto other = std::make_shared<InstancedItem>();
    other->UniqueId = "G2";
    modal->OnInstancedItemRemoved(other);
    EXPECT_EQ(award->Drop->Rewards.size(), 1u);
}

TEST_F(WYWAModalTest, AnOwnerOfNoAdsDoublesWithOneTapAndSeesTheTotals) {
    auto purchase = std::make_shared<IAPPurchase>();
    purchase->IdKey = "NoAds";
    // Owned means bought: a record only made available removes no ads.
    purchase->PurchasedDates().push_back(DateTimeOffset::FromUnixTimeMilliseconds(1'700'000'000'000));
    // The purchase is stored before the modal opens, because the choice of buttons and texts is
    // checked right after opening.
    Asset<PlayerIAPDataVariable>("SO_PlayerIAPData").Value()->Purchases().push_back(purchase);
    std::vector<std::shared_ptr<IProduct>> granted;
    auto& grant = Asset<GameEventIProduct>("SE_AddProductToCharacter");
    GameEventIProductListener listener;
    CueEventOfIProduct responses;
    responses.AddListener([&granted](const std::shared_ptr<IProduct>& p) { granted.push_back(p); });
    // The listener holds plain pointers to objects on this test's stack, so it has to be
    // unregistered before they go out of scope.
    listener.GameEvent = &grant;
    listener.Event = &responses;
    grant.RegisterListener(listener);
    auto award = Award();
    WYWAModalView* modal = Open(award);
    EXPECT_FALSE(modal->CloseButton->GetNode().activeSelf());
    EXPECT_FALSE(modal->BuyNoAds->GetNode().activeSelf());
    EXPECT_TRUE(modal->WatchAddButton->GetNode().activeSelf());
    EXPECT_EQ(modal->WatchAddText->Term(), "DescWYWAHasNoAds");
    EXPECT_EQ(modal->WatchAddButtonText->Term(), "BtnDoubleIt");
    modal->OnSelectWatchAd();
    ASSERT_EQ(granted.size(), 1u);
    // The event must carry the very award that was opened and not a doubled copy. The cast only
    // brings both pointers to the same type.
    EXPECT_EQ(granted[0], std::static_pointer_cast<IProduct>(award));
    grant.UnregisterListener(listener);
}

}  // namespace
}  // namespace vr

namespace vr {
namespace {

// Sets up two branches with the first as current, and records in chosen every branch sent through
// the choose event, so a test can tell a press from an applied choice.
class QuestBranchChooserTest : public test::CombatWidgetFixture {
protected:
    std::shared_ptr<QuestBranchProgress> progress = std::make_shared<QuestBranchProgress>();
    std::vector<std::shared_ptr<QuestBranch>> chosen;
    GameEventQuestBranchListener listener;
    CueEventOfQuestBranch responses;

    void SetUp() override {
        *progress = QuestBranchProgress::ForBranch("StrCon");
        // The asset and the fixture share one progress object. Tests assign through the pointer,
        // which keeps this link; pointing progress at a new object would break it.
        Asset<QuestBranchProgressVariable>("CurrentQuestBranchProgress").Value = progress;
        auto& branches = Asset<QuestBranchListVariable>("SO_QuestBranches");
        std::vector<std::shared_ptr<QuestBranch>> list;
        for (const char* id : {"StrCon", "QB_Forest"}) {
            auto branch = std::make_shared<QuestBranch>();
            branch->IdKey = id;
            list.push_back(branch);
        }
        branches.SetValues(std::make_shared<std::vector<std::shared_ptr<QuestBranch>>>(list));
        // Aliases let one asset be reached under a second name, here the progress set above. They
        // have to be in place before Open builds the template.
        aliases.Add("SE_QuestBranchButtonSelected", "SE_QuestBranchSelectedGameEvent");
        aliases.Add("QuestBranchScript.CurrentQuestBranch", "CurrentQuestBranchProgress");
        auto& choose = Asset<GameEventQuestBranch>("SE_ChooseQuestBranchGameEvent");
        responses.AddListener([this](const std::shared_ptr<QuestBranch>& b) { chosen.push_back(b); });
        listener.GameEvent = &choose;
        listener.Event = &responses;
        choose.RegisterListener(listener);
    }
    // The listener is a member of the fixture, so the event must let go of it before the fixture
    // is destroyed.
    void TearDown() override { Asset<GameEventQuestBranch>("SE_ChooseQuestBranchGameEvent").UnregisterListener(listener); }

    // Each call makes a fresh modal that reads the progress as it stands then, so a test may
    // change the progress and open again.
    QuestBranchModalView& Open() {
        auto made = MakeQuestBranchModalTemplate(engine.GetScene(), binder);
        QuestBranchModalView* modal = made.Instantiate();
        modal->RenderContents(&canvas);
        engine.Frame(1.0f / 60.0f);
        return *modal;
    }
    // Buttons follow the order of the branch list: 0 is StrCon and 1 is QB_Forest.
    QuestBranchScript& Button(QuestBranchModalView& modal, std::size_t i) { return *modal.BranchButtons[i].Get(); }
};

TEST_F(QuestBranchChooserTest, TheLastPressedBranchIsTheOnlyOneLitAndIsChosenAtClosing) {
    QuestBranchModalView& modal = Open();
    EXPECT_TRUE(Button(modal, 0).Highlighted()) << "the current branch is lit";
    EXPECT_FALSE(Button(modal, 1).Highlighted());
    EXPECT_EQ(Parameter(*modal.LatestQuestParams, "tier-number"), "0");
    EXPECT_EQ(Parameter(*modal.LatestQuestParams, "quest-number"), "1");
    // Going back and forth shows that presses replace one another. Three presses still lead to one
    // choice at closing, the last.
    Button(modal, 1).OnBranchSelected();
    Button(modal, 0).OnBranchSelected();
    Button(modal, 1).OnBranchSelected();
    EXPECT_FALSE(Button(modal, 0).Highlighted());
    EXPECT_TRUE(Button(modal, 1).Highlighted());
    EXPECT_TRUE(chosen.empty()) << "nothing is applied before closing";
    modal.Close();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0]->IdKey, "QB_Forest");
}

TEST_F(QuestBranchChooserTest, TheJumpsMoveOnlyTheCurrentPositionAndClosingWithoutAPickAppliesNothing) {
    progress->CurrentQuestLineTier = 3;
    progress->CurrentQuestLineIndex = 2;
    progress->CurrentQuestIndex = 1;
    progress->HighestCompletedQuestLineTier = 3;
    progress->HighestCompletedQuestLineIndex = 2;
    progress->HighestCompletedQuestIndex = 1;
    progress->HighestCompletedEncounterIndex = 4;
    // The jump writes straight into the shared progress and sends no choose event. It resets the
    // position to tier 1 with zero indexes but leaves the highest completed values, which the next
    // jump needs to find its way back.
    Open().OnFirstQuestButtonSelected();
    EXPECT_EQ(progress->CurrentQuestLineTier, 1);
    EXPECT_EQ(progress->CurrentQuestLineIndex + progress->CurrentQuestIndex + progress->CurrentEncounterIndex, 0);
    EXPECT_EQ(progress->HighestCompletedQuestLineTier, 3);
    EXPECT_TRUE(chosen.empty());
    Open().OnLatestQuestButtonSelected();
    EXPECT_EQ(progress->CurrentQuestLineTier, 3);
    EXPECT_EQ(progress->CurrentQuestLineIndex, 2);
    EXPECT_EQ(progress->CurrentQuestIndex, 1);
    // The encounter was never set as a current value, so this 4 can only come from the highest
    // completed encounter.
    EXPECT_EQ(progress->CurrentEncounterIndex, 4);
    *progress = QuestBranchProgress::ForBranch("StrCon");
    Open().OnLatestQuestButtonSelected();
    EXPECT_EQ(progress->CurrentQuestLineTier, 1) << "a branch without a win jumps to its start";
}

}  // namespace
}  // namespace vr
