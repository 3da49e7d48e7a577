#include "support/GameScreens.h"

#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <memory>

namespace vr::test {
namespace {

// A window draws each frame only where it changed; every pixel of the game's
// own screens must be what drawing the frame whole gives.
class DrawnFrameGameTest : public vr::testing::GameScreenTest {
protected:
    DrawnFrameGameTest() : GameScreenTest("vr-drawn-frame-game") {}

    static std::unique_ptr<render::Renderer> Offscreen(bool drawChangesOnly) {
        render::RendererOptions options;
        options.assetsFolder = VR_ASSETS_DIR;
        options.drawChangesOnly = drawChangesOnly;
        return render::Renderer::OpenOffscreen(options);
    }

    // Frames drawn by both, every checkEvery-th compared pixel by pixel; the
    // frames that differ.
    int DifferingFrames(int frames, int checkEvery) {
        int differing = 0;
        ui::DrawList list;
        for (int i = 0; i < frames; ++i) {
            driver->Frames(1);
            root->GetPresentation().Ui().BuildDrawList(list);
            changing->Draw(list);
            whole->Draw(list);
            drawnInPart += changing->Stats().areasRedrawn > 0 ? 1 : 0;
            if (i % checkEvery != 0) {
                continue;
            }
            int pixels = 0;
            for (int y = 0; y < whole->Height(); ++y) {
                for (int x = 0; x < whole->Width(); ++x) {
                    pixels += changing->PixelAt(x, y) == whole->PixelAt(x, y) ? 0 : 1;
                }
            }
            if (pixels > 0) {
                ++differing;
                ADD_FAILURE() << pixels << " pixels differ in frame " << i;
            }
        }
        return differing;
    }

    std::unique_ptr<render::Renderer> changing = Offscreen(true);
    std::unique_ptr<render::Renderer> whole = Offscreen(false);
    int drawnInPart = 0;
};

TEST_F(DrawnFrameGameTest, QuestingAndAPageChangeDrawnWhereTheyChangedMatchFramesDrawnWhole) {
    ASSERT_NE(changing, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(DifferingFrames(120, 15), 0);  // the fight moving
    EXPECT_GT(drawnInPart, 60);
    ASSERT_TRUE(driver->Tap("Foot Character"));
    EXPECT_EQ(DifferingFrames(60, 6), 0);  // the slide to the page
}

}  // namespace
}  // namespace vr::test
