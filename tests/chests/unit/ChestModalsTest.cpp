// The modals of an opened chest: the rewards grid and its buttons, the
// answers it takes, the chest leaving its pool, and the chest reward's
// detail with its Collect and Go.

#include "ChestFixture.h"

#include "chests/screens/ChestModals.h"
#include "framework/SubscreenName.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

namespace vr::test {
namespace {

// Record sets just an amount, while a gear reward needs an item inside it. The type is therefore
// written by hand and the item gets an id of its own.
std::shared_ptr<RewardHistoryItem> Gear(const std::string& id) {
    auto item = std::make_shared<InstancedItem>();
    item->UniqueId = id;
    auto reward = std::make_shared<GearReward>();
    reward->Item = item;
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(reward);
    return record;
}

class ChestModalsTest : public ChestFixture {
protected:
    // The chest is set before UpdateVisual, which draws from it. It is not put in a pool here: a
    // test that checks a chest leaving its pool adds it there itself.
    ChestRewardsModal& Open(ChestCategory variant, std::shared_ptr<PurchasedChest> chest) {
        templates.push_back(MakeChestRewardsModalTemplate(engine.GetScene(), binder, variant, nullptr));
        ChestRewardsModal& modal = *templates.back().Instantiate();
        modal.Item = std::move(chest);
        modal.UpdateVisual();
        return modal;
    }
    // Counts blank cells as well as rewards, leaving out those about to be destroyed. The rewards
    // alone are counted by RewardHistoryItemWidgets.
    std::size_t Cells(ChestRewardsModal& modal) {
        std::size_t n = 0;
        for (const auto& child : modal.RewardGrid->Children()) {
            n += child->IsDestroyPending() ? 0 : 1;
        }
        return n;
    }
    std::vector<ModalTemplate<ChestRewardsModal>> templates;
};

// One reward gives blank, reward: 2 cells. Three give reward, blank, reward, blank, reward: 3 + 2
// = 5 cells.
TEST_F(ChestModalsTest, OneRewardStandsAfterABlankCellAndThreeAlternateWithBlanks) {
    ChestRewardsModal& one = Open(ChestCategory::Party, Chest(ChestCategory::Party, {}, {Record<GoldReward>(1)}));
    EXPECT_EQ(Cells(one), 2u);
    EXPECT_EQ(one.RewardHistoryItemWidgets().size(), 1u);
    ChestRewardsModal& three = Open(
        ChestCategory::Party,
        Chest(ChestCategory::Party, {}, {Record<GoldReward>(1), Record<XPReward>(2), Record<ElementReward>(3)}));
    EXPECT_EQ(Cells(three), 5u);
    EXPECT_EQ(three.RewardHistoryItemWidgets().size(), 3u);
}

// Gold and XP together offer no sale, while a single piece of gear is enough to show the button.
TEST_F(ChestModalsTest, SellIsOfferedOnlyForGearOrEnchants) {
    ChestRewardsModal& plain =
        Open(ChestCategory::Party, Chest(ChestCategory::Party, {}, {Record<GoldReward>(1), Record<XPReward>(2)}));
    EXPECT_FALSE(plain.SellButton->GetNode().activeSelf());
    ChestRewardsModal& gear = Open(ChestCategory::Party, Chest(ChestCategory::Party, {}, {Gear("g1")}));
    EXPECT_TRUE(gear.SellButton->GetNode().activeSelf());
}

// With 49 of 50 places taken, two pieces of gear would make 51 and do not fit; the gold takes no
// place. At 48 held, 48 + 2 = 50 fits exactly, so the limit itself is allowed.
TEST_F(ChestModalsTest, GearThatDoesNotFitLocksCollectUntilTheInventoryMakesRoom) {
    Asset<VersionConfigVariable>("SO_VersionConfig").Value->InventoryConfig.BaseInventoryMax = 50;
    for (int i = 0; i < 49; ++i) {
        character->inventory.push_back(std::make_shared<InstancedItem>());
    }
    ChestRewardsModal& modal =
        Open(ChestCategory::Party, Chest(ChestCategory::Party, {}, {Gear("a"), Gear("b"), Record<GoldReward>(5)}));
    EXPECT_FALSE(modal.CollectButton->IsInteractable());
    EXPECT_EQ(modal.CollectButtonImage->sprite().address, ChestRewardsModal::CollectButtonDisabled);
    // Both pieces are marked although one place is free, as the gear is judged as a whole.
    EXPECT_TRUE(modal.RewardHistoryItemWidgets()[0]->HighlightShown());
    EXPECT_TRUE(modal.RewardHistoryItemWidgets()[1]->HighlightShown());
    character->inventory.resize(48);
    // Resizing the inventory tells nobody, so the event has to be raised for the modal to look
    // again. It carries an empty list, so the new number must come from the character and not from
    // the event.
    Asset<GameEventListInstancedItem>("SE_InventoryUpdatedGameEvent").Raise({});
    EXPECT_TRUE(modal.CollectButton->IsInteractable());
    EXPECT_EQ(modal.CollectButtonImage->sprite().address, ChestRewardsModal::CollectButtonBlue);
    EXPECT_FALSE(modal.RewardHistoryItemWidgets()[0]->HighlightShown());
}

// A success that comes before Collect belongs to some other request and must leave the modal open.
// After Collect, a refusal also leaves it open but shows the reason.
TEST_F(ChestModalsTest, OnlyTheAnswerToItsOwnCollectClosesIt) {
    const auto chest = Chest(ChestCategory::Party, {}, {Record<GoldReward>(1)});
    ChestRewardsModal& modal = Open(ChestCategory::Party, chest);
    Heard<> closed(Event("SE_RemoveTopModalInStack"));
    std::vector<std::shared_ptr<PurchasedChest>> asked;
    Heard<std::shared_ptr<PurchasedChest>> redeem(ChestEvent("SE_RedeemPurchasedChestRewards"));
    redeem.onRaise = [&](const std::shared_ptr<PurchasedChest>& c) { asked.push_back(c); };
    auto& answer = Asset<GameEventRedeemRewardResponse>("SE_ChestRewardResponse");
    answer.Raise(RedeemRewardResponse::Success);
    EXPECT_EQ(closed.count, 0);
    modal.OnCollectButtonSelected();
    // Comparing whole lists checks both that one request was raised and that it names this very
    // chest.
    ASSERT_EQ(asked, std::vector<std::shared_ptr<PurchasedChest>>{chest});
    answer.Raise(RedeemRewardResponse::InventoryFull);
    EXPECT_EQ(closed.count, 0);
    EXPECT_TRUE(modal.RedeemFailedView->activeSelf());
    EXPECT_EQ(modal.RedeemFailedText->Term(), RefusedCollectionTerm(RedeemRewardResponse::InventoryFull));
}

// Pool and modal hold the same chest pointer, which is how the sold chest is found. The removal
// must be followed by one save of the gacha pool and one closing, all while the success event is
// handled.
TEST_F(ChestModalsTest, ASoldChestLeavesItsPoolAndTheModalCloses) {
    const auto chest = Chest(ChestCategory::Gacha, {}, {Gear("g"), Record<GoldReward>(1)});
    Gacha().push_back(chest);
    ChestRewardsModal& modal = Open(ChestCategory::Gacha, chest);
    Heard<> closed(Event("SE_RemoveTopModalInStack"));
    modal.OnSellButtonSelected();
    Asset<GameEventBool>("SE_SellRewardsSuccess").Raise(true);
    EXPECT_TRUE(Gacha().empty());
    EXPECT_EQ(gateway.gachaChestSaves, 1);
    EXPECT_EQ(closed.count, 1);
}

// The chest holds a single reward, so collecting it leaves nothing inside. The reward is collected
// elsewhere and the modal learns of it through the event alone.
TEST_F(ChestModalsTest, TheLastRewardCollectedFromItsDetailTakesTheChestOutAndClosesTheModal) {
    const auto gold = Record<GoldReward>(1);
    const auto chest = Chest(ChestCategory::Party, {}, {gold});
    Royal().push_back(chest);
    Open(ChestCategory::Party, chest);
    Heard<> closed(Event("SE_RemoveTopModalInStack"));
    // The event carries the reward inside the record, not the record, so the match has to be made
    // on that inner object.
    Asset<GameEventOfIReward>("SE_IRewardCollected").Raise(gold->RewardItem());
    EXPECT_TRUE(Royal().empty());
    EXPECT_EQ(closed.count, 1);
}

// The update is raised although this chest is in no pool, so it follows from closing and not from
// a removal. A royal modal refuses dismissal by a tap on the screen; a character one allows it.
TEST_F(ChestModalsTest, CloseOnARoyalChestRaisesThePoolEventSoTheListRedraws) {
    ChestRewardsModal& modal = Open(ChestCategory::Party, Chest(ChestCategory::Party, {}, {Record<GoldReward>(1)}));
    Heard<> updated(Event("SE_PartyPurchasedChestsUpdated"));
    Heard<> closed(Event("SE_RemoveTopModalInStack"));
    modal.OnCloseButtonSelected();
    EXPECT_EQ(updated.count, 1);
    EXPECT_EQ(closed.count, 1);
    EXPECT_FALSE(modal.AllowFullScreenDismiss());
    EXPECT_TRUE(Open(ChestCategory::Character, Chest(ChestCategory::Character)).AllowFullScreenDismiss());
}

// Covers the detail of a reward that grants chests, as opposed to the contents of a chest. One
// template serves the whole test, and Open can draw several modals from it.
class ChestRewardModalTest : public ChestFixture {
protected:
    ChestRewardModal& Open(ChestCategory category, std::int32_t quantity) {
        auto reward = std::make_shared<TreasureChestReward>();
        reward->Category = category;
        reward->Quantity = quantity;
        reward->DropTableId = "DT";
        ChestRewardModal& modal = *detail.Instantiate();
        modal.Reward = reward;
        modal.UpdateVisual();
        return modal;
    }
    static std::string Parameter(const ui::LocalizedText& text, const std::string& name) {
        for (const auto& [key, value] : text.Parameters()) {
            if (key == name) {
                return value;
            }
        }
        return "<none>";
    }
    // This initialiser runs after ChestFixture's constructor, so the scene, the aliases and the
    // binder are ready for the template.
    ModalTemplate<ChestRewardModal> detail = MakeChestRewardModalTemplate(engine.GetScene(), binder);
};

TEST_F(ChestRewardModalTest, ARoyalChestRewardShowsItsPictureHeaderAndCount) {
    ChestRewardModal& modal = Open(ChestCategory::Party, 3);
    EXPECT_EQ(modal.ItemImage->sprite().address, ChestRewardModal::PurpleSprite);
    EXPECT_EQ(modal.HeaderTextLocalize->Term(), "HdrRoyalChests");
    EXPECT_EQ(Parameter(*modal.DetailsParams, "x"), "3");
    // Just the presence of y is checked; its text is left open. The quantity 3 has to arrive as
    // the text "3" in x.
    EXPECT_NE(Parameter(*modal.DetailsParams, "y"), "<none>");
    EXPECT_TRUE(modal.CollectRect->activeSelf());
    EXPECT_FALSE(modal.GoRect->activeSelf());
}

// The gold reward collected in between shows that the modal compares rewards and does not close on
// the first collection it hears of.
TEST_F(ChestRewardModalTest, CollectAsksForTheRewardAndClosesOnlyWhenThatRewardIsCollected) {
    ChestRewardModal& modal = Open(ChestCategory::Character, 1);
    std::shared_ptr<IReward> asked;
    Heard<std::shared_ptr<IReward>> collect(&Asset<GameEventOfIReward>("SE_CollectIReward"));
    collect.onRaise = [&](const std::shared_ptr<IReward>& r) { asked = r; };
    Heard<> closed(Event("SE_RemoveTopModalInStack"));
    modal.OnCollectButtonSelected();
    // The event passes the interface type, so the modal's reward is cast to it before the two
    // pointers are compared.
    EXPECT_EQ(asked, std::static_pointer_cast<IReward>(modal.Reward));
    EXPECT_FALSE(modal.CollectButton->IsInteractable());
    auto& collected = Asset<GameEventOfIReward>("SE_IRewardCollected");
    collected.Raise(Record<GoldReward>(1)->RewardItem());
    EXPECT_EQ(closed.count, 0);
    collected.Raise(modal.Reward);
    EXPECT_EQ(closed.count, 1);
}

TEST_F(ChestRewardModalTest, GoLeadsToTheScreenOfTheChestsKindAndClosesEveryModal) {
    struct Case {
        ChestCategory category;
        // Empty for a kind whose Go leads to no subscreen, which here is Gacha.
        std::optional<SubscreenName> screen;
    };
    for (const Case& c : {Case{ChestCategory::Character, SubscreenName::XPUpgradesScreen},
                          Case{ChestCategory::Party, SubscreenName::PartyScreen}, Case{ChestCategory::Gacha, {}}}) {
        // A pass makes a fresh modal from the same template while earlier ones stay in the scene.
        // The listeners are made anew too, so the counts start from 0.
        ChestRewardModal& modal = Open(c.category, 2);
        std::vector<SubscreenName> screens;
        Heard<SubscreenName> go(&Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName"));
        go.onRaise = [&](SubscreenName s) { screens.push_back(s); };
        Heard<> all(Event("SE_RemoveModalStack"));
        modal.OnGoButtonSelected();
        // For Gacha the expected list is empty, so a request for a screen would fail the test. The
        // event that removes the modal stack is still due once.
        EXPECT_EQ(screens, c.screen ? std::vector<SubscreenName>{*c.screen} : std::vector<SubscreenName>{});
        EXPECT_EQ(all.count, 1);
    }
}

}  // namespace
}  // namespace vr::test
