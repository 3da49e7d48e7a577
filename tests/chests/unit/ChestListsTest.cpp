// The chest lists: the count and the first ten rows, and the rows that open
// their chest once, take only the answer for their own chest, and show a
// rolled chest's rewards without a new roll.

#include "ChestFixture.h"

#include "chests/screens/ChestLists.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardDrop.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "progress/records/MetricCategory.h"

namespace vr::test {
namespace {

// A test fills a pool, opens the list over it with Open, takes the row widgets with Rows and calls
// a row's redeem handler. Requests and opened modals are then read from the event assets.
class ChestListsTest : public ChestFixture {
protected:
    // UpdateVisual draws the pool as it stands at that moment, so chests are added before this
    // call. The template is stored first and instantiated from its stored place, which keeps it
    // alive for the rest of the test.
    ChestListModal& Open(ChestCategory variant) {
        lists.push_back(MakeChestListModalTemplate(engine.GetScene(), binder, variant, nullptr));
        ChestListModal& list = *lists.back().Instantiate();
        list.UpdateVisual();
        return list;
    }
    std::vector<ChestRowWidget*> Rows(ChestListModal& list) {
        std::vector<ChestRowWidget*> rows;
        for (const auto& child : list.ChestsVert->Children()) {
            // A redraw may leave the old rows in place until the frame ends. Without this check, a
            // list redrawn with no frame in between could give 20 rows, ten old and ten new.
            if (!child->IsDestroyPending()) {
                rows.push_back(child->GetComponent<ChestRowWidget>());
            }
        }
        return rows;
    }
    int RoyalOpened() const { return royalOpened; }

    std::vector<ModalTemplate<ChestListModal>> lists;
    int royalOpened = 0;
};

// Indexes 0 to 9 have rows and index 10 has none. Once the first chest is erased, the old index 10
// becomes 9 and takes the last row, while the count goes from 12 to 11.
TEST_F(ChestListsTest, TwelveRoyalChestsCountTwelveAndListTenAndTheEleventhMovesUp) {
    for (int i = 0; i < 12; ++i) {
        Royal().push_back(Chest(ChestCategory::Party, "RoyalChestPurchaseDrop"));
    }
    ChestListModal& list = Open(ChestCategory::Party);
    EXPECT_EQ(list.ChestCountText->text(), "12");
    auto rows = Rows(list);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front()->Item, Royal().front());
    // Held by pointer before the erase, because the erase shifts the indexes.
    const auto eleventh = Royal()[10];
    Royal().erase(Royal().begin());
    Event("SE_PartyPurchasedChestsUpdated")->Raise();
    rows = Rows(list);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.back()->Item, eleventh);
    EXPECT_EQ(list.ChestCountText->text(), "11");
}

// The fixture adds no royal chests, so opening the list straight away gives the empty case.
TEST_F(ChestListsTest, AnEmptyRoyalPoolShowsTheWayToTheStore) {
    ChestListModal& list = Open(ChestCategory::Party);
    EXPECT_FALSE(list.ChestListContainer->activeSelf());
    EXPECT_TRUE(list.NoChestsContainer->activeSelf());
}

// The event chest list's info button opens the modal it was given, stacked on the list; a list given none
// shows no button that would do nothing, nor does any other list.
TEST_F(ChestListsTest, TheEventChestListsInfoButtonOpensItsModalAndShowsOnlyWhenThereIsOne) {
    // The gacha list has the button but keeps it hidden while no modal is set; the party list has
    // no button object at all. The two cases need different checks, inactive and null.
    ChestListModal& bare = Open(ChestCategory::Gacha);
    ASSERT_TRUE(bare.InfoButton);
    EXPECT_FALSE(bare.InfoButton->activeSelf());
    EXPECT_FALSE(Open(ChestCategory::Party).InfoButton);

    // Open is not used here because it would draw the list too early: the modal has to be set
    // before UpdateVisual decides whether the button shows.
    lists.push_back(MakeChestListModalTemplate(engine.GetScene(), binder, ChestCategory::Gacha, nullptr));
    ChestListModal& list = *lists.back().Instantiate();
    ChestListModal* made = nullptr;
    list.InfoModalPrefab = [&]() -> IModalView* {
        // The first list's template serves as a source of a modal; its kind does not matter. The
        // instance is remembered so that the stack event can be checked for that very object.
        made = lists.front().Instantiate();
        return made;
    };
    list.UpdateVisual();
    ASSERT_TRUE(list.InfoButton->activeSelf());
    std::vector<std::pair<IModalView*, bool>> shown;
    Heard<IModalView*, bool> stack(&Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    stack.onRaise = [&](IModalView* modal, bool now) { shown.emplace_back(modal, now); };
    list.InfoButton->GetComponent<ui::Button>()->onClick.Invoke();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, made);
    EXPECT_TRUE(shown[0].second);
}

// The chest has no table id and already holds its gold, so the row can go straight to the rewards.
// The metric stays at 0 because showing known rewards is not another opening.
TEST_F(ChestListsTest, ARolledRoyalChestOpensAtOnceWithoutARollOrACount) {
    Royal().push_back(Chest(ChestCategory::Party, {}, {Record<GoldReward>(5)}));
    ChestListModal& list = Open(ChestCategory::Party);
    ChestRowWidget& row = *Rows(list).front();
    EXPECT_EQ(row.RewardsLocalize->Term(), "ShowRewards");
    Heard<std::shared_ptr<PurchasedChest>> asked(ChestEvent("SE_RequestRedeemRoyalChestDrop"));
    Heard<IModalView*, bool> shown(&Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    Heard<MetricCategory, int> metric(&Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    row.OnRedeemButtonSelected();
    EXPECT_EQ(asked.count, 0);
    EXPECT_EQ(shown.count, 1);
    EXPECT_EQ(metric.count, 0);
}

TEST_F(ChestListsTest, TwoRowsEachTakeOnlyTheAnswerForTheirOwnChest) {
    gateway.tables["RoyalDrop"] = Table("RoyalDrop", 2, {Row(EnhancedDropItemType::Gold, 5, 250)});
    // Holding the fetches keeps both rows waiting at the same time. Answered at once, the first
    // row would finish before the second was pressed and a mix-up could not show.
    gateway.hold = true;
    Royal().push_back(Chest(ChestCategory::Party));
    Royal().push_back(Chest(ChestCategory::Party));
    ChestListModal& list = Open(ChestCategory::Party);
    const auto rows = Rows(list);
    std::vector<IModalView*> shown;
    Heard<IModalView*, bool> stack(&Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    stack.onRaise = [&](IModalView* modal, bool) { shown.push_back(modal); };
    Heard<MetricCategory, int> metric(&Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    rows[0]->OnRedeemButtonSelected();
    rows[1]->OnRedeemButtonSelected();
    // The button is locked while its row waits, so the same chest cannot be asked for twice.
    EXPECT_FALSE(rows[0]->RewardsButton->IsInteractable());
    gateway.Release();
    // Release completes the two fetches, and the frame gives work that waited on them a turn
    // before the modals are counted.
    engine.Frame(0.02f);
    ASSERT_EQ(shown.size(), 2u);
    // The event carries the modal interface, so the concrete type is recovered by a cast that
    // gives null on a mismatch; the assertion below catches that.
    const auto* first = dynamic_cast<ChestRewardsModal*>(shown[0]);
    const auto* second = dynamic_cast<ChestRewardsModal*>(shown[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Item, Royal()[0]);
    EXPECT_EQ(second->Item, Royal()[1]);
    // Pointers are compared, not amounts. Both chests roll gold from the same one-row table, so
    // the rewards may look alike but must be separate records.
    EXPECT_NE(Royal()[0]->Rewards().front(), Royal()[1]->Rewards().front());
    EXPECT_EQ(metric.count, 2);
}

// The gateway has no plain drop tables here, so the fetch for DT_Missing gives null. The row must
// then send nothing and free its button, or the chest could not be tried again.
TEST_F(ChestListsTest, ACharacterChestWithoutItsTableAsksNothingAndItsButtonComesBack) {
    character->purchasedChests.push_back(Chest(ChestCategory::Character, "DT_Missing"));
    ChestListModal& list = Open(ChestCategory::Character);
    ChestRowWidget& row = *Rows(list).front();
    Heard<std::shared_ptr<DropRequest>> asked(&Asset<GameEventDropRequest>("SE_RequestRedeemChestDrop"));
    row.OnRedeemButtonSelected();
    EXPECT_EQ(asked.count, 0);
    EXPECT_TRUE(row.RewardsButton->IsInteractable());
}

// Both chests name the same table and the second row is pressed. A match by table id, or a habit
// of taking the first chest, would put the reward in the wrong place.
TEST_F(ChestListsTest, ACharacterChestTakesItsOwnRollAndSavesTheCharacterAtOnce) {
    gateway.dropTables["DT_CharacterChest"] = std::make_shared<DropTable>();
    character->purchasedChests.push_back(Chest(ChestCategory::Character, "DT_CharacterChest"));
    character->purchasedChests.push_back(Chest(ChestCategory::Character, "DT_CharacterChest"));
    ChestListModal& list = Open(ChestCategory::Character);
    const auto rows = Rows(list);
    auto& answer = Asset<GameEventRewardDrop>("SE_PurchasedChestDropRewarded");
    // The tracker answers while the request is raised.
    Heard<std::shared_ptr<DropRequest>> asked(&Asset<GameEventDropRequest>("SE_RequestRedeemChestDrop"));
    // The answer is raised inside the request, before the redeem handler returns, so the row has
    // to be ready for it before it asks. The tier 7 is the fixture character's level, and the gold
    // amount is 1 on the first request.
    asked.onRaise = [&](const std::shared_ptr<DropRequest>& request) {
        EXPECT_EQ(request->Tier, 7);
        EXPECT_EQ(request->SourceInfo.SourceType, DropSource::PurchasedChest);
        auto drop = std::make_shared<RewardDrop>();
        drop->Rewards = {Record<GoldReward>(asked.count)};
        answer.Raise(drop);
    };
    rows[1]->OnRedeemButtonSelected();
    EXPECT_TRUE(character->purchasedChests[0]->Rewards().empty());
    ASSERT_EQ(character->purchasedChests[1]->Rewards().size(), 1u);
    // Checked with no frame in between, so the save has to happen while the answer is handled.
    EXPECT_EQ(gateway.Count("SavePlayerCharacter"), 1);
    // A stray answer later is nobody's.
    auto stray = std::make_shared<RewardDrop>();
    // After the pressed row has its answer no row is waiting, so the 99 gold must not reach the
    // unopened chest.
    stray->Rewards = {Record<GoldReward>(99)};
    answer.Raise(stray);
    EXPECT_TRUE(character->purchasedChests[0]->Rewards().empty());
}

}  // namespace
}  // namespace vr::test
