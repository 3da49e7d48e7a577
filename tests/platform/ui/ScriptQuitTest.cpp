/*
 * Runs a two-step script in which the engine is asked to quit at the third frame, and checks how
 * the driver judges that. The quit request is the same in both cases; the parameter just sets what
 * the outside check answers, and the result must be ok exactly when it answers true.
 */
#include "UiFixture.h"

#include "platform/ui/UiDriver.h"

#include <string>

namespace vr::ui::test {
namespace {

class ScriptQuitTest : public UiFixture, public ::testing::WithParamInterface<bool> {
protected:
    ScriptQuitTest() : driver(engine, ui) {}
    UiDriver driver;
};

// The game quits during the first step's frames; the second step never runs.
TEST_P(ScriptQuitTest, AQuitMidScriptPassesOnlyWhenItCameFromOutside) {
    const bool signalled = GetParam();
    driver.SetOutsideQuitCheck([signalled] { return signalled; });
    int frames = 0;
    engine.AddHook(engine::FramePhase::Platform, [&] {
        // The first step lasts five frames, so a quit in the third falls inside it and the second
        // step is left undone.
        if (++frames == 3) {
            engine.RequestQuit();
        }
    });
    const DriveResult result = driver.RunScript(R"([{"frames": 5}, {"frames": 5}])");
    EXPECT_EQ(result.ok, signalled);
    EXPECT_EQ(result.step, 1);
    EXPECT_NE(result.message.find("quit before step 2"), std::string::npos) << result.message;
}

INSTANTIATE_TEST_SUITE_P(Quits, ScriptQuitTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "BySignal" : "ByTheGame"; });

}  // namespace
}  // namespace vr::ui::test
