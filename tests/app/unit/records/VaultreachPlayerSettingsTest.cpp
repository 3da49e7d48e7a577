/*
 * Checks the values a player settings record derives: runtime volumes from the stored slider
 * positions, and a timescale object made on the first request and kept from then on.
 */
#include "app/records/DebugTimescale.h"
#include "app/records/VaultreachPlayerSettings.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

struct VolumeCase {
    float sfx;
    float music;
    float runtimeSfx;
    float runtimeMusic;
};

class RuntimeVolumes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(RuntimeVolumes, FollowTheStoredSliderPositions) {
    VaultreachPlayerSettings settings;
    settings.SFXVolume = GetParam().sfx;
    settings.MusicVolume = GetParam().music;
    EXPECT_FLOAT_EQ(settings.RuntimeSFXVolume(), GetParam().runtimeSfx);
    EXPECT_FLOAT_EQ(settings.RuntimeMusicVolume(), GetParam().runtimeMusic);
}

// The cases fit one plus the stored value for effects and 0.75 times that sum for music. Music
// stored as -0.2 gives 0.75 * 0.8 = 0.6, and -1 silences both.
INSTANTIATE_TEST_SUITE_P(Settings, RuntimeVolumes,
                         ::testing::Values(VolumeCase{0.0f, 0.0f, 1.0f, 0.75f},  // a new record
                                           VolumeCase{-1.0f, -1.0f, 0.0f, 0.0f},
                                           VolumeCase{-0.5f, -0.2f, 0.5f, 0.6f}));

TEST(VaultreachPlayerSettings, PubTimescaleIsMadeNormalOnceAndKept) {
    VaultreachPlayerSettings settings;
    DebugTimescale* made = settings.CurrentPubTimescale();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->TimescaleSetting, DebugTimescales::Normal);
    EXPECT_FLOAT_EQ(made->TimescaleAmount, 1.0f);
    EXPECT_EQ(settings.CurrentTimescale, made);
    EXPECT_EQ(settings.CurrentPubTimescale(), made);

    DebugTimescale fast;
    fast.TimescaleSetting = DebugTimescales::LightSpeed;
    settings.SetCurrentPubTimescale(&fast);
    // The same address comes back, so the record keeps the pointer it was given and makes no copy.
    EXPECT_EQ(settings.CurrentPubTimescale(), &fast);
}

}  // namespace
}  // namespace vr
