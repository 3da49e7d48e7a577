// Renown earned by each kind of deed, the kinds without a row, and the limit.

#include "DailyRollFixture.h"

#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"

#include <limits>

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

class RenownManagerTest : public DailyRollFixture {
protected:
    // Gives kinds 0 to 6 the amounts 10 to 16. All differ, so a deed paid from the wrong row shows
    // up in the total.
    void SetUp() override {
        for (int type = 0; type <= 6; ++type) {
            config->RenownConfig.RenownEarningTable.push_back({static_cast<RenownEarningType>(type), 10 + type});
        }
    }
    void Earn(RenownEarningType type) { Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest").Raise(type); }
};

// The running total is checked after each deed and ends at 10 + 11 + ... + 16 = 91. Each deed must
// raise one update and one metric request.
TEST_F(RenownManagerTest, EachKindOfDeedEarnsItsAmountOnce) {
    EventRecorder<> updated(Asset<GameEvent>("SE_RenownUpdated"));
    EventRecorder<MetricCategory, int> metric(Asset<GameEventOfMetricCategoryAndInt>("SE_RequestSetHistoryMetric"));
    std::int32_t expected = 0;
    for (int type = 0; type <= 6; ++type) {
        Earn(static_cast<RenownEarningType>(type));
        expected += 10 + type;
        EXPECT_EQ(party->Renown, expected) << type;
    }
    EXPECT_EQ(updated.raises.size(), 7u);
    ASSERT_EQ(metric.raises.size(), 7u);
    EXPECT_EQ(std::get<0>(metric.raises[0]), MetricCategory::RenownReward);
    // The first request carries 0, not the 10 renown just earned.
    EXPECT_EQ(std::get<1>(metric.raises[0]), 0);
}

// This kind lies outside the seven rows filled in SetUp, so the lookup finds no amount.
TEST_F(RenownManagerTest, AKindWithoutARowChangesNothingAndRaisesNothing) {
    EventRecorder<> updated(Asset<GameEvent>("SE_RenownUpdated"));
    Earn(RenownEarningType::SellUltimateItem);
    EXPECT_EQ(party->Renown, 0);
    EXPECT_TRUE(updated.raises.empty());
}

// Every row pays at least 10 and just 3 are left below the limit, so a plain 32-bit sum would
// overflow.
TEST_F(RenownManagerTest, RenownStopsAtTheLargestCount) {
    party->Renown = std::numeric_limits<std::int32_t>::max() - 3;
    Earn(RenownEarningType::Prestige);
    EXPECT_EQ(party->Renown, std::numeric_limits<std::int32_t>::max());
}

TEST_F(RenownManagerTest, ADailyRollEarnsRenownEvenWithoutAPrize) {
    auto& all = *Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values();
    // With Rock gone from the collectibles and the drop table weighted to Rock alone, the roll has
    // no prize to give.
    std::erase_if(all, [](const auto& c) { return c->keyId == "Rock"; });
    gateway.tables = {Only(&DailyRollDropTable::DropWeightRock)};
    auto task = roll->RequestRedeemDailyRoll(Slot());
    Drain();
    // 16 is the amount of the last row, kind 6.
    EXPECT_EQ(party->Renown, 16);
}

}  // namespace
}  // namespace vr::test
