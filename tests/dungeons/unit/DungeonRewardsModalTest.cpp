// The rewards modal's Collect rule: room is asked for only for the kinds the
// rewards hold.

#include "dungeons/unit/DungeonFixture.h"

#include "dungeons/screens/DungeonRewardsModal.h"
#include "gear/records/InstancedEnchantItem.h"
#include "platform/ui/LocalizedText.h"

namespace vr::test {
namespace {

struct CollectCase {
    const char* name;
    int gear;
    int enchants;
    int heldItems;
    int heldEnchants;
    bool collectable;
};

class CollectRuleTest : public DungeonFixture, public ::testing::WithParamInterface<CollectCase> {};

std::shared_ptr<RewardHistoryItem> Pending(RewardType type) {
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = type;
    if (type == RewardType::Gear) {
        record->SetRewardItem(std::make_shared<GearReward>());
    } else if (type == RewardType::Enchant) {
        auto enchant = std::make_shared<EnchantReward>();
        enchant->Item = std::make_shared<InstancedEnchantItem>(Stat::HP, 2);
        record->SetRewardItem(enchant);
    } else {
        auto gold = std::make_shared<GoldReward>();
        gold->Amount = 10;
        record->SetRewardItem(gold);
    }
    return record;
}

TEST_P(CollectRuleTest, CollectAsksForRoomOnlyForTheKindsPresent) {
    const CollectCase& c = GetParam();
    auto& config = *Asset<VersionConfigVariable>("SO_VersionConfig").Value;
    config.InventoryConfig.BaseInventoryMax = 3;
    config.InventoryConfig.BaseEnchantsMax = 2;
    for (int i = 0; i < c.heldItems; ++i) {
        Active()->inventory.push_back(std::make_shared<InstancedItem>());
    }
    for (int i = 0; i < c.heldEnchants; ++i) {
        Active()->enchants.push_back(std::make_shared<InstancedEnchantItem>(Stat::Str, 1));
    }
    auto record = Unlock("DG_A");
    record->PendingRewards.push_back(Pending(RewardType::Gold));
    for (int i = 0; i < c.gear; ++i) {
        record->PendingRewards.push_back(Pending(RewardType::Gear));
    }
    for (int i = 0; i < c.enchants; ++i) {
        record->PendingRewards.push_back(Pending(RewardType::Enchant));
    }
    engine::Node& node = engine.GetScene().CreateRoot("Modal");
    node.SetActive(false);
    auto& modal = node.AddComponent<DungeonRewardsModal>();
    engine::AssetBinder forModal = binder.ForComponent(modal.TypeName());
    modal.Bind(forModal);
    modal.Dungeon = record;
    EXPECT_EQ(modal.CanCollect(), c.collectable) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, CollectRuleTest,
    ::testing::Values(CollectCase{"gold only with full bags", 0, 0, 3, 2, true},
                      CollectCase{"gear that fits", 2, 0, 1, 2, true},
                      CollectCase{"gear that does not fit", 2, 0, 2, 0, false},
                      CollectCase{"enchants that fit beside full gear bags", 0, 2, 3, 0, true},
                      CollectCase{"enchants that do not fit", 0, 1, 0, 2, false},
                      CollectCase{"both fit", 1, 1, 2, 1, true}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

TEST(DungeonRewardLineTest, EachKindReadsAsItsOwnLine) {
    engine::Engine engine;
    engine.LoadScene();
    engine::Node& node = engine.GetScene().CreateRoot("Line");
    auto& line = node.AddComponent<ui::LocalizedText>();
    DungeonRewardsModal::DescribeReward(*Pending(RewardType::Gold), line);
    EXPECT_EQ(line.Term(), "DGN/DGN_RewardGold");
    ASSERT_EQ(line.Parameters().size(), 1u);
    EXPECT_EQ(line.Parameters()[0].second, "10");
    DungeonRewardsModal::DescribeReward(*Pending(RewardType::Enchant), line);
    EXPECT_EQ(line.Term(), "DGN/DGN_RewardEnchant");
    engine.GetScene().Clear();
}

}  // namespace
}  // namespace vr::test
