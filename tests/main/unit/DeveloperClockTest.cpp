#include "main/DeveloperClock.h"

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/local/LocalEventJobs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/WallClock.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

// The back end's clock offset as the local cloud holds it: every move of the
// developer panel adds to it, and the game then reads the server time anew.
TEST(DeveloperClock, PastTheEventsEndLandsThereAfterEarlierHoursWereAdded) {
    engine::Engine engine;
    FirebasePlayerDataVariable player;
    player.ServerTimeOffsetSet = true;
    player.Value();
    DungeonEventListVariable schedule;
    schedule.SO_FirebasePlayerData = &player;
    auto event = std::make_shared<DungeonEvent>();
    event->IdKey = "EV_Now";
    const std::int64_t start = engine::WallClock::NowUnixSeconds();
    event->StartSec = start - 60;
    event->EndSec = start + 10 * 3600;
    *schedule.Values() = {event};

    std::int64_t offsetMs = 0;
    engine::Node& node = engine.GetScene().CreateRoot("DeveloperClock");
    node.SetActive(false);
    auto& clock = node.AddComponent<DeveloperClock>();
    clock.SO_FirebasePlayerData = &player;
    clock.SO_DungeonEvents = &schedule;
    clock.AdvanceServerClock = [&](std::chrono::milliseconds by) { offsetMs += by.count(); };
    clock.RequestServerTime = [&] { player.DeviceTimeServerTimeOffset = offsetMs / 1000; };
    // Four presses of "+1 hour" move the same offset.
    for (int i = 0; i < 4; ++i) {
        offsetMs += 3600 * 1000;
        clock.RequestServerTime();
    }
    clock.SkipPastEventEnd();
    const std::int64_t now = player.RealCurrentTime().ToUnixTimeSeconds();
    EXPECT_GE(now, event->EndSec + cloud::local::LocalEventJobs::kGraceSec);
    EXPECT_LT(now, event->EndSec + cloud::local::LocalEventJobs::kGraceSec + 60);
}

}  // namespace
}  // namespace vr
