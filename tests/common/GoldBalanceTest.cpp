/*
 * Checks that the gold balance is earned minus spent, held at zero from below, with a null or
 * still unset counter read as zero.
 */
#include "common/GoldBalance.h"

#include "common/QMBigInteger.h"

#include <gtest/gtest.h>

#include <memory>

namespace vr::test {
namespace {

TEST(GoldBalanceTest, EarnedMinusSpentNeverBelowZeroAndAMissingCounterReadsZero) {
    QMBigIntegerVariable earned;
    QMBigIntegerVariable spent;
    EXPECT_EQ(GoldBalance(nullptr, nullptr), BigInteger(0));
    EXPECT_EQ(GoldBalance(&earned, &spent), BigInteger(0));
    earned.Value = std::make_shared<QMBigInteger>(BigInteger(900));
    EXPECT_EQ(GoldBalance(&earned, nullptr), BigInteger(900));
    spent.Value = std::make_shared<QMBigInteger>(BigInteger(250));
    EXPECT_EQ(GoldBalance(&earned, &spent), BigInteger(650));
    // 900 - 1000 would be -100, which must come out as 0.
    spent.Value = std::make_shared<QMBigInteger>(BigInteger(1000));
    EXPECT_EQ(GoldBalance(&earned, &spent), BigInteger(0)) << "an overspent balance shows and buys as 0";
}

}  // namespace
}  // namespace vr::test
