/*
 * Checks the rules of the tap gauge: Tap raises the fill by one step, and Drain lowers it once the
 * delay after the last tap is over. Drain gets two times, a clock time that decides whether the
 * delay has passed and a frame length that sets how much is lost. As both are passed in, the tests
 * cover seconds without waiting.
 */
#include "questing/TapGauge.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

// Drains half the gauge per second after 3 s without a tap; only the step per tap varies between
// tests.
std::shared_ptr<const TagGaugeConfig> Tuning(float step = 0.1f) {
    auto config = std::make_shared<TagGaugeConfig>();
    config->IncrementPerTap = step;
    config->DeprecateDelay = 3.0f;
    config->DepreciationRate = 0.5f;
    config->MaxDAMBoost = 1.0f;
    config->MaxSpeedBoost = 0.5f;
    return config;
}

const DateTimeOffset kNow = DateTimeOffset::FromUnixTimeMilliseconds(1'800'000'000'000);

TEST(TapGauge, TenTapsFillTheGaugeAndAnEleventhKeepsItFull) {
    TapGaugeStatus status;
    const auto tuning = Tuning();
    for (int i = 0; i < 10; ++i) {
        TapGaugeRules::Tap(status, tuning, kNow);
    }
    // Ten additions of 0.1f need not give exactly 1. The eleventh tap is cut off at full, so the
    // next check can be exact.
    EXPECT_NEAR(status.PercentFull, 1.0f, 1e-5f);
    TapGaugeRules::Tap(status, tuning, kNow);
    EXPECT_EQ(status.PercentFull, 1.0f);
    EXPECT_FLOAT_EQ(status.DamageBoost(), 1.0f);
    EXPECT_FLOAT_EQ(status.SpeedBoost(), 0.5f);
}

TEST(TapGauge, AFullGaugeWaitsForTheDelayThenDrainsInRealTime) {
    TapGaugeStatus status;
    const auto tuning = Tuning(1.0f);
    TapGaugeRules::Tap(status, tuning, kNow);
    // The last step is exactly 3000 ms after the tap and still drains nothing, so the delay has to
    // be exceeded.
    for (int ms = 100; ms <= 3000; ms += 100) {
        TapGaugeRules::Drain(
            status, DateTimeOffset::FromUnixTimeMilliseconds(kNow.ToUnixTimeMilliseconds() + ms), 0.1f);
    }
    EXPECT_EQ(status.PercentFull, 1.0f) << "full for the delay after the last tap";
    for (int i = 0; i < 10; ++i) {
        // The clock stands still at 4 s, yet each call takes 0.1 s × 0.5 = 0.05, so ten calls take
        // off 0.5.
        TapGaugeRules::Drain(status, kNow.AddSeconds(4), 0.1f);
    }
    EXPECT_NEAR(status.PercentFull, 0.5f, 1e-5f);
    // A tap in between refills one step and restarts the delay.
    TapGaugeRules::Tap(status, Tuning(0.1f), kNow.AddSeconds(4));
    EXPECT_NEAR(status.PercentFull, 0.6f, 1e-5f);
    // 6 s is only 2 s after the second tap, within its delay.
    TapGaugeRules::Drain(status, kNow.AddSeconds(6), 0.1f);
    EXPECT_NEAR(status.PercentFull, 0.6f, 1e-5f);
    for (int i = 0; i < 40; ++i) {
        // 8 s is 4 s after that tap. Forty calls could take off 2.0, far more than the 0.6 left,
        // so the fill has to stop at 0.
        TapGaugeRules::Drain(status, kNow.AddSeconds(8), 0.1f);
    }
    EXPECT_EQ(status.PercentFull, 0.0f);
    EXPECT_EQ(status.DamageBoost(), 0.0f);
}

TEST(TapGauge, TheFirstTapsTuningIsKeptAndTheStepIsAlwaysTheCurrentOne) {
    TapGaugeStatus status;
    TapGaugeRules::Tap(status, Tuning(0.1f), kNow);
    const auto first = status.Config;
    TapGaugeRules::Tap(status, Tuning(0.3f), kNow);
    EXPECT_EQ(status.Config, first);
    // 0.1 + 0.3: the second tap uses the step of the tuning it was given, although the status
    // keeps the first one.
    EXPECT_NEAR(status.PercentFull, 0.4f, 1e-5f);
}

TEST(TapGauge, WithoutTheServerTimeATapDoesNotDrainUntilTheTimeIsKnown) {
    TapGaugeStatus status;
    // MinValue stands for a time not yet known. While the current time is unknown too, no delay
    // can be measured and the gauge stays full.
    TapGaugeRules::Tap(status, Tuning(1.0f), DateTimeOffset::MinValue());
    TapGaugeRules::Drain(status, DateTimeOffset::MinValue(), 1.0f);
    EXPECT_EQ(status.PercentFull, 1.0f);
    TapGaugeRules::Drain(status, kNow, 1.0f);
    EXPECT_NEAR(status.PercentFull, 0.5f, 1e-5f) << "the last tap looks long past";
}

}  // namespace
}  // namespace vr
