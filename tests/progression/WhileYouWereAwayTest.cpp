/*
 * Checks what a party earns while the player is away: gold from the other members, resource
 * points, move levels and a rolled drop. Most tests set the absence in a shared variable and run
 * the award; the delegates stand for the currency exchange, the drop services and the modal that
 * shows the result. The stored seconds act as a debt, cleared once paid and kept when the award
 * cannot be made. The last tests cover gold earned during play, which is credited at each report
 * but announced in groups.
 */
#include "ProgressionFixture.h"
#include "common/Debug.h"
#include "loot/records/DropTable.h"
#include "loot/records/RewardDrop.h"
#include "platform/engine/Log.h"
#include "progress/records/MetricCategory.h"
#include "progression/CurrencyExchange.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/WhileYouWereAwayGains.h"
#include "questing/records/WYWAProduct.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vr::test {
namespace {

constexpr std::int32_t kTwoHours = 2 * 60 * 60;

// Sets up round rates so that results can be worked out by hand: 2 s for a mana point, 2 s for a
// move level, and about 0.15 s for a coin from the second member.
class WhileYouWereAwayTest : public ProgressionFixture {
protected:
    WhileYouWereAwayTest() {
        // The first value slows the award and the second is the absence, in seconds, below which
        // the full rate is paid silently. The last caps the time counted.
        Version().WywaConfig = {0.5f, 600, 3600, 28800};
        Version().PartyConfig.BaseSecsPerKill = 3.0f;
        Version().PartyConfig.BaseGoldPerKill = 5;
        // With no pace factor each level takes the same time, so the number of levels is a plain
        // division.
        Version().MovesConfig.MovePaceFactor = 0.0f;
        for (const char* name : {"SO_ResourceInfo_Mana", "SO_ResourceInfo_Stanima"}) {
            auto& resource = Asset<ResourceInfoVariable>(name);
            resource.ResourceType =
                std::string(name) == "SO_ResourceInfo_Mana" ? ResourceType::Mana : ResourceType::Stamina;
            resource.SO_CharacterParty = &Asset<CharacterPartyVariable>("SO_CharacterParty");
            resource.SO_ActivePlayerCharacter =
                &Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter");
            resource.SetFrom(character);
        }
        character->IsActive = true;
        other = NewCharacter("PlayerCharacter2");
        other->CurrentLevel = 2;
        party->members = {character, other};
        // The award looks at this id as well as the active character asset, so both must be set
        // for anything to be paid.
        party->ActivePlayerCharacterId = character->KeyId;
        // Mana regenerates at 2 s a point; stamina is full.
        character->ManaInfo = {true, 0, 0, 10000};
        character->StaminaInfo = {true, 0, 100, 100};
        move = std::make_shared<InstancedMove>();
        move->MoveId = "Slash";
        move->BaseAbility = MoveDefinition("Slash", 10);
        move->IsUnlocked = true;
        move->CurrentLevel = 1;
        move->ResourceAllocated = 5;  // 2 s a level
        character->moves = {move};
        gains.Bind(binder);
        // Credited by the currency exchange, as in the game.
        exchange.Bind(binder);
        // Crediting goes through this delegate, so the tests see the exchange's real effect on the
        // character; without it nothing would be credited.
        gains.OnAddProductToCharacter = [this](const std::shared_ptr<WYWAProduct>& product) {
            exchange.OnAddProductToCharacter(product);
        };
        // The fallback used when no usable time per point has been kept by the frame loop.
        gains.SecondsPerResourcePoint = [](ResourceType) { return 2.0f; };
        gains.DelayWYWAModal = [this](std::shared_ptr<WYWAProduct> product, std::int32_t seconds) {
            shown = std::move(product);
            shownSeconds = seconds;
        };
    }

    IntVariable& Seconds() { return Asset<IntVariable>("SO_WhileYouWereAwaySeconds"); }

    // The task has to be finished when the call returns, so delegates set by a test must complete
    // without waiting. A failure inside the award must be handled there, because the task itself
    // has to succeed.
    void Award(std::int32_t seconds) {
        Seconds().Value = seconds;
        engine::Task<void> task = gains.CalculateWhileYouWereAwayRewards(true);
        ASSERT_TRUE(task.IsCompletedSuccessfully());
    }

    CurrencyExchange exchange;
    WhileYouWereAwayGains gains;
    std::shared_ptr<PlayerCharacter> other;
    std::shared_ptr<InstancedMove> move;
    std::shared_ptr<WYWAProduct> shown;
    // Starts at a value no absence here uses, so a modal that was not shown cannot pass for one
    // with zero seconds.
    std::int32_t shownSeconds = -1;
};

TEST_F(WhileYouWereAwayTest, ATwoHourAbsencePaysTheSlowedAwardAndShowsIt) {
    Recorder<bool> success(Asset<GameEventBool>("SE_AddProductSuccess"));
    Award(kTwoHours);
    // The other member: 0.15 s a coin (a hair below in single precision), so
    // 48001 coins in two hours, halved by whole-number division.
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(24000));
    // The frame loop kept no time per point yet: the tracker's rule gives 2 s.
    EXPECT_EQ(character->ManaInfo.earned, 1800);
    EXPECT_EQ(character->StaminaInfo.earned, 100) << "a full resource gains nothing";
    // 3599 levels of 2 s, halved, halves to even.
    EXPECT_EQ(move->CurrentLevel, 1 + 1800);
    EXPECT_EQ(move->HighestLevel, 1 + 1800);
    EXPECT_EQ(Seconds().Value, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shownSeconds, kTwoHours);
    EXPECT_EQ(success.raises.size(), 1u);
}

// Replaces the exchange with a list, so gold still at zero proves that the award does not also
// credit the character itself. The credited product must be the same object the modal shows.
TEST_F(WhileYouWereAwayTest, AProductCreditThatIsSetCreditsTheAwardInstead) {
    std::vector<std::shared_ptr<WYWAProduct>> credited;
    gains.OnAddProductToCharacter = [&credited](const std::shared_ptr<WYWAProduct>& p) {
        credited.push_back(p);
    };
    Award(kTwoHours);
    ASSERT_EQ(credited.size(), 1u);
    EXPECT_EQ(credited[0]->GoldAmount->Value(), BigInteger(24000));
    EXPECT_EQ(credited[0], shown);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0)) << "credited once, by the credit";
}

// A missing delegate is tolerated: the award still ends normally, leaves gold, mana and levels
// alone, and says so in the log.
TEST_F(WhileYouWereAwayTest, WithoutAProductCreditNothingIsCreditedAndThatIsLogged) {
    gains.OnAddProductToCharacter = nullptr;
    engine::Log::Capture log;
    Award(kTwoHours);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
    EXPECT_EQ(character->ManaInfo.earned, 0);
    EXPECT_EQ(move->CurrentLevel, 1);
    EXPECT_NE(log.Text().find("no product credit"), std::string::npos) << log.Text();
}

TEST_F(WhileYouWereAwayTest, AnAbsenceOverTheCapCountsTheCapAndShowsTheWholeAbsence) {
    // The party's buff lengthens the cap: 28800 + 100 = 28900 s are paid, while the modal is told
    // the real 40000.
    party->WYWABuff = 100;
    Award(40000);
    // 28900 s counted: 192667 coins at 0.15 s, halved.
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(192667 / 2));
    EXPECT_EQ(shownSeconds, 40000);
    // 28900 / 2 = 14450 points, halved to 7225, which still fits under the mana cap of 10000.
    EXPECT_EQ(character->ManaInfo.earned, 7225);
}

TEST_F(WhileYouWereAwayTest, AShortAbsencePaysTheFullRateSilentlyAndRollsNoDrop) {
    bool rolled = false;
    gains.PerformDrop = [&rolled](const std::shared_ptr<DropTable>&, std::int32_t, std::int32_t) {
        rolled = true;
        return std::make_shared<RewardDrop>();
    };
    // One second under the limit, so the 0.5 factor is not applied. Mana is 599 / 2 = 299.5,
    // rounded to 300, while the move gains only its 299 whole levels.
    Award(599);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(3994));  // ceil(599 / 0.15)
    EXPECT_EQ(character->ManaInfo.earned, 300);
    EXPECT_EQ(move->CurrentLevel, 1 + 299);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(rolled);
    EXPECT_EQ(Seconds().Value, 0);
}

// Zero and negative absences both end with the seconds at zero, so a negative value is not carried
// over to a later award.
TEST_F(WhileYouWereAwayTest, NoTimeAwayPaysNothing) {
    for (const std::int32_t seconds : {0, -50}) {
        Award(seconds);
        EXPECT_EQ(Seconds().Value, 0);
        EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
        EXPECT_EQ(character->ManaInfo.earned, 0);
        EXPECT_EQ(move->CurrentLevel, 1);
    }
}

TEST_F(WhileYouWereAwayTest, NothingLoadedKeepsTheSecondsForLater) {
    // A blank id counts as no active character. The seconds must survive, or the absence would be
    // lost before the character is loaded.
    party->ActivePlayerCharacterId = " ";
    Award(kTwoHours);
    EXPECT_EQ(Seconds().Value, kTwoHours);
    party->ActivePlayerCharacterId = character->KeyId;
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value.reset();
    Award(kTwoHours);
    EXPECT_EQ(Seconds().Value, kTwoHours);
}

// Idle gold comes from the other members, so a party of one earns none, while the active
// character's resources still grow.
TEST_F(WhileYouWereAwayTest, ALoneCharacterEarnsNoIdleGold) {
    party->members = {character};
    Award(kTwoHours);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
    EXPECT_EQ(character->ManaInfo.earned, 1800);
}

TEST_F(WhileYouWereAwayTest, TheDropIsRolledForTheLevelAndRedeemedBeforeTheCredit) {
    character->CurrentLevel = 7;
    // These start at values the award must change: a tier of 0, false and -1 would remain if a
    // delegate were not called.
    std::int32_t tier = 0;
    bool redeemedWithInventory = false;
    BigInteger goldAtRedeem(-1);
    gains.GetCategoryDropTableById = [](std::string id, std::string category) {
        EXPECT_EQ(id, "WywaLeague1");
        EXPECT_EQ(category, "LeagueTables");
        return engine::Task<std::shared_ptr<DropTable>>::FromResult(std::make_shared<DropTable>());
    };
    gains.PerformDrop = [&tier](const std::shared_ptr<DropTable>& table, std::int32_t t,
                                std::int32_t quantity) {
        EXPECT_TRUE(table);
        EXPECT_EQ(quantity, 1);
        tier = t;
        return std::make_shared<RewardDrop>();
    };
    // Notes the gold at the moment of redeeming; zero there proves that the drop is redeemed
    // before the product is credited.
    gains.RedeemDrop = [&, this](std::shared_ptr<RewardDrop>, bool updateInventory) -> engine::Task<void> {
        redeemedWithInventory = updateInventory;
        goldAtRedeem = character->goldEarned.Value();
        co_return;
    };
    Award(kTwoHours);
    EXPECT_EQ(tier, 7);
    EXPECT_TRUE(redeemedWithInventory);
    EXPECT_EQ(goldAtRedeem, BigInteger(0));
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->Drop);
}

TEST_F(WhileYouWereAwayTest, AnAwardOfOnlyADropStillShowsTheModal) {
    // Closes off the other gains: no second member for gold, locked mana, stamina already full,
    // and nothing allocated to the move. The drop alone must be enough to open the modal.
    party->members = {character};
    character->ManaInfo.unlocked = false;
    move->ResourceAllocated = 0;
    gains.PerformDrop = [](const std::shared_ptr<DropTable>&, std::int32_t, std::int32_t) {
        return std::make_shared<RewardDrop>();
    };
    Award(kTwoHours);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->Drop);
    EXPECT_EQ(Seconds().Value, 0);
}

TEST_F(WhileYouWereAwayTest, AFailedDropCreditsNothingAndKeepsTheSecondsForTheNextReturn) {
    gains.GetCategoryDropTableById = [](std::string,
                                        std::string) -> engine::Task<std::shared_ptr<DropTable>> {
        // The co_return below is not reached, but its presence makes the lambda a coroutine, so
        // the error passes through the task's promise and not out of a plain function call.
        throw std::runtime_error("offline");
        co_return nullptr;
    };
    gains.PerformDrop = [](const std::shared_ptr<DropTable>&, std::int32_t, std::int32_t) {
        return std::make_shared<RewardDrop>();
    };
    Award(kTwoHours);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(0));
    EXPECT_EQ(character->ManaInfo.earned, 0);
    EXPECT_EQ(move->CurrentLevel, 1);
    EXPECT_FALSE(shown);
    // Because nothing was credited, keeping the seconds lets the next return pay the whole absence
    // without paying any part twice.
    EXPECT_EQ(Seconds().Value, kTwoHours);
}

struct FactorCase {
    float factor;
    std::int64_t gold;
};

// The base fixture is already a gtest Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SlowedGoldTest : public WhileYouWereAwayTest, public ::testing::WithParamInterface<FactorCase> {};

TEST_P(SlowedGoldTest, DividesTheGoldByTheWholeNumberBelowTheInverseFactor) {
    Seconds().Value = kTwoHours;
    EXPECT_EQ(gains.CalculateGoldWileAway(GetParam().factor)->Value(), BigInteger(GetParam().gold));
}

// 0.3 has the inverse 3.33, cut to 3, and 48001 / 3 gives 16000. A factor of 2 pays the same as 1,
// not double, and zero or a negative factor pays nothing.
INSTANTIATE_TEST_SUITE_P(Cases, SlowedGoldTest,
                         ::testing::Values(FactorCase{1.0f, 48001}, FactorCase{0.5f, 24000},
                                           FactorCase{0.3f, 16000}, FactorCase{2.0f, 48001},
                                           FactorCase{0.0f, 0}, FactorCase{-0.5f, 0}));

TEST_F(WhileYouWereAwayTest, AResourceWithoutAUsableTimePerPointGainsNothing) {
    Seconds().Value = kTwoHours;
    auto& mana = Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana");
    auto& kept = Asset<FloatVariable>("ManaAchieveTime");
    kept.Value = 4.0f;
    // The kept time wins over the fallback: 7200 / 4 = 1800, where the fallback's 2 s would give
    // 3600.
    EXPECT_EQ(gains.CalculateResourceWhileAway(&mana, &kept, 1.0f), 1800) << "a kept time is used";
    for (const float bad :
         {0.0f, -1.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        // Both sources get the same bad value, so the fallback cannot rescue the kept one.
        // Dividing by any of these would give no meaningful number of points.
        kept.Value = bad;
        gains.SecondsPerResourcePoint = [bad](ResourceType) { return bad; };
        EXPECT_EQ(gains.CalculateResourceWhileAway(&mana, &kept, 1.0f), 0) << bad;
    }
}

TEST_F(WhileYouWereAwayTest, ResourcesNeverPassTheirComputedCap) {
    Seconds().Value = kTwoHours;
    auto& mana = Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana");
    character->ManaInfo = {true, 0, 380, 500};
    // The time would allow 3600 points, but only 500 - 380 = 120 fit.
    EXPECT_EQ(gains.CalculateResourceWhileAway(&mana, nullptr, 1.0f), 120);
    // Earned above the cap (a cap buff that ran out): nothing, never a loss.
    character->ManaInfo = {true, 0, 700, 500};
    EXPECT_EQ(gains.CalculateResourceWhileAway(&mana, nullptr, 1.0f), 0);
    auto product = std::make_shared<WYWAProduct>();
    // The credit has its own limit, apart from the calculation's: adding 500 to 380 stops at 500,
    // and a character already at 700 keeps its 700.
    product->ManaAmount = 500;
    character->ManaInfo = {true, 0, 380, 500};
    gains.AwardWyWaProduct(product);
    EXPECT_EQ(character->ManaInfo.earned, 500);
    character->ManaInfo = {true, 0, 700, 500};
    gains.AwardWyWaProduct(product);
    EXPECT_EQ(character->ManaInfo.earned, 700);
}

TEST_F(WhileYouWereAwayTest, ASpanOfMovesWithTinyLevelTimesEndsWithinAResume) {
    // 10 s over 100000 allocated points is 0.0001 s a level, or 72 million levels in two hours.
    // The result is held to a million at most, which keeps the work bounded.
    move->ResourceAllocated = 100000;  // a ten-thousandth of a second a level
    Seconds().Value = kTwoHours;
    const auto levels = gains.CalculateMoveLevelsWhileAway(1.0f);
    ASSERT_EQ(levels->size(), 1u);
    EXPECT_EQ(levels->front().first, move);
    EXPECT_GT(levels->front().second, 0);
    EXPECT_LE(levels->front().second, 1'000'000);
}

TEST_F(WhileYouWereAwayTest, IdleGoldWhilePlayingCountsForTheHistoryMetric) {
    Recorder<MetricCategory, int> metric(
        Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    Recorder<> balance(Asset<GameEvent>("SE_GoldBalanceUpdated"));
    gains.OnPartyMemberEarnGold(12);
    // A negative report is ignored: it neither lowers the credited gold nor reduces the 12
    // announced later.
    gains.OnPartyMemberEarnGold(-5);
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(12));
    gains.PassOnPartyGold();  // as the tracker does after the frame's reports
    ASSERT_EQ(metric.raises.size(), 1u);
    EXPECT_EQ(metric.raises[0], std::make_tuple(MetricCategory::GoldEarned, 12));
    EXPECT_EQ(balance.raises.size(), 1u);
    // A second pass with no report between must raise nothing, or the metric would count the same
    // gold twice.
    gains.PassOnPartyGold();
    EXPECT_EQ(metric.raises.size(), 1u) << "gold is announced once";
}

// The reports of one frame, and what the history metric hears of them: the
// gold is credited at each report, and merged gains never pass the gold
// widgets' count-up threshold unless one report alone does.
struct PartyGoldFrame {
    std::vector<int> reports;
    std::vector<int> announced;
};

class PartyGoldInOneFrame : public WhileYouWereAwayTest,
                            public ::testing::WithParamInterface<PartyGoldFrame> {};

TEST_P(PartyGoldInOneFrame, AnnouncesTheFramesGoldTogetherBelowTheCountUp) {
    Recorder<MetricCategory, int> metric(
        Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    Recorder<> balance(Asset<GameEvent>("SE_GoldBalanceUpdated"));
    Recorder<> earned(Asset<GameEvent>("SE_GoldEarnedUpdated"));
    const BigInteger before = character->goldEarned.Value();
    std::int64_t credited = 0;
    for (const int amount : GetParam().reports) {
        gains.OnPartyMemberEarnGold(amount);
        // Follows the rule that negative reports count as nothing, so the balance can be checked
        // after each report, before anything is passed on.
        credited += std::max(0, amount);
        EXPECT_EQ(character->goldEarned.Value(), before + BigInteger(credited));
    }
    gains.PassOnPartyGold();
    std::vector<int> announced;
    for (const auto& [category, amount] : metric.raises) {
        EXPECT_EQ(category, MetricCategory::GoldEarned);
        announced.push_back(amount);
    }
    EXPECT_EQ(announced, GetParam().announced);
    // Both gold events must be raised once for each announced group, not once for each report.
    EXPECT_EQ(balance.raises.size(), GetParam().announced.size());
    EXPECT_EQ(earned.raises.size(), GetParam().announced.size());
}

// A group closes when the next report would take it past 50: 30 + 20 stays one group, but 30 + 21
// is split. With 5, 80, 5 the 80 goes out alone, as it can join neither neighbour. Four reports of
// 25 make two groups of 50 and leave the 1 for a third.
INSTANTIATE_TEST_SUITE_P(Reports, PartyGoldInOneFrame,
                         ::testing::Values(PartyGoldFrame{{}, {}}, PartyGoldFrame{{0, -3}, {}},
                                           PartyGoldFrame{{1, 1, 1, 1, 1, 1, 1, 1, 1}, {9}},
                                           PartyGoldFrame{{30, 20}, {50}}, PartyGoldFrame{{30, 21}, {30, 21}},
                                           PartyGoldFrame{{5, 80, 5}, {5, 80, 5}},
                                           PartyGoldFrame{{51}, {51}},
                                           PartyGoldFrame{{25, 25, 25, 25, 1}, {50, 50, 1}}));

// Each faulty config differs from the accepted one in a single value and must give exactly one
// finding; besides the factors 0 and 1.5, a time cap of zero is reported too.
TEST(WywaConfigCheck, FlagsAFactorThatPaysNoGoldOrTooMuch) {
    EXPECT_TRUE(WhileYouWereAwayGains::CheckConfig({0.5f, 600, 3600, 28800}).empty());
    EXPECT_EQ(WhileYouWereAwayGains::CheckConfig({0.0f, 600, 3600, 28800}).size(), 1u);
    EXPECT_EQ(WhileYouWereAwayGains::CheckConfig({1.5f, 600, 3600, 28800}).size(), 1u);
    EXPECT_EQ(WhileYouWereAwayGains::CheckConfig({0.5f, 600, 3600, 0}).size(), 1u);
}

}  // namespace
}  // namespace vr::test
