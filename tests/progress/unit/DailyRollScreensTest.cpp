// What the roll screens count and price: usable slots against the server's
// clock, and the gold the result's enchants and gear sell for.

#include "DailyRollFixture.h"

#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Asset.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "progress/screens/DailyRollScreens.h"

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

class DailyRollScreensTest : public DailyRollFixture {
protected:
    DailyRollCountdownItemListVariable& Slots() {
        return Asset<DailyRollCountdownItemListVariable>("SO_DailyRollCountdownItemList");
    }
    // Adds a slot that falls due the given number of seconds from the device's now. A negative
    // number makes it due already. The key comes from the list's size, so keys differ as long as
    // the list only grows.
    void AddSlot(std::int64_t secondsFromNow) {
        auto slot = Slot("s" + std::to_string(Slots().Value()->size()));
        slot->AvailableDate = DateTimeOffset::UtcNow().AddSeconds(secondsFromNow);
        Slots().Value()->push_back(slot);
    }
};

TEST_F(DailyRollScreensTest, UsableSlotsAreThoseDueAtTheServersNowAndNoneBeforeItIsKnown) {
    auto& player = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    AddSlot(-60);
    AddSlot(-1);
    // 3,930 seconds ahead, so by the device's own clock this slot is not due yet.
    AddSlot(3600 + 5 * 60 + 30);
    EXPECT_EQ(UsableRollSlots(&player, &Slots()), 2);
    // The server is two hours ahead: the third slot is due too.
    player.DeviceTimeServerTimeOffset = 2 * 3600;
    EXPECT_EQ(UsableRollSlots(&player, &Slots()), 3);
    // The offset value is still there but no longer marked as known. The count must drop to zero
    // even though two slots are due by the device's clock.
    player.ServerTimeOffsetSet = false;
    EXPECT_EQ(UsableRollSlots(&player, &Slots()), 0);
}

TEST_F(DailyRollScreensTest, TheResultSellsItsEnchantsAndGearTogether) {
    // Set to something other than 1, so that the enchant's part of the price shows whether the
    // factor was applied.
    config->SellForGoldConfig.EnchantPriceFactor = 3.0f;
    auto& modal = engine.GetScene().CreateRoot("Result").AddComponent<RollRewardModal>();
    modal.SO_VersionConfig = &Asset<VersionConfigVariable>("SO_VersionConfig");
    auto drop = std::make_shared<InstancedDailyRewardDrop>();
    auto enchant = std::make_shared<EnchantReward>();
    enchant->Item = std::make_shared<InstancedEnchantItem>(Stat::Str, 10);
    auto gear = std::make_shared<GearReward>();
    gear->Item = std::make_shared<InstancedItem>();
    gear->Item->Tier = 12;
    gear->Item->Level = 10;
    auto xp = std::make_shared<XPReward>();
    xp->Amount = 5;
    // The order matters further down, where the first two entries are erased to leave the XP
    // alone.
    for (const std::shared_ptr<IReward>& reward : std::vector<std::shared_ptr<IReward>>{enchant, gear, xp}) {
        auto record = std::make_shared<RewardHistoryItem>();
        record->RewardType = reward->RewardType();
        record->SetRewardItem(reward);
        drop->Rewards.push_back(record);
    }
    modal.RewardDrop = drop;
    EXPECT_TRUE(modal.anyEnchantsOrGear());
    EXPECT_EQ(modal.enchantsAndGear().size(), 2u);
    // The total fits 10 × 3 = 30 for the enchant and 12 × 10 = 120 for the gear. The XP prize adds
    // nothing.
    EXPECT_EQ(modal.SellPrice(), 150);
    // Changes the drop the modal already holds. The answers below must follow, so none of them may
    // be remembered from the first calls.
    drop->Rewards.erase(drop->Rewards.begin(), drop->Rewards.begin() + 2);
    EXPECT_FALSE(modal.anyEnchantsOrGear());
    EXPECT_EQ(modal.SellPrice(), 0);
}

// The roll notice comes with a ready roll and goes with the last one, and
// the next ready roll puts it up again.
TEST_F(DailyRollScreensTest, TheRollNoticeIsPostedAgainForTheNextReadyRollAfterTheLastWasSpent) {
    engine::Node& node = engine.GetScene().CreateRoot("Panel");
    // Kept inactive until the widget is bound, so that its enabling step finds its event and list
    // assets in place.
    node.SetActive(false);
    auto& widget = node.AddComponent<DailyRollWidget>();
    engine::AssetBinder forWidget = binder.ForComponent(widget.TypeName());
    widget.Bind(forWidget);
    EventRecorder<int> posts(*widget.SE_RequestUpdateRollMessage);
    EventRecorder<MessageCategory, MessageSubCategory> removals(*widget.SE_RequestRemoveMessageByCatSubCat);
    // Due before the panel is switched on and not announced, so the first post can come only from
    // enabling the widget.
    AddSlot(-1);
    node.SetActive(true);
    ASSERT_EQ(posts.raises.size(), 1u);
    Slots().Value()->clear();
    // Changing the list tells the widget nothing by itself. It reacts to this event, as it does
    // when the manager announces a change.
    widget.SE_DailyRollTimerListUpdated->Raise(Slots().Value());
    // The number of removals is left open. Only the last one is compared with the key of the roll
    // notice.
    ASSERT_FALSE(removals.raises.empty());
    EXPECT_EQ(std::get<0>(removals.raises.back()), message_keys::DailyRollReady.Category);
    EXPECT_EQ(std::get<1>(removals.raises.back()), message_keys::DailyRollReady.SubCategory);
    AddSlot(-1);
    widget.SE_DailyRollTimerListUpdated->Raise(Slots().Value());
    // A widget that still took its notice as posted after the removal would stay at one.
    EXPECT_EQ(posts.raises.size(), 2u) << "the next ready roll put no notice up";
}

// The latest prizes are drawn when the row is shown: after a restart the
// history is loaded before any announcement reaches the page.
TEST_F(DailyRollScreensTest, TheLatestPrizesRowShowsTheHeldPrizesWhenItIsEnabled) {
    // The history is filled directly and no update event is raised, so the widget can learn of the
    // prizes only by reading the asset when it is enabled.
    auto& held = Asset<RewardHistoryVariable>("SO_DailyRollRewardHistory").Value()->historyItems;
    for (int i = 0; i < 2; ++i) {
        auto xp = std::make_shared<XPReward>();
        xp->Amount = 5 + i;
        auto record = std::make_shared<RewardHistoryItem>();
        record->RewardType = RewardType::Xp;
        record->SetRewardItem(xp);
        held.push_back(record);
    }
    engine::Node& node = engine.GetScene().CreateRoot("Latest");
    node.SetActive(false);
    auto& widget = node.AddComponent<LastXDailyRollDropsWidget>();
    engine::Node& row = node.AddChild("Row");
    widget.Row = engine::Handle<engine::Node>(&row);
    // Stands in for a prefab: it builds one tile under the parent it is given and returns the
    // tile's widget.
    widget.RewardHistoryPrefab = [](engine::Node& parent) -> RewardHistoryItemWidget& {
        return parent.AddChild("Tile").AddComponent<RewardHistoryItemWidget>();
    };
    engine::AssetBinder forWidget = binder.ForComponent(widget.TypeName());
    widget.Bind(forWidget);
    node.SetActive(true);
    // One tile for each held prize.
    ASSERT_EQ(row.Children().size(), 2u) << "the row waits for an announcement to draw";
}

// A Collect that leaves a prize behind (the bag or the enchants have no room) says why, as every other rewards
// modal does; one that takes everything says nothing.
TEST_F(DailyRollScreensTest, ACollectThatLeavesPrizesWithoutRoomSaysWhy) {
    // The kind of prize that has no room and the text term expected for it. The XP prize in the
    // last case is taken, so no banner may appear.
    struct Case {
        RewardType left;
        const char* banner;  // "" when nothing is left
    };
    for (const Case& c : {Case{RewardType::Gear, "REW/REW_InventoryFull"}, Case{RewardType::Enchant, "REW/REW_EnchantsFull"},
                          Case{RewardType::Xp, ""}}) {
        engine::Node& root = engine.GetScene().CreateRoot("Result");
        root.AddComponent<ui::RectTransform>();
        // The modal is wired while its root is inactive and shown once it has its event, banner
        // and drop.
        root.SetActive(false);
        auto& modal = root.AddComponent<RollRewardModal>();
        modal.SE_RewardHistoryItemsCollected =
            &Asset<GameEventOfRewardHistoryItemList>("SE_RewardHistoryItemsCollected");
        engine::Node& banner = root.AddChild("RedeemFailedView");
        banner.AddComponent<ui::RectTransform>();
        auto& text = banner.AddComponent<ui::LocalizedText>();
        banner.SetActive(false);
        modal.RedeemFailedView = &banner;
        modal.RedeemFailedText = &text;
        auto drop = std::make_shared<InstancedDailyRewardDrop>();
        auto xp = std::make_shared<RewardHistoryItem>();
        xp->RewardType = RewardType::Xp;
        auto left = std::make_shared<RewardHistoryItem>();
        left->RewardType = c.left;
        drop->Rewards = {xp, left};
        modal.RewardDrop = drop;
        root.SetActive(true);

        // The press has to come first: the event raised below is the answer to it, and what that
        // answer leaves out is what had no room.
        modal.OnCollectButtonSelected();
        const bool leftBehind = *c.banner != '\0';
        auto collected = std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>();
        // The event lists what was taken. In the first two cases the second prize is missing from
        // it, and its type decides which term the banner shows.
        collected->push_back(xp);
        if (!leftBehind) {
            collected->push_back(left);
        }
        modal.SE_RewardHistoryItemsCollected->Raise(collected);
        EXPECT_EQ(banner.activeSelf(), leftBehind) << c.banner;
        if (leftBehind) {
            EXPECT_EQ(text.Term(), c.banner);
            // The taken XP has left the modal's drop, so the prize without room is what remains on
            // show.
            ASSERT_EQ(drop->Rewards.size(), 1u);
        }
        // Each case builds another modal on the same event asset, so this one is switched off
        // before the next is set up.
        root.SetActive(false);
    }
}

}  // namespace
}  // namespace vr::test
