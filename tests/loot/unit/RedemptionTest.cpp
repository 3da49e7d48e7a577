// The tracker's redemption part: balances, inventory and enchants, rewards
// left pending for want of room, whole lists of dungeons and chests, the
// collect road, messages and questing records.

#include "loot/unit/LootFixture.h"

#include "chests/records/PartyChests.h"
#include "hunts/records/CollectibleReward.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Task.h"
#include "loot/records/RewardDrop.h"
#include "chests/records/PurchasedChest.h"
#include "events/records/PlayerEvent.h"
#include "messages/records/MessageHistory.h"
#include "questing/records/InstancedQuestingRewards.h"
#include "tower/records/TowerTreasureReward.h"

namespace vr::test {
namespace {

// Gives the tests their suite name and serves as the base of the two parameterised group suites.
class RedemptionTest : public LootFixture {};

// Five kinds of reward go in as one list. Each record is put ahead of those before it, so bolts,
// last in the list, ends at the front and gold, the first, at the back. The gold and element
// events are each expected once for the whole list.
TEST_F(RedemptionTest, AListGrowsTheBalancesAndIsRecordedNewestFirst) {
    Heard<> goldEarned(Event("SE_GoldEarnedUpdated"));
    Heard<> element(Event("SE_ElementBalanceUpdated"));
    const auto gold = Amount<GoldReward>(RewardType::Gold, 50);
    const auto xp = Amount<XPReward>(RewardType::Xp, 30);
    const auto el = Amount<ElementReward>(RewardType::Element, 7);
    const auto sparks = Amount<EverleriumReward>(RewardType::Everlerium, 4);
    const auto bolts = Amount<EveBoltReward>(RewardType::EveBolt, 2);
    redemption.RedeemRewardList({gold, xp, el, sparks, bolts});
    EXPECT_EQ(Gold(), "50");
    EXPECT_EQ(character->xPEarned.Value().ToString(), "30");
    EXPECT_EQ(party->elementEarned.Value().ToString(), "7");
    EXPECT_EQ(party->EverleriumEarned, 4);
    EXPECT_EQ(party->EveBoltsAcquired, 2);
    EXPECT_EQ(goldEarned.count(), 1u);
    EXPECT_EQ(element.count(), 1u);
    ASSERT_EQ(History().size(), 5u);
    EXPECT_EQ(History().front(), bolts);
    EXPECT_EQ(History().back(), gold);
    for (const auto& record : History()) {
        EXPECT_TRUE(record->Redeemed());
    }
}

// The same record is handed in three times, twice within one list and once in a later call. The
// balance must be 50 and not 100 or 150, and the history must hold one entry, so both the payment
// and the recording are guarded per record.
TEST_F(RedemptionTest, ARewardHandedInTwiceIsAppliedOnce) {
    const auto gold = Amount<GoldReward>(RewardType::Gold, 50);
    redemption.RedeemRewardList({gold, gold});
    redemption.RedeemRewardList({gold});
    EXPECT_EQ(Gold(), "50");
    EXPECT_EQ(History().size(), 1u);
}

// Three items meet the maximum of 3, so the gear is recorded but not applied, and no inventory
// update is raised for a list that put nothing in.
TEST_F(RedemptionTest, GearWithoutRoomWaitsUnredeemedInTheHistoryAndGoesInOnceThereIsRoom) {
    FillInventory(3);
    Heard<> inventory(Event("SE_RequestUpdateInventoryItems"));
    const auto gear = Gear();
    redemption.RedeemRewardList({gear});
    EXPECT_EQ(character->inventory.size(), 3u);
    ASSERT_EQ(History().size(), 1u);
    EXPECT_FALSE(History().front()->Redeemed());
    EXPECT_EQ(inventory.count(), 0u) << "nothing went in";

    // Frees one place, 2 of 3 held, and hands in the same record again. It now goes in without a
    // second history entry. The check compares pointers, so the inventory must hold the reward's
    // own item and not a copy of it.
    character->inventory.pop_back();
    redemption.RedeemRewardList({gear});
    EXPECT_EQ(character->inventory.back(), std::dynamic_pointer_cast<GearReward>(gear->RewardItem())->Item);
    EXPECT_TRUE(gear->Redeemed());
    EXPECT_EQ(inventory.count(), 1u);
    EXPECT_EQ(History().size(), 1u) << "the waiting record is the one that went in";
}

// With room for 2, the enchants of 3 and 4 go in and the one of 5 stays out. It was last in the
// list, so its unredeemed record stands at the front of the history.
TEST_F(RedemptionTest, AnEnchantWithoutRoomWaitsAndOneWithRoomGoesIn) {
    redemption.RedeemRewardList({Enchant(3), Enchant(4), Enchant(5)});
    ASSERT_EQ(character->enchants.size(), 2u);
    EXPECT_EQ(character->enchants[1]->Amount, 4);
    EXPECT_FALSE(History().front()->Redeemed());
}

// Limits are inclusive: 2 held plus 1 gear makes 3 and passes, while 2 plus 2 makes 4 and fails.
// In the third case the gear (4 of 3) and the enchants (3 of 2) are both over, and InventoryFull
// is the answer because gear is judged first. The last case has no gear, so its 3 enchants give
// EnchantsFull.
TEST_F(RedemptionTest, ValidationCountsGearFirstAndLetsAListFillUpToTheMaximum) {
    struct Case {
        std::size_t held;
        int gear;
        int enchants;
        RedeemRewardResponse expected;
    };
    const Case cases[] = {
        {2, 1, 0, RedeemRewardResponse::Success},       {2, 2, 0, RedeemRewardResponse::InventoryFull},
        {2, 2, 3, RedeemRewardResponse::InventoryFull}, {0, 3, 2, RedeemRewardResponse::Success},
        {0, 0, 3, RedeemRewardResponse::EnchantsFull},
    };
    for (const Case& c : cases) {
        // FillInventory only tops up, so without the clear the two held items of the earlier cases
        // would remain in those that ask for 0. The loop itself redeems nothing, it only asks for
        // the verdict.
        character->inventory.clear();
        FillInventory(c.held);
        std::vector<std::shared_ptr<RewardHistoryItem>> list;
        for (int i = 0; i < c.gear; ++i) {
            list.push_back(Gear());
        }
        for (int i = 0; i < c.enchants; ++i) {
            list.push_back(Enchant(1));
        }
        EXPECT_EQ(redemption.ValidateRewardsRedemption(list), c.expected)
            << c.held << " held, " << c.gear << " gear, " << c.enchants << " enchants";
    }
}

// One item held leaves two places, so gear[0] and gear[1] go in and the other three stay
// unredeemed. The gold stands behind them in the list and is still taken: a piece that does not
// fit is passed over and does not end the walk.
TEST_F(RedemptionTest, TheCollectRoadTakesTheGearThatFitsInListOrderAndTellsWhichItTook) {
    FillInventory(1);
    Heard<ListRef<std::shared_ptr<RewardHistoryItem>>> collected(
        &Asset<GameEventOfRewardHistoryItemList>("SE_RewardHistoryItemsCollected"));
    std::vector<std::shared_ptr<RewardHistoryItem>> gear;
    for (int i = 0; i < 5; ++i) {
        gear.push_back(Gear());
    }
    const auto gold = Amount<GoldReward>(RewardType::Gold, 9);
    auto list = gear;
    list.push_back(gold);
    redemption.OnCollectRewardHistoryitems(List(list));
    ASSERT_EQ(collected.count(), 1u);
    // Refers to the list kept by the recorded raise, so it stays valid as long as collected does.
    // Its order must follow the handed-in list, with the skipped gear left out.
    const auto& taken = *std::get<0>(collected.raises[0]);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0], gear[0]);
    EXPECT_EQ(taken[1], gear[1]);
    EXPECT_EQ(taken[2], gold);
    EXPECT_TRUE(gear[1]->Redeemed());
    EXPECT_FALSE(gear[2]->Redeemed());
    EXPECT_EQ(character->inventory.size(), 3u);
}

// The list must be empty afterwards and its contents must still have arrived, which would fail if
// it were cleared before payment. Two keys to the same dungeon count as one: the party owns
// DG_Crypt once and one dungeon is unlocked.
TEST_F(RedemptionTest, DungeonRewardsAreAppliedBeforeTheListIsClearedAndSuccessAnswered) {
    Heard<RedeemRewardResponse> response(
        &Asset<GameEventRedeemRewardResponse>("SE_RedeemPendingRewardsResponse"));
    auto dungeon = std::make_shared<PartyDungeonInfo>();
    dungeon->PendingRewards = {Amount<GoldReward>(RewardType::Gold, 40), Key("DG_Crypt"), Key("DG_Crypt")};
    redemption.OnRedeemDungeonRewards(dungeon);
    ASSERT_EQ(response.count(), 1u);
    EXPECT_EQ(std::get<0>(response.raises[0]), RedeemRewardResponse::Success);
    EXPECT_TRUE(dungeon->PendingRewards.empty());
    EXPECT_EQ(Gold(), "40");
    EXPECT_EQ(party->ownedKeys, std::vector<std::string>{"DG_Crypt"});
    const auto& unlocked = Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value()->DungeonInfo();
    ASSERT_EQ(unlocked.size(), 1u) << "the key unlocks its dungeon once";
    EXPECT_EQ(unlocked[0]->DungeonIdKey, "DG_Crypt");
}

// The event's list of dungeon records keeps the collected record: the
// collect's own copies of it are all let go again, not one too many, so the
// list still reads it once a run that held it too is gone.
TEST_F(RedemptionTest, CollectedEventDungeonRewardsLeaveTheRecordToItsOwners) {
    Heard<RedeemRewardResponse> response(
        &Asset<GameEventRedeemRewardResponse>("SE_RedeemPendingRewardsResponse"));
    std::vector<std::shared_ptr<PlayerEventDungeon>> records{std::make_shared<PlayerEventDungeon>()};
    // A weak pointer watches the record without adding to its use count, so the count read at the
    // end is that of the real owners alone.
    std::weak_ptr<PlayerEventDungeon> record = records[0];
    records[0]->PendingRewards = {Amount<GoldReward>(RewardType::Gold, 40)};
    {
        // Stands for the run that shares the record. It goes at the end of this block and leaves
        // the vector as the intended sole owner.
        auto run = records[0];
        redemption.OnRedeemEventDungeonRewards(run);
    }
    // Lets work queued on the main thread finish first, since a queued step could still hold a
    // copy of the record and raise the count.
    engine::MainThread::Get().Drain();
    ASSERT_EQ(response.count(), 1u);
    EXPECT_EQ(std::get<0>(response.raises[0]), RedeemRewardResponse::Success);
    EXPECT_EQ(Gold(), "40");
    // Stops the test here if the record is gone, because the last check reads through records[0].
    ASSERT_FALSE(record.expired());
    EXPECT_EQ(record.use_count(), 1) << "only the list holds it";
    EXPECT_TRUE(records[0]->PendingRewards.empty());
}

// A dungeon's rewards are paid, the list emptied and the holdings saved in
// one group of saves; the group never stays open while a payment waits.
class DungeonListGroupTest : public RedemptionTest, public ::testing::WithParamInterface<bool> {
protected:
    // Starts the road picked by the parameter, true for selling and false for redeeming, and
    // expects it to come back with the payment still open. The callable reports whether the list
    // is already settled, which must be false at that point. Call it only after a payment that
    // waits has been set up.
    void Settle(const auto& settled) {
        if (GetParam()) {
            redemption.OnSellDungeonRewards(dungeon);
        } else {
            redemption.OnRedeemDungeonRewards(dungeon);
        }
        EXPECT_EQ(gateway.openGroups, 0) << "no group is held while a payment waits";
        EXPECT_FALSE(settled());
    }
    std::shared_ptr<PartyDungeonInfo> dungeon = std::make_shared<PartyDungeonInfo>();
};

// The hook notes how many groups are open at each holdings save. The expected {1, 1} says two
// things: there are exactly two such saves, one for the character and one for the party, and each
// happens at a depth of one. The final check that openGroups is 0 shows the group was closed
// again.
TEST_P(DungeonListGroupTest, TheListIsPaidClearedAndSavedInOneGroup) {
    std::vector<int> groupsAtSaves;
    gateway.onCall = [&](const std::string& call) {
        if (call == "SavePlayerCharacter" || call == "SaveCharacterParty") {
            groupsAtSaves.push_back(gateway.openGroups);
        }
    };
    dungeon->PendingRewards = {Amount<GoldReward>(RewardType::Gold, 40), Gear()};
    if (GetParam()) {
        redemption.OnSellDungeonRewards(dungeon);
    } else {
        redemption.OnRedeemDungeonRewards(dungeon);
    }
    EXPECT_TRUE(dungeon->PendingRewards.empty());
    EXPECT_EQ(groupsAtSaves, (std::vector<int>{1, 1})) << "the holdings are saved inside the group";
    EXPECT_EQ(gateway.openGroups, 0);
}

TEST_P(DungeonListGroupTest, APaymentThatWaitsHoldsNoGroupAndTheListIsSettledOnceItIsDone) {
    // Stays incomplete until the test sets its result, which keeps the collectible's payment
    // pending for as long as the test needs.
    engine::TaskCompletionSource<void> counting;
    redemption.Neighbours.ProcessCollectibleReward = [&counting](std::shared_ptr<CollectibleReward>,
                                                                 std::int32_t) { return counting.GetTask(); };
    auto collectible = std::make_shared<CollectibleReward>();
    collectible->Item->keyId = "CL_Rope";
    dungeon->PendingRewards = {Record(RewardType::Collectible, collectible)};
    // The reward must still be in the list here: emptying it before the payment is done would lose
    // the reward if the payment never finished.
    Settle([&] { return dungeon->PendingRewards.empty(); });
    std::vector<int> groupsAtSaves;
    // Installed only after Settle, so the saves gathered are those made once the payment is
    // completed.
    gateway.onCall = [&](const std::string& call) {
        if (call == "SavePlayerCharacter") {
            groupsAtSaves.push_back(gateway.openGroups);
        }
    };
    // Completing the task lets the payment go on, and the drain runs what was queued for the main
    // thread. The list is checked only after both. One character save at depth 1 is expected, so
    // the group is opened after the wait and not carried across it.
    counting.TrySetResult();
    engine::MainThread::Get().Drain();
    EXPECT_TRUE(dungeon->PendingRewards.empty());
    EXPECT_EQ(groupsAtSaves, std::vector<int>{1});
    EXPECT_EQ(gateway.openGroups, 0);
}

// Bool() gives false and true, so each test of the suite runs once as Redeemed and once as Sold.
INSTANTIATE_TEST_SUITE_P(Roads, DungeonListGroupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Sold" : "Redeemed"; });

// A dungeon list is all or nothing. The gold alone would have been payable, but the gear has no
// place among 3 of 3, so the whole list is refused: the balance stays 0 and both rewards remain
// for a later try. Messages and the collect road pay what fits instead.
TEST_F(RedemptionTest, DungeonRewardsThatDoNotFitStayWholeAndAreNotApplied) {
    FillInventory(3);
    Heard<RedeemRewardResponse> response(
        &Asset<GameEventRedeemRewardResponse>("SE_RedeemPendingRewardsResponse"));
    auto dungeon = std::make_shared<PartyDungeonInfo>();
    dungeon->PendingRewards = {Amount<GoldReward>(RewardType::Gold, 40), Gear()};
    redemption.OnRedeemDungeonRewards(dungeon);
    // at(0) throws when no response was raised, so a missing answer fails the test without a
    // separate count check.
    EXPECT_EQ(std::get<0>(response.raises.at(0)), RedeemRewardResponse::InventoryFull);
    EXPECT_EQ(dungeon->PendingRewards.size(), 2u);
    EXPECT_EQ(Gold(), "0");
}

// Passing false holds back the inventory update event only. The gear still enters the inventory
// and the key still unlocks its dungeon.
TEST_F(RedemptionTest, ADropWithoutInventoryUpdatesStillHandsOverItsKeysAndLeavesTheWaitingList) {
    Heard<> inventory(Event("SE_RequestUpdateInventoryItems"));
    auto drop = std::make_shared<RewardDrop>();
    drop->Rewards = {Gear(), Key("DG_Crypt")};
    auto empty = std::make_shared<RewardDrop>();
    auto& waiting = *Asset<RewardDropsListVariable>("SO_CurrentRewardDrops").Values();
    // Both drops wait at first. Redeeming takes the one with rewards off the list, while the empty
    // one is expected to stay even though it was redeemed as well.
    waiting = {drop, empty};
    redemption.RedeemDrop(drop, false);
    redemption.RedeemDrop(empty, false);
    EXPECT_EQ(inventory.count(), 0u);
    EXPECT_EQ(character->inventory.size(), 1u);
    EXPECT_EQ(Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value()->DungeonInfo().size(), 1u);
    EXPECT_EQ(waiting, (std::vector<std::shared_ptr<RewardDrop>>{empty})) << "a drop without rewards stays";
}

// Both records have the same type and differ only in source. The 12 from a dungeon is added and
// the 500 from an AdWatch is not, so the party ends at 12 and not 512.
TEST_F(RedemptionTest, RenownAddsToThePartyUnlessAnAdWatchGrantsItItself) {
    redemption.RedeemRewardList({Amount<RenownReward>(RewardType::Renown, 12),
                                 Amount<RenownReward>(RewardType::Renown, 500, DropSource::AdWatch)});
    EXPECT_EQ(party->Renown, 12);
}

// The chest must leave the pool, pay its 5 gold and raise one response and one pool update. A
// caller waits for the response, so a chest with nothing in it has to be answered as well.
TEST_F(RedemptionTest, AChestOfTheRoyalPoolIsRedeemedWholeThenRemovedAndAnEmptyChestStillAnswers) {
    Heard<RedeemRewardResponse> response(&Asset<GameEventRedeemRewardResponse>("SE_ChestRewardResponse"));
    Heard<> royal(Event("SE_PartyPurchasedChestsUpdated"));
    auto chest = std::make_shared<PurchasedChest>();
    chest->Category = ChestCategory::Party;
    chest->rewards = {Amount<GoldReward>(RewardType::Gold, 5)};
    auto& pool = Asset<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests();
    pool.push_back(chest);
    redemption.OnRedeemPurchasedChestRewards(chest);
    EXPECT_TRUE(pool.empty());
    EXPECT_EQ(Gold(), "5");
    EXPECT_EQ(response.count(), 1u);
    EXPECT_EQ(royal.count(), 1u);

    // This chest has no rewards and was put in no pool. It still gets a second response, and that
    // response is Success.
    redemption.OnRedeemPurchasedChestRewards(std::make_shared<PurchasedChest>());
    ASSERT_EQ(response.count(), 2u);
    EXPECT_EQ(std::get<0>(response.raises[1]), RedeemRewardResponse::Success);
}

// A Collect's payment and its emptied holder are one transaction: the holdings'
// saves and the holder's announcement (whose listeners save the pool or the
// history, or stage the cloud record) all come inside one group of saves.
class CollectGroupTest : public RedemptionTest, public ::testing::WithParamInterface<std::string> {};

// Each parameter names one road to a Collect, and the shared checks at the end hold for all four.
// The depth of open groups is noted at two kinds of moment, the holdings' saves and the holder's
// event, and every note must read 1.
TEST_P(CollectGroupTest, ThePaymentAndTheEmptiedHolderAreSavedInOneGroup) {
    std::vector<int> groups;
    gateway.onCall = [&](const std::string& call) {
        if (call == "SavePlayerCharacter" || call == "SaveCharacterParty") {
            groups.push_back(gateway.openGroups);
        }
    };
    Heard<> royal(Event("SE_PartyPurchasedChestsUpdated"));
    Heard<ListRef<std::shared_ptr<RewardHistoryItem>>> collected(
        &Asset<GameEventOfRewardHistoryItemList>("SE_RewardHistoryItemsCollected"));
    Heard<std::shared_ptr<InstancedMessage>> gone(
        &Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    // One callback serves all three events, because each road raises a different one. It runs
    // during the raise itself, so it sees the group depth the event's listeners would see.
    royal.then = collected.then = gone.then = [&] { groups.push_back(gateway.openGroups); };
    auto message = std::make_shared<InstancedMessage>();
    message->rewardList = {Amount<GoldReward>(RewardType::Gold, 5)};
    // OnRequestRedeemReward receives only the reward, so the message has to be in the history
    // asset for its holder to be found and emptied. The other message road is given the message
    // directly.
    if (GetParam() == "MessageReward" || GetParam() == "MessageRewards") {
        // The message's listener saves it, or its removal: inside the group too.
        Asset<MessageHistoryVariable>("SO_MessageHistory").Value()->Messages() = {message};
        if (GetParam() == "MessageReward") {
            redemption.OnRequestRedeemReward(message->rewardList[0]);
        } else {
            redemption.OnRequestRedeemMessageRewards(message);
        }
        EXPECT_EQ(gone.count(), 1u);
    } else if (GetParam() == "RoyalChest") {
        auto chest = std::make_shared<PurchasedChest>();
        chest->Category = ChestCategory::Party;
        chest->rewards = {Amount<GoldReward>(RewardType::Gold, 5)};
        Asset<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests().push_back(chest);
        redemption.OnRedeemPurchasedChestRewards(chest);
        EXPECT_EQ(royal.count(), 1u);
    } else {
        // DailyPrize has no branch of its own and lands here, on the collect road, which announces
        // the collected records.
        redemption.OnCollectRewardHistoryitems(List({Amount<GoldReward>(RewardType::Gold, 5)}));
        EXPECT_EQ(collected.count(), 1u);
    }
    EXPECT_EQ(Gold(), "5");
    // Needed before the comparison below: with no notes at all, an empty vector would equal the
    // empty expected one and the test would pass without having seen a save.
    ASSERT_FALSE(groups.empty());
    // The expected vector takes its length from what was noted, as the number of saves may differ
    // between roads. Only the depth is fixed.
    EXPECT_EQ(groups, std::vector<int>(groups.size(), 1)) << "every save and the holder's event inside the group";
    EXPECT_EQ(gateway.openGroups, 0);
}

// The parameter doubles as the test name, so a new value must keep to letters and digits, which
// GoogleTest requires of such names.
INSTANTIATE_TEST_SUITE_P(Roads, CollectGroupTest,
                         ::testing::Values("RoyalChest", "DailyPrize", "MessageReward", "MessageRewards"),
                         [](const auto& info) { return info.param; });

// A quantity of 3 becomes three entries in the pool instead of one entry with a count. Looking at
// the last of them shows that the drop table reaches the later chests as well as the first.
TEST_F(RedemptionTest, AChestRewardAddsItsQuantityOfChestsToItsPool) {
    auto reward = std::make_shared<TreasureChestReward>();
    reward->Category = ChestCategory::Party;
    reward->Quantity = 3;
    reward->DropTableId = "RoyalTable";
    redemption.RedeemRewardList({Record(RewardType::TreasureChest, reward)});
    const auto& pool = Asset<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests();
    ASSERT_EQ(pool.size(), 3u);
    EXPECT_EQ(pool[2]->DropTableId, "RoyalTable");
}

TEST_F(RedemptionTest, ATowerTreasureCollectedFromTheHistoryIsFoundOnce) {
    int finds = 0;
    // Stands in for the tower's own handling and sums the quantities, so both a repeated call and
    // a quantity above 1 would push finds past 1.
    redemption.Neighbours.ProcessTowerTreasureReward = [&finds](const std::shared_ptr<TowerTreasureReward>& r,
                                                                std::int32_t quantity) {
        EXPECT_EQ(r->Item->KeyId, "TRS_StarMap");
        finds += quantity;
    };
    auto reward = std::make_shared<TowerTreasureReward>();
    reward->Item->KeyId = "TRS_StarMap";
    const auto record = Record(RewardType::TowerTreasure, reward);
    redemption.RedeemRewardList({record});
    // The record is already redeemed by the first call, so this one must not reach the hook again.
    redemption.RedeemRewardList({record});
    EXPECT_EQ(finds, 1);
    EXPECT_TRUE(record->Redeemed());
}

// Unlike a dungeon list, a message pays what it can: the 8 gold arrives although the gear has no
// place. The message is then not asked to go, and the answer is false so the caller knows
// something is left. Both records are in the history, the gear's among them.
TEST_F(RedemptionTest, AMessageKeepsItsGearWhenThereIsNoRoomAndAnswersFalse) {
    FillInventory(3);
    Heard<bool> answer(&Asset<GameEventBool>("SE_RewardRedeemResponse"));
    Heard<std::shared_ptr<InstancedMessage>> removed(
        &Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    auto message = std::make_shared<InstancedMessage>();
    message->rewardList = {Amount<GoldReward>(RewardType::Gold, 8), Gear()};
    redemption.OnRequestRedeemMessageRewards(message);
    EXPECT_EQ(Gold(), "8");
    EXPECT_EQ(removed.count(), 0u);
    ASSERT_EQ(answer.count(), 1u);
    EXPECT_FALSE(std::get<0>(answer.raises[0]));
    EXPECT_EQ(History().size(), 2u) << "the gear waits in the history";
}

TEST_F(RedemptionTest, AMessagesKeyIsOnDiskBeforeTheMessageIsAskedToGo) {
    std::vector<std::string> savedWhenRemoved;
    Heard<std::shared_ptr<InstancedMessage>> removed(
        &Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    ResponseList<std::shared_ptr<InstancedMessage>> snapshot;
    // Copies the gateway's calls at the moment the removal is raised. Saves made later are missing
    // from the copy, which is what turns a check on calls into a check on order.
    snapshot.AddListener([this, &savedWhenRemoved](const auto&) { savedWhenRemoved = gateway.calls; });
    BasicGameEventListener<std::shared_ptr<InstancedMessage>> listener;
    listener.GameEvent = &Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage");
    listener.Event = &snapshot;
    // Registered by hand, so it must also be unregistered by hand before listener and snapshot go
    // out of scope.
    listener.GameEvent->RegisterListener(listener);
    auto message = std::make_shared<InstancedMessage>();
    message->rewardList = {Key("DG_Cellar")};
    redemption.OnRequestRedeemMessageRewards(message);
    listener.GameEvent->UnregisterListener(listener);

    ASSERT_EQ(removed.count(), 1u);
    // Searches the copy taken at the raise and not gateway.calls, which by now may hold later
    // saves too. A key touches two stores, the dungeons and the party, and both must have been
    // saved by then.
    const auto saved = [&savedWhenRemoved](const std::string& call) {
        return std::find(savedWhenRemoved.begin(), savedWhenRemoved.end(), call) != savedWhenRemoved.end();
    };
    EXPECT_TRUE(saved("SavePartyDungeons"));
    EXPECT_TRUE(saved("SaveCharacterParty"));
    EXPECT_EQ(party->ownedKeys, std::vector<std::string>{"DG_Cellar"});
}

// Both messages hold the same gold record, so redeeming it once must take it out of each. The
// first is then empty and is asked to go; the second keeps its XP and stays, which is why exactly
// one removal is expected.
TEST_F(RedemptionTest, ASingleRewardLeavesEveryMessageThatHoldsItAndAnEmptiedMessageGoes) {
    Heard<std::shared_ptr<InstancedMessage>> removed(
        &Asset<GameEventOfInstancedMessage>("SE_RequestRemoveInstancedMessage"));
    const auto gold = Amount<GoldReward>(RewardType::Gold, 3);
    auto alone = std::make_shared<InstancedMessage>();
    alone->rewardList = {gold};
    auto shared = std::make_shared<InstancedMessage>();
    shared->rewardList = {gold, Amount<XPReward>(RewardType::Xp, 1)};
    Asset<MessageHistoryVariable>("SO_MessageHistory").Value()->Messages() = {alone, shared};
    redemption.OnRequestRedeemReward(gold);
    EXPECT_TRUE(alone->rewardList.empty());
    EXPECT_EQ(shared->rewardList.size(), 1u);
    ASSERT_EQ(removed.count(), 1u);
    EXPECT_EQ(std::get<0>(removed.raises[0]), alone);
}

// Gold and XP stand on either side of the gear and both leave the list, so a reward that does not
// fit does not block the ones after it. The record stays unredeemed while the gear is in it, yet
// the event is still raised once.
TEST_F(RedemptionTest, AQuestingRecordKeepsWhatDidNotFitAndStaysUnredeemed) {
    FillInventory(3);
    Heard<std::shared_ptr<InstancedQuestingRewards>> announced(
        &Asset<GameEventOfInstancedQuestingRewards>("SE_QuestingRewardsRedeeemd"));
    auto questing = std::make_shared<InstancedQuestingRewards>();
    const auto gear = Gear();
    questing->rewards = {Amount<GoldReward>(RewardType::Gold, 1), gear, Amount<XPReward>(RewardType::Xp, 2)};
    redemption.RedeemQuestingAuthoredRewards(questing);
    ASSERT_EQ(questing->rewards.size(), 1u);
    EXPECT_EQ(questing->rewards[0], gear);
    EXPECT_FALSE(questing->Redeemed);
    EXPECT_EQ(announced.count(), 1u);
}

}  // namespace
}  // namespace vr::test
