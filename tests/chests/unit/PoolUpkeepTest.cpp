// The chest pools while their rewards leave one at a time: which chest
// loses the reward, when a chest leaves its pool, and what is saved.

#include "ChestFixture.h"

#include "gear/records/InstancedItem.h"

namespace vr::test {
namespace {

class PoolUpkeepTest : public ChestFixture {
protected:
    // Raises the event with the reward itself, not with its history record. The pools must
    // therefore find the record through the reward it holds.
    void Collected(const std::shared_ptr<RewardHistoryItem>& record) {
        Asset<GameEventOfIReward>("SE_IRewardCollected").Raise(record->RewardItem());
    }
};

// Removing the last reward leaves an empty chest, and an empty chest would count as not yet
// rolled. It has to leave the pool at once, or it could be opened a second time. One removal gives
// one update event and one save.
TEST_F(PoolUpkeepTest, TheOnlyRewardOfARoyalChestTakesTheChestOutAndTheFileIsWritten) {
    const auto gold = Record<GoldReward>(5);
    Royal().push_back(Chest(ChestCategory::Party, {}, {gold}));
    Heard<> updated(Event("SE_PartyPurchasedChestsUpdated"));
    Collected(gold);
    EXPECT_TRUE(Royal().empty());
    EXPECT_EQ(updated.count, 1);
    EXPECT_EQ(gateway.partyChestSaves, 1);
}

// The middle record is taken so that the check covers the order of the remaining two as well. The
// chest stays in the pool because it still has rewards.
TEST_F(PoolUpkeepTest, OneOfThreeRewardsOfAGachaChestLeavesTwoAndTheRemovalIsSaved) {
    const auto a = Record<GoldReward>(1);
    const auto b = Record<XPReward>(2);
    const auto c = Record<ElementReward>(3);
    Gacha().push_back(Chest(ChestCategory::Gacha, {}, {a, b, c}));
    Collected(b);
    ASSERT_EQ(Gacha().size(), 1u);
    EXPECT_EQ(Gacha().front()->Rewards(), (std::vector<std::shared_ptr<RewardHistoryItem>>{a, c}));
    // Saved now, so the collected reward is not back after a restart.
    EXPECT_EQ(gateway.gachaChestSaves, 1);
}

// These chests are part of the character's record, so the save goes through the character. The
// count event belongs to the chest and not to the reward: taking the first of two rewards raises
// nothing, and taking the second removes the chest and raises it once.
TEST_F(PoolUpkeepTest, ARewardLeavingACharacterChestSavesTheCharacter) {
    const auto a = Record<GoldReward>(1);
    const auto b = Record<XPReward>(2);
    character->purchasedChests.push_back(Chest(ChestCategory::Character, "DT", {a, b}));
    Heard<> count(Event("SE_PurchasedChestCountUpdated"));
    Collected(a);
    EXPECT_EQ(character->purchasedChests.front()->Rewards().size(), 1u);
    EXPECT_EQ(gateway.Count("SavePlayerCharacter"), 1);
    EXPECT_EQ(count.count, 0);
    Collected(b);
    EXPECT_TRUE(character->purchasedChests.empty());
    EXPECT_EQ(count.count, 1);
}

// Sold items are reported whether or not a chest ever held them. When no id matches there must be
// no event and no save, otherwise each ordinary sale would write the pools again.
TEST_F(PoolUpkeepTest, AnItemThatNoChestHoldsChangesNothing) {
    Royal().push_back(Chest(ChestCategory::Party, {}, {Record<GoldReward>(1)}));
    Heard<> updated(Event("SE_PartyPurchasedChestsUpdated"));
    auto item = std::make_shared<InstancedItem>();
    item->UniqueId = "sold-item";
    Asset<GameEventInstancedItem>("SE_InstancedItemRemoved").Raise(item);
    EXPECT_EQ(Royal().front()->Rewards().size(), 1u);
    EXPECT_EQ(updated.count, 0);
    EXPECT_EQ(gateway.partyChestSaves + gateway.Count("SavePlayerCharacter"), 0);
}

// The event carries a separate object with the same UniqueId, so items have to be matched by id;
// comparing pointers would leave the sold item in the chest. The extra gold record keeps the chest
// from becoming empty, so the remaining content can be checked.
TEST_F(PoolUpkeepTest, AGearItemSoldFromTheInventoryLeavesTheChestThatStillListsIt) {
    auto item = std::make_shared<InstancedItem>();
    item->UniqueId = "gear-1";
    auto reward = std::make_shared<GearReward>();
    reward->Item = item;
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(reward);
    Royal().push_back(Chest(ChestCategory::Party, {}, {record, Record<GoldReward>(1)}));
    auto copy = std::make_shared<InstancedItem>();
    copy->UniqueId = "gear-1";
    Asset<GameEventInstancedItem>("SE_InstancedItemRemoved").Raise(copy);
    ASSERT_EQ(Royal().front()->Rewards().size(), 1u);
    EXPECT_EQ(Royal().front()->Rewards().front()->RewardType, RewardType::Gold);
}

// Both chests list the same record. The search must go on after its first hit, or the reward would
// stay collectable from the other pool.
TEST_F(PoolUpkeepTest, ARewardHeldByTwoPoolsLeavesBoth) {
    const auto gold = Record<GoldReward>(5);
    character->purchasedChests.push_back(Chest(ChestCategory::Character, "DT", {gold}));
    Royal().push_back(Chest(ChestCategory::Party, {}, {gold}));
    Collected(gold);
    EXPECT_TRUE(character->purchasedChests.empty());
    EXPECT_TRUE(Royal().empty());
}

// Writes are not merged: two gacha events give two saves. The auto chest count is saved with the
// party and not with a chest pool.
TEST_F(PoolUpkeepTest, ThePoolEventsWriteTheirPoolsAndAutoChestChangesSaveTheParty) {
    Event("SE_PartyPurchasedChestsUpdated")->Raise();
    Event("SE_GachaChestsUpdated")->Raise();
    Event("SE_GachaChestsUpdated")->Raise();
    Event("SE_PurchasedAutoChestCountUpdated")->Raise();
    EXPECT_EQ(gateway.partyChestSaves, 1);
    EXPECT_EQ(gateway.gachaChestSaves, 2);
    EXPECT_EQ(gateway.Count("SaveCharacterParty"), 1);
}

}  // namespace
}  // namespace vr::test
