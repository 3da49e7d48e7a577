// The rewards modal, the reward tiles and the currency modal over the loot
// part as the game puts it together: Collect and Sell reach the tracker's
// redemption, single collections the rewards manager.

#include "../unit/LootFixture.h"
#include "app/AppAssetAliases.h"
#include "events/records/EventCollectibleReward.h"
#include "hunts/records/CollectibleReward.h"
#include "tower/records/TowerTreasureReward.h"
#include "loot/screens/CurrencyRewardDetailsModal.h"
#include "loot/screens/LastXDropsWidget.h"
#include "loot/screens/RewardDataWidgets.h"
#include "loot/screens/RewardScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace vr::test {
namespace {

using Records = std::vector<std::shared_ptr<RewardHistoryItem>>;

// Runs the screens on a canvas with a UI driver, so that a test can open a modal, press its
// buttons and read back what is shown. Listeners record the modal's requests; the test looks at
// the state while a request is open and then gives the answer itself, through AnswerRedeem or by
// raising the success event.
class RewardScreensTest : public LootFixture {
protected:
    // The reward part of the last tile that shows a reward.
    const engine::Node* ShownRewardData() {
        // Overwritten by each match, so the last one wins. It stays null when no tile shows a
        // reward, which is why the tests assert on the result first.
        const engine::Node* shown = nullptr;
        for (const auto& tile : driver.FindNode("RewardGrid")->Children()) {
            const auto* widget = tile->GetComponent<RewardHistoryItemWidget>();
            // A tile is named for what it shows, so take the container's own tile.
            const engine::Node* container = widget ? widget->RewardContainer.Get() : nullptr;
            if (widget && widget->Item && widget->Item->RewardItem() && container && !container->Children().empty()) {
                shown = container->Children().front().get();
            }
        }
        return shown;
    }
    // The aliases are added before the screens are made and the assets looked up, so the listeners
    // are emplaced in the body and not in the initialiser list.
    RewardScreensTest() : ui(engine), driver(engine, ui) {
        AddAppAssetAliases(aliases);
        AddRewardScreenAliases(aliases);
        engine::Node& canvasNode = engine.GetScene().CreateRoot("Canvas");
        canvasNode.AddComponent<ui::RectTransform>();
        canvasNode.AddComponent<ui::Canvas>();
        canvas = &canvasNode;
        screens = std::make_unique<RewardScreens>(engine.GetScene(), binder);
        // The tracker's side of the two list roads.
        redeem.emplace(&Asset<GameEventOfRewardHistoryItemList>("SE_RedeemPendingRewards"));
        sell.emplace(&Asset<GameEventOfRewardHistoryItemList>("SE_SellRewardsForGold"));
    }

    // Renders the modal straight onto the canvas, without the modal stack, and steps two frames
    // before the tests read it.
    GenericRewardsModal& Open(Records rewards) {
        RewardsModalContent content;
        content.HeaderTerm = "MSG/MSG_KeyTitle";
        content.DescriptionTerm = "MSG/MSG_KeyText";
        content.Rewards = std::move(rewards);
        GenericRewardsModal* modal = screens->MakeRewardsModal(content);
        EXPECT_NE(modal, nullptr);
        modal->RenderContents(canvas);
        driver.Frames(2);
        return *modal;
    }
    // Plays the tracker's part by passing the recorded list to the redemption. What a test does
    // between the tap and this call happens while the request is under way. A tap that raised two
    // requests fails here.
    void AnswerRedeem() {
        ASSERT_EQ(redeem->count(), 1u);
        redemption.OnRedeemPendingRewardsRequest(std::get<0>(redeem->raises.back()));
        driver.Frames(2);
    }
    // Describes the grid in child order, a gap being a tile without a reward. Tiles marked for
    // destruction can still be among the children, so they are skipped to keep a rebuilt grid from
    // counting twice.
    std::vector<std::string> Cells() const {
        std::vector<std::string> cells;
        for (const auto& tile : driver.FindNode("RewardGrid")->Children()) {
            if (tile->IsDestroyPending()) {
                continue;
            }
            const auto* widget = tile->GetComponent<RewardHistoryItemWidget>();
            cells.push_back(widget->Item && widget->Item->RewardItem() ? "reward" : "gap");
        }
        return cells;
    }
    ui::NodeState Collect() const { return driver.Read("GenericRewardsModal (Clone)/Container/CollectButton"); }

    // The driver is built over ui, so ui has to stay declared ahead of it: members are constructed
    // in this order and destroyed in reverse.
    ui::UiSystem ui;
    ui::UiDriver driver;
    engine::Node* canvas = nullptr;
    std::unique_ptr<RewardScreens> screens;
    std::optional<Heard<ListRef<std::shared_ptr<RewardHistoryItem>>>> redeem;
    std::optional<Heard<ListRef<std::shared_ptr<RewardHistoryItem>>>> sell;
};

TEST_F(RewardScreensTest, ThreeRewardsWithRoomForOneOfTwoGearsShowCollectOffUntilAPlaceIsFreed) {
    // The limit here is three: two items held leave one place for two gears, so the list does not
    // fit. With one held there are two places and it does.
    FillInventory(2);
    GenericRewardsModal& modal = Open({Gear(), Gear(), Amount<GoldReward>(RewardType::Gold, 50)});

    // A gap stands between neighbouring rewards, so three rewards make five cells.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"reward", "gap", "reward", "gap", "reward"}));
    EXPECT_FALSE(Collect().interactable);
    EXPECT_EQ(Collect().sprite, GenericRewardsModal::CollectButtonDisabled);
    ASSERT_EQ(modal.Tiles().size(), 3u);
    // The marker belongs to gear and enchants only.
    for (const auto& tile : modal.Tiles()) {
        // Both gears carry the marker although one of them would fit.
        EXPECT_EQ(tile->Highlight->activeSelf(), tile->Item->RewardType == RewardType::Gear);
    }
    EXPECT_TRUE(driver.Read("GenericRewardsModal (Clone)/Container/SellButton").active);

    // Removing the item changes only the character's record; the event that follows makes the open
    // modal count its places again.
    character->inventory.pop_back();
    Asset<GameEventListInstancedItem>("InventoryUpdatedGameEvent").Raise(nullptr);
    driver.Frames(1);

    EXPECT_TRUE(Collect().interactable);
    EXPECT_EQ(Collect().sprite, GenericRewardsModal::CollectButtonBlue);
    for (const auto& tile : modal.Tiles()) {
        EXPECT_FALSE(tile->Highlight->activeSelf());
    }
}

TEST_F(RewardScreensTest, TheCollectRuleCountsGearAgainstInventoryAndEnchantsAgainstEnchantPlaces) {
    struct Case {
        int gear, enchants;
        std::int64_t freeInventory, freeEnchants;
        bool fits;
    };
    // Both counts have to fit: two gears against one inventory place fail even with five enchant
    // places free, and one gear with one enchant fails when the enchant has its place but the gear
    // has none.
    const Case cases[] = {
        {0, 0, 0, 0, true}, {1, 0, 1, 0, true}, {2, 0, 1, 5, false},
        {0, 2, 5, 2, true}, {0, 3, 5, 2, false}, {1, 1, 0, 1, false},
    };
    for (const Case& c : cases) {
        Records list;
        for (int i = 0; i < c.gear; ++i) list.push_back(Gear());
        for (int i = 0; i < c.enchants; ++i) list.push_back(Enchant(3));
        // XP is in every list and takes no place, so the case with nothing free and no gear or
        // enchants still fits.
        list.push_back(Amount<XPReward>(RewardType::Xp, 10));
        EXPECT_EQ(RewardsFit(list, RewardRoom{c.freeInventory, c.freeEnchants}), c.fits)
            << c.gear << " gear, " << c.enchants << " enchants";
    }
    FillInventory(3);
    EXPECT_EQ(RewardRoom::Of(character.get(), &Config()).FreeInventory, 0);
    EXPECT_EQ(RewardRoom::Of(nullptr, &Config()).FreeEnchants, 0);
}

// The picture has to come from the item inside the reward: its iconName is the address expected on
// the sprite, and the quantity of 3 becomes the text.
TEST_F(RewardScreensTest, ACollectibleTileShowsTheCollectiblesOwnPictureAndHowMany) {
    auto reward = std::make_shared<CollectibleReward>();
    reward->Item->keyId = "COL_Feather";
    reward->Item->iconName = "Collectible Feather";
    reward->quantity = 3;
    auto item = std::make_shared<RewardHistoryItem>();
    item->RewardType = RewardType::Collectible;
    item->rewardItem = reward;
    // The record holds the reward both as an object and as JSON; writing the JSON after the fields
    // are set keeps the two alike.
    item->RewardJson = reward->ToJson();
    Open({item});

    const engine::Node* shown = ShownRewardData();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Find("Icon")->GetComponent<ui::Image>()->sprite().address, "Collectible Feather");
    EXPECT_EQ(shown->Find("Amount")->GetComponent<ui::Text>()->text(), "3");
}

// An enchant reward's tile names its stat by the stat's picture, not the
// reward type's generic one, with the enchant's amount under it.
TEST_F(RewardScreensTest, AnEnchantTileShowsItsStatsPictureAndAmount) {
    Open({Enchant(5)});
    // Searched for by the name of the part that draws enchants, so a tile drawn by another part
    // fails here, and the tree is dumped to show what was built instead.
    const engine::Node* tile = driver.FindNode("RewardGrid")->FindDeep("EnchantItemData");
    ASSERT_NE(tile, nullptr) << driver.DumpTree();
    ASSERT_NE(tile->GetComponent<EnchantItemData>(), nullptr);
    EXPECT_EQ(tile->Find("Amount")->GetComponent<ui::Text>()->text(), "5");
    const engine::Node* icon = tile->Find("Icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_EQ(icon->GetComponent<ui::Image>()->sprite().address, "Health Icon");
}

TEST_F(RewardScreensTest, AnEventCollectibleTileShowsTheCollectiblesOwnPictureNotTheTypesIcon) {
    auto reward = std::make_shared<EventCollectibleReward>();
    reward->Item->keyId = "EVC_Pumpkin";
    reward->Item->iconName = "Event Pumpkin";
    reward->quantity = 2;
    auto item = std::make_shared<RewardHistoryItem>();
    item->RewardType = RewardType::EventCollectible;
    item->rewardItem = reward;
    item->RewardJson = reward->ToJson();
    Open({item});

    const engine::Node* shown = ShownRewardData();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetComponent<EventCollectibleItemData>(), nullptr);
    EXPECT_EQ(shown->Find("Icon")->GetComponent<ui::Image>()->sprite().address, "Event Pumpkin");
    EXPECT_EQ(shown->Find("Amount")->GetComponent<ui::Text>()->text(), "2");
}

TEST_F(RewardScreensTest, ATowerTreasureTileShowsTheTreasuresOwnPicture) {
    // No quantity is set on the treasure, so the test looks at the picture alone.
    auto reward = std::make_shared<TowerTreasureReward>();
    reward->Item->KeyId = "TRS_CrownOfAsh";
    reward->Item->IconName = "Treasure CrownOfAsh";
    auto item = std::make_shared<RewardHistoryItem>();
    item->RewardType = RewardType::TowerTreasure;
    item->rewardItem = reward;
    item->RewardJson = reward->ToJson();
    Open({item});

    const engine::Node* shown = ShownRewardData();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Find("Icon")->GetComponent<ui::Image>()->sprite().address, "Treasure CrownOfAsh");
}

TEST_F(RewardScreensTest, OneKeyRewardShowsAGapThenTheKeyWithTheKeysName) {
    auto key = Key("Cellar");
    std::dynamic_pointer_cast<KeyReward>(key->RewardItem())->Item->DisplayNameKey = "DUN_CellarKey";
    Open({key});

    // A lone reward gets a gap in front of it, unlike the longer list, which starts with a reward.
    EXPECT_EQ(Cells(), (std::vector<std::string>{"gap", "reward"}));
    const auto single = driver.Read("GenericRewardsModal (Clone)/Container/SingleItem");
    EXPECT_TRUE(single.active);
    // The name is looked up in the DUN category, so the key DUN_CellarKey becomes the term
    // DUN/DUN_CellarKey.
    EXPECT_EQ(driver.FindNode("GenericRewardsModal (Clone)/Container/SingleItem")
                  ->GetComponent<ui::LocalizedText>()
                  ->Term(),
              "DUN/DUN_CellarKey");
    // For a lone key Sell is hidden and not merely switched off, while Collect stays on.
    EXPECT_FALSE(driver.Read("GenericRewardsModal (Clone)/Container/SellButton").active);
    EXPECT_TRUE(Collect().interactable);
}

TEST_F(RewardScreensTest, CollectRedeemsTheWholeListAndRemovesTheModal) {
    Heard<IModalView*> removed(&Asset<GameEventIModalView>("SE_RemoveModalView"));
    GenericRewardsModal& modal = Open({Amount<GoldReward>(RewardType::Gold, 40), Amount<XPReward>(RewardType::Xp, 5)});

    driver.Tap("GenericRewardsModal (Clone)/Container/CollectButton");
    // Both buttons go off at the tap, before an answer comes, so that a list cannot be redeemed
    // twice or sold while it is being redeemed.
    EXPECT_FALSE(Collect().interactable);
    EXPECT_FALSE(driver.Read("GenericRewardsModal (Clone)/Container/SellButton").interactable);
    AnswerRedeem();

    EXPECT_EQ(Gold(), "40");
    ASSERT_EQ(removed.count(), 1u);
    EXPECT_EQ(std::get<0>(removed.raises[0]), &modal);
}

TEST_F(RewardScreensTest, ARefusedCollectShowsTheBannerForThreeSecondsThenOffersTheButtonsAgain) {
    GenericRewardsModal& modal = Open({Gear(), Amount<GoldReward>(RewardType::Gold, 40)});
    // The tap has to come before the inventory fills: with no room Collect would be off and no
    // request would go out.
    driver.Tap("GenericRewardsModal (Clone)/Container/CollectButton");
    // The inventory filled while the request was on its way.
    FillInventory(3);
    AnswerRedeem();

    const std::string banner = "GenericRewardsModal (Clone)/Container/RedeemFailedView";
    EXPECT_TRUE(driver.Read(banner).active);
    EXPECT_EQ(modal.RedeemFailedText->Term(), "REW/REW_InventoryFull");
    EXPECT_FALSE(driver.Read("GenericRewardsModal (Clone)/Container/SellButton").interactable);
    // A little over the three seconds, so that the frame which hides the banner and turns Sell
    // back on has passed.
    driver.Wait(3.2);
    EXPECT_FALSE(driver.Read(banner).active);
    EXPECT_TRUE(driver.Read("GenericRewardsModal (Clone)/Container/SellButton").interactable);
    // Collect stays off while the list does not fit.
    EXPECT_FALSE(Collect().interactable);
    // The refusal covers the whole list: the gold takes no place, yet it is not paid either.
    EXPECT_EQ(Gold(), "0");
}

TEST_F(RewardScreensTest, SellSendsTheListAndAnyAnswerClosesTheModal) {
    Heard<IModalView*> removed(&Asset<GameEventIModalView>("SE_RemoveModalView"));
    Open({Gear(), Enchant(2)});
    driver.Tap("GenericRewardsModal (Clone)/Container/SellButton");
    ASSERT_EQ(sell->count(), 1u);
    EXPECT_EQ(std::get<0>(sell->raises[0])->size(), 2u);
    EXPECT_FALSE(Collect().interactable);
    // The test answers in place of the seller, and with a failure: the modal closes on false too,
    // so it does not depend on the sale having gone through.
    Asset<GameEventBool>("SE_SellRewardsSuccess").Raise(false);
    EXPECT_EQ(removed.count(), 1u);
}

TEST_F(RewardScreensTest, CollectingTheLastRewardThroughItsDetailModalRemovesTheRewardsModal) {
    Heard<IModalView*> removed(&Asset<GameEventIModalView>("SE_RemoveModalView"));
    Heard<IModalView*, bool> pushed(&Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    Heard<> top(Event("SE_RemoveTopModalInStack"));
    auto gold = Amount<GoldReward>(RewardType::Gold, 25);
    GenericRewardsModal& modal = Open({gold});

    ASSERT_EQ(modal.Tiles().size(), 1u);
    modal.Tiles().back()->OnButtonSelected();
    ASSERT_EQ(pushed.count(), 1u);
    auto* detail = dynamic_cast<CurrencyRewardDetailsModal*>(std::get<0>(pushed.raises[0]));
    ASSERT_NE(detail, nullptr);
    detail->RenderContents(canvas);
    driver.Frames(1);
    EXPECT_EQ(detail->HeaderTextLocalize->Term(), "Gold");
    EXPECT_TRUE(detail->CollectRect->activeSelf());

    // This collects one reward through the manager and not through the redeem request. It was the
    // last one left, so two removals follow: the top of the stack, which is the detail, and the
    // emptied rewards modal.
    detail->OnCollectButtonSelected();
    driver.Frames(2);

    EXPECT_EQ(Gold(), "25");
    EXPECT_EQ(top.count(), 1u);
    EXPECT_EQ(removed.count(), 1u);
}

TEST_F(RewardScreensTest, ATileOpensItsDetailOnTheStackItNamesAndATypeWithoutDetailOpensNothing) {
    Heard<IModalView*, bool> pushed(&Asset<GameEventOfIModalViewBool>("SE_AddModalViewStack"));
    Heard<IModalView*, SubscreenName, bool> toScreen(
        &Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack"));
    RewardTileOptions options;
    options.DetailModals = screens->DetailModals();
    // With this name the detail goes out through the event that carries a subscreen, not through
    // the plain stack event.
    options.ScreenModal = "towerScreen";
    RewardHistoryItemWidget& tower = BuildRewardTile(*canvas, binder, options);
    tower.Item = Amount<XPReward>(RewardType::Xp, 3);
    tower.UpdateVisual();
    tower.OnButtonSelected();
    ASSERT_EQ(toScreen.count(), 1u);
    EXPECT_EQ(std::get<1>(toScreen.raises[0]), SubscreenName::TowerScreen);

    options.ScreenModal.clear();
    RewardHistoryItemWidget& speed = BuildRewardTile(*canvas, binder, options);
    auto reward = std::make_shared<GameSpeedReward>();
    reward->Amount = 2.0f;
    speed.Item = Record(RewardType::GameSpeed, reward);
    speed.UpdateVisual();
    speed.OnButtonSelected();
    // Game speed has no detail modal, so nothing is pushed. The zero also covers the tower tile
    // above, whose detail must not reach the plain stack as well.
    EXPECT_EQ(pushed.count(), 0u);

    RewardHistoryItemWidget& empty = BuildRewardTile(*canvas, binder, options);
    empty.UpdateVisual();
    EXPECT_FALSE(empty.InfoButton->interactable());
}

TEST_F(RewardScreensTest, TheLatestDropsStripFollowsTheHistoryNewestFirstAndEmptiesWithIt) {
    LastXDropsWidget& strip = BuildLastXDrops(*canvas, binder, screens->DetailModals());
    // Reads the dates in child order. The test steps no frames, so tiles dropped by an update may
    // still await destruction and are left out.
    const auto shown = [&strip] {
        std::vector<std::int64_t> dates;
        for (const auto& tile : strip.RewardsContainer->Children()) {
            if (!tile->IsDestroyPending()) {
                dates.push_back(tile->GetComponent<RewardHistoryItemWidget>()->Item->CreatedDate);
            }
        }
        return dates;
    };
    auto older = Amount<GoldReward>(RewardType::Gold, 1);
    older->CreatedDate = 100;
    auto newer = Amount<XPReward>(RewardType::Xp, 2);
    newer->CreatedDate = 300;
    auto middle = Gear();
    middle->CreatedDate = 200;
    // The history is given oldest first and the strip orders it by CreatedDate: 100 and 300 are
    // shown as 300, 100. The strip learns of the new list from the event, not from the assignment.
    History() = {older, newer};
    Event("SE_RewardHistoryUpdated")->Raise();
    EXPECT_EQ(shown(), (std::vector<std::int64_t>{300, 100}));

    History() = {middle, newer};
    Event("SE_RewardHistoryUpdated")->Raise();
    EXPECT_EQ(shown(), (std::vector<std::int64_t>{300, 200}));

    History().clear();
    Event("SE_RewardHistoryUpdated")->Raise();
    EXPECT_TRUE(shown().empty());
}

// The latest drops over a long history: every record has a slot of the
// strip, and the slots in view have their tile, drawn at the slot's place.
class LatestDropsStripTest : public RewardScreensTest {
protected:
    static constexpr float kTile = 84.0f;
    // A tile and the gap of 6 after it make 90, so slot i starts 6 + 90 * i from the content's
    // left edge and slot 2 at 186. The expected places are worked out from these three values, so
    // they must agree with the strip's own layout.
    static constexpr float kPitch = kTile + 6.0f;
    static constexpr float kLeading = 6.0f;

    // The base constructor has run by now, so the canvas, the binder and the screens that the
    // strip is built from exist.
    LatestDropsStripTest() : strip(BuildLastXDrops(*canvas, binder, screens->DetailModals())) {
        driver.Frames(1);
    }
    // Gold records of amounts 1 to `count`, the larger the newer.
    void Fill(int count) {
        History().clear();
        for (int i = 1; i <= count; ++i) {
            History().push_back(Dated(i));
        }
        Event("SE_RewardHistoryUpdated")->Raise();
    }
    // The amount doubles as the date, so the number drawn on a tile can be compared with its
    // record's CreatedDate.
    static std::shared_ptr<RewardHistoryItem> Dated(int amount) {
        auto record = Amount<GoldReward>(RewardType::Gold, amount);
        record->CreatedDate = amount;
        return record;
    }
    // Leaves out tiles that are hidden or awaiting destruction. The result is in child order, and
    // the checks on the first and last tile rely on that being slot order.
    std::vector<const RewardHistoryItemWidget*> Built() const {
        std::vector<const RewardHistoryItemWidget*> tiles;
        for (const auto& child : strip.RewardsContainer->Children()) {
            if (child->activeSelf() && !child->IsDestroyPending()) {
                tiles.push_back(child->GetComponent<RewardHistoryItemWidget>());
            }
        }
        return tiles;
    }
    // The scroll rect sits on the container's parent, so the parent's rectangle is the view and
    // the container's is the content.
    ui::ScrollRect& Scroller() const { return *strip.RewardsContainer->Parent()->GetComponent<ui::ScrollRect>(); }
    // Moves the strip as a drag would and steps the one frame that draws it there.
    void ScrollTo(float normalised) {
        Scroller().SetHorizontalNormalizedPosition(normalised);
        driver.Frames(1);
    }
    static std::string AmountShown(const RewardHistoryItemWidget& tile) {
        // A tile can hold hidden parts besides the one it shows, so the first active part is read.
        // A part without an Amount gives an empty string.
        for (const auto& part : tile.RewardContainer->Children()) {
            if (part->activeSelf() && !part->IsDestroyPending()) {
                const engine::Node* amount = part->Find("Amount");
                return amount ? amount->GetComponent<ui::Text>()->text() : std::string();
            }
        }
        return {};
    }
    // Gear of levels and gold of amounts 1 to `count` by turns, the larger the newer.
    void FillMixed(int count) {
        History().clear();
        for (int i = 1; i <= count; ++i) {
            // An odd number makes gear of that level and an even one gold of that amount, so
            // either kind draws a number equal to its date.
            History().push_back(i % 2 == 1 ? Gear(i) : Amount<GoldReward>(RewardType::Gold, i));
            History().back()->CreatedDate = i;
        }
        Event("SE_RewardHistoryUpdated")->Raise();
    }
    // Each slot meeting the view has a tile at its place showing its record
    // (and the no-room marker on gear while the inventory is full), no slot
    // beyond the margin has one, and the strip is as long as every slot.
    void ExpectSlotsFollowed(const char* stage, bool gearMarked = false) const {
        SCOPED_TRACE(stage);
        const RewardRecords& slots = strip.SlotRecords();
        const ui::RectF view = strip.RewardsContainer->Parent()->GetComponent<ui::RectTransform>()->WorldRect();
        const ui::RectF content = strip.RewardsContainer->GetComponent<ui::RectTransform>()->WorldRect();
        const float slotCount = static_cast<float>(slots.size());
        // Two end margins of 6 and a pitch for each slot, less the gap after the last one: 50
        // slots give 12 + 4500 - 6 = 4506.
        EXPECT_NEAR(content.w, 2.0f * kLeading + slotCount * kPitch - 6.0f, 0.5f);
        // Keyed by record, so that a tile is found by what it shows and a record drawn by two
        // tiles is caught.
        std::map<const RewardHistoryItem*, const RewardHistoryItemWidget*> tiles;
        for (const RewardHistoryItemWidget* tile : Built()) {
            EXPECT_TRUE(tiles.emplace(tile->Item.get(), tile).second) << "two tiles for one record";
        }
        std::size_t inView = 0;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const float left = content.x + kLeading + static_cast<float>(i) * kPitch;
            const auto tile = tiles.find(slots[i].get());
            // The slot lies wholly outside the view widened by the margin on both sides, so a tile
            // for it would be needless work.
            if (left + kTile <= view.x - ScrolledRewardStrip::kBuiltMargin ||
                left >= view.x + view.w + ScrolledRewardStrip::kBuiltMargin) {
                EXPECT_EQ(tile, tiles.end()) << "slot " << i << " is far from the view";
                continue;
            }
            // Out of view but within the margin a tile may or may not exist, and both are
            // accepted.
            if (left + kTile <= view.x || left >= view.x + view.w) {
                continue;
            }
            ++inView;
            ASSERT_NE(tile, tiles.end()) << "slot " << i << " in view has no tile";
            EXPECT_NEAR(tile->second->GetNode().GetComponent<ui::RectTransform>()->WorldRect().x, left, 0.5f)
                << "slot " << i;
            EXPECT_EQ(AmountShown(*tile->second), std::to_string(slots[i]->CreatedDate)) << "slot " << i;
            EXPECT_EQ(tile->second->Highlight->activeSelf(), gearMarked && slots[i]->RewardType == RewardType::Gear)
                << "slot " << i;
        }
        // Some slot must be in view unless the history is empty. Without this, a view that had
        // moved off the content would pass with no tile checked.
        EXPECT_EQ(inView == 0, slots.empty());
    }

    LastXDropsWidget& strip;
};

TEST_F(LatestDropsStripTest, OnlyTheSlotsInAndNearTheViewHaveATile) {
    Fill(50);
    driver.Frames(1);
    ExpectSlotsFollowed("at the start");
    ASSERT_EQ(strip.SlotRecords().size(), 50u);
    EXPECT_EQ(strip.SlotRecords().front()->CreatedDate, 50);
    // At the start no slot lies to the left, so the margin counts on the right side alone. Width
    // and margin are divided by the pitch and rounded up, with one tile to spare: a sum of 1000
    // would allow 12 + 1 = 13 tiles for the 50 records.
    const std::size_t nearView = static_cast<std::size_t>(
        std::ceil((Scroller().GetNode().GetComponent<ui::RectTransform>()->width() +
                   ScrolledRewardStrip::kBuiltMargin) / kPitch)) + 1;
    EXPECT_LE(Built().size(), nearView);
}

TEST_F(LatestDropsStripTest, ScrollingBuildsTheTilesComingIntoViewBeforeTheyAreDrawn) {
    Fill(50);
    driver.Frames(1);
    // The jumps go both ways and to both ends, so tiles must be ready within a single frame for
    // slots that were far from the view before it.
    const float positions[] = {0.3f, 1.0f, 0.55f, 0.02f, 0.0f};
    for (const float position : positions) {
        ScrollTo(position);
        ExpectSlotsFollowed(("at " + std::to_string(position)).c_str());
    }
    // A player's drag to the strip's end shows the oldest record against its right edge.
    const ui::RectF scroll = driver.Read("LastXDrops/Scroll").rect;
    const float y = scroll.y + scroll.h * 0.5f;
    // One drag runs from near the right edge to near the left, less than a view's width, so it is
    // repeated to cover the strip from its start, where the last position left it.
    for (int i = 0; i < 12; ++i) {
        driver.Drag({scroll.x + scroll.w - 10.0f, y}, {scroll.x + 10.0f, y}, 8);
    }
    ExpectSlotsFollowed("dragged to the end");
    const ui::RectF view = Scroller().GetNode().GetComponent<ui::RectTransform>()->WorldRect();
    const ui::RectF content = strip.RewardsContainer->GetComponent<ui::RectTransform>()->WorldRect();
    EXPECT_NEAR(content.x + content.w, view.x + view.w, 0.5f);
    ASSERT_FALSE(Built().empty());
    EXPECT_EQ(Built().back()->Item->CreatedDate, 1);
}

TEST_F(LatestDropsStripTest, ARecordAddedWhileScrolledTakesTheFirstSlotAndTheViewShowsTheSlotsUnderIt) {
    Fill(50);
    driver.Frames(1);
    ScrollTo(0.5f);
    // 60 is newer than the 50 already there, so the record takes slot 0 and the others move on by
    // one, although the strip stands half way along.
    const auto newest = Dated(60);
    History().push_back(newest);
    Event("SE_RewardHistoryUpdated")->Raise();
    driver.Frames(1);
    ExpectSlotsFollowed("a record added");
    ASSERT_EQ(strip.SlotRecords().size(), 51u);
    EXPECT_EQ(strip.SlotRecords().front(), newest);

    // A record in view leaves: its tile goes and the slots close up.
    const RewardHistoryItem* leaving = Built()[Built().size() / 2]->Item.get();
    std::erase_if(History(), [leaving](const auto& record) { return record.get() == leaving; });
    Event("SE_RewardHistoryUpdated")->Raise();
    driver.Frames(1);
    ExpectSlotsFollowed("a record in view gone");
    for (const RewardHistoryItemWidget* tile : Built()) {
        EXPECT_NE(tile->Item.get(), leaving);
    }

    // Shown again after changes it did not hear, the strip shows the history as it is now.
    strip.GetNode().SetActive(false);
    // No event is raised for these two changes, so becoming active has to bring the strip up to
    // date. The first record in the list is the one of amount 1; erasing it leaves 2 as the
    // oldest.
    History().push_back(Dated(70));
    History().erase(History().begin());
    strip.GetNode().SetActive(true);
    driver.Frames(1);
    ExpectSlotsFollowed("shown again");
    EXPECT_EQ(strip.SlotRecords().front()->CreatedDate, 70);
    EXPECT_EQ(strip.SlotRecords().back()->CreatedDate, 2);

    ScrollTo(0.0f);
    ExpectSlotsFollowed("back at the start");
    ASSERT_FALSE(Built().empty());
    EXPECT_EQ(Built().front()->Item->CreatedDate, 70);
}

// A tile scrolled away and drawn again for another record takes that record's
// look: its picture and amount, and the no-room marker only on gear.
TEST_F(LatestDropsStripTest, ATileDrawnAgainForAnotherRecordTakesThatRecordsLook) {
    // The full inventory puts the marker on gear. With gear and gold by turns, a tile that kept
    // the marker or amount of its last record would be caught.
    FillInventory(3);
    FillMixed(50);
    driver.Frames(1);
    const float positions[] = {0.2f, 0.45f, 0.7f, 1.0f, 0.35f, 0.0f};
    for (const float position : positions) {
        ScrollTo(position);
        ExpectSlotsFollowed(("at " + std::to_string(position)).c_str(), true);
    }
}

}  // namespace
}  // namespace vr::test
