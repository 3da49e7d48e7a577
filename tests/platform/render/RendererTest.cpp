/*
 * Draws short command lists with Renderer and reads single pixels back to check filling, order,
 * blending, clipping and screenshots. The fixture opens a fresh offscreen renderer of 100 by 80
 * pixels for each of its tests, and small helpers build the commands. Sample points mostly sit
 * just inside or outside an expected edge, so changing a rectangle means working its points out
 * again. The last test repeats the basics through a window.
 */
#include "platform/render/Renderer.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace vr::render {
namespace {

using ui::DrawCommand;
using ui::DrawKind;

DrawCommand Rect(float x, float y, float w, float h, ui::Color c) {
    DrawCommand cmd;
    cmd.kind = DrawKind::Rect;
    cmd.rect = {x, y, w, h};
    cmd.color = c;
    return cmd;
}

// Applies to the commands after it in the list until the matching Pop.
DrawCommand Clip(float x, float y, float w, float h) {
    DrawCommand cmd;
    cmd.kind = DrawKind::PushClip;
    cmd.rect = {x, y, w, h};
    return cmd;
}

DrawCommand Pop() {
    DrawCommand cmd;
    cmd.kind = DrawKind::PopClip;
    return cmd;
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        RendererOptions options;
        options.width = 100;
        options.height = 80;
        options.assetsFolder = VR_ASSETS_DIR;
        renderer = Renderer::OpenOffscreen(options);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_NE(renderer, nullptr);
    }

    std::unique_ptr<Renderer> renderer;
};

constexpr ui::Color kRed{1, 0, 0, 1};
constexpr ui::Color kBlue{0, 0, 1, 1};

TEST_F(RendererTest, FilledRectCoversItsPixelsOnly) {
    renderer->Draw({Rect(10, 10, 20, 20, kRed)});
    EXPECT_EQ(renderer->PixelAt(10, 10), (Pixel{255, 0, 0, 255}));
    // The far edge is exclusive: 10 + 20 = 30, so 29 is the last red pixel and 30 is still
    // background.
    EXPECT_EQ(renderer->PixelAt(29, 29), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(renderer->PixelAt(30, 30), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(renderer->PixelAt(9, 15), (Pixel{0, 0, 0, 255}));
}

TEST_F(RendererTest, LaterCommandsDrawOnTop) {
    renderer->Draw({Rect(0, 0, 50, 50, kRed), Rect(20, 20, 50, 50, kBlue)});
    EXPECT_EQ(renderer->PixelAt(10, 10), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(renderer->PixelAt(30, 30), (Pixel{0, 0, 255, 255}));
}

TEST_F(RendererTest, TranslucentRectBlendsWithWhatIsBelow) {
    renderer->Draw({Rect(0, 0, 100, 80, kRed), Rect(0, 0, 100, 80, ui::Color{0, 0, 1, 0.5f})});
    const Pixel p = renderer->PixelAt(50, 40);
    // Half blue over full red leaves about 127.5 in both channels; the tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(p.r, 127, 2);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.b, 128, 2);
}

TEST_F(RendererTest, TranslucentRectHonoursTheClipAndTheScreenEdge) {
    // The clip runs from -20 to 50 across and from -20 to 180 down, so on screen it keeps columns
    // 0 to 49 at full height. Column 50 must stay pure red although the blue rectangle covers it.
    renderer->Draw({Rect(0, 0, 100, 80, kRed), Clip(-20, -20, 70, 200),
                    Rect(-50, -50, 300, 300, ui::Color{0, 0, 1, 0.5f}), Pop()});
    EXPECT_NEAR(renderer->PixelAt(0, 0).b, 128, 2);
    EXPECT_NEAR(renderer->PixelAt(49, 79).b, 128, 2);
    EXPECT_EQ(renderer->PixelAt(50, 40), (Pixel{255, 0, 0, 255}));
}

TEST_F(RendererTest, PartlyOffscreenCommandsDrawTheirVisiblePart) {
    DrawCommand image;
    image.kind = DrawKind::Image;
    // Reaches to 130 by 110, so only its top left 10 by 10 pixels are on screen. With no sprite
    // set it is filled with its colour.
    image.rect = {90, 70, 40, 40};
    image.color = kBlue;
    renderer->Draw({Rect(-10, -10, 20, 20, kRed), image});
    EXPECT_EQ(renderer->PixelAt(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(renderer->PixelAt(99, 79), (Pixel{0, 0, 255, 255}));
}

TEST_F(RendererTest, NestedClipsIntersect) {
    // The clips share only the square from 20 to 40 on both axes.
    renderer->Draw({Clip(0, 0, 40, 40), Clip(20, 20, 60, 60), Rect(0, 0, 100, 80, kRed), Pop(), Pop()});
    EXPECT_EQ(renderer->PixelAt(30, 30), (Pixel{255, 0, 0, 255}));  // in both
    EXPECT_EQ(renderer->PixelAt(10, 10), (Pixel{0, 0, 0, 255}));    // outer only
    EXPECT_EQ(renderer->PixelAt(50, 50), (Pixel{0, 0, 0, 255}));    // inner only
}

TEST_F(RendererTest, PopClipRestoresTheOuterClip) {
    // The first Pop brings back the 50 by 50 clip, so red reaches (30, 30) but not (60, 60). The
    // second lifts clipping altogether, which lets the blue corner show.
    renderer->Draw({Clip(0, 0, 50, 50), Clip(0, 0, 10, 10), Pop(), Rect(0, 0, 100, 80, kRed), Pop(),
                    Rect(90, 70, 10, 10, kBlue)});
    EXPECT_EQ(renderer->PixelAt(30, 30), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(renderer->PixelAt(60, 60), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(renderer->PixelAt(95, 75), (Pixel{0, 0, 255, 255}));
}

TEST_F(RendererTest, DisjointClipsDrawNothingAndUnbalancedPopsAreHarmless) {
    // The first and last Pop have no clip to remove. The two clips do not overlap, and that empty
    // intersection must mean that nothing is drawn, not that clipping is off.
    renderer->Draw(
        {Pop(), Clip(0, 0, 10, 10), Clip(50, 50, 10, 10), Rect(0, 0, 100, 80, kRed), Pop(), Pop(), Pop()});
    for (const auto& [x, y] : {std::pair{5, 5}, {55, 55}, {30, 30}}) {
        EXPECT_EQ(renderer->PixelAt(x, y), (Pixel{0, 0, 0, 255})) << x << "," << y;
    }
}

TEST_F(RendererTest, EachFrameStartsCleared) {
    renderer->Draw({Rect(0, 0, 100, 80, kRed)});
    // An empty list must still clear the red left by the frame before.
    renderer->Draw({});
    EXPECT_EQ(renderer->PixelAt(50, 40), (Pixel{0, 0, 0, 255}));
}

TEST_F(RendererTest, ImageWithoutSpriteFillsItsColourCroppedByFillAmount) {
    DrawCommand bar;
    bar.kind = DrawKind::Image;
    bar.rect = {0, 0, 100, 10};
    bar.color = kBlue;
    // A quarter of 100 is 25, so the bar keeps its left 25 columns: 20 is inside, 30 outside.
    bar.fillAmount = 0.25f;
    renderer->Draw({bar});
    EXPECT_EQ(renderer->PixelAt(20, 5), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(renderer->PixelAt(30, 5), (Pixel{0, 0, 0, 255}));
}

TEST_F(RendererTest, ScreenshotIsAPngOfTheScreenSize) {
    const auto file = std::filesystem::path(VR_BINARY_DIR) / "test-output" / "render" / "shot.png";
    // A picture left by an earlier run could otherwise hide a failed save. Removing a file that
    // does not exist is not an error.
    std::filesystem::remove(file);
    renderer->Draw({Rect(0, 0, 10, 10, kRed)});
    ASSERT_TRUE(renderer->SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    EXPECT_EQ(loaded->w, 100);
    EXPECT_EQ(loaded->h, 80);
    // IMG_Load hands the surface to the caller, who must free it.
    SDL_FreeSurface(loaded);
}

TEST_F(RendererTest, ScreenshotToAnUnwritablePlaceFailsWithoutThrowing) {
    renderer->Draw({});
    // Linux lets nobody create folders under /proc, so making the missing parent cannot rescue the
    // save.
    EXPECT_FALSE(renderer->SaveScreenshot("/proc/no-such-folder/shot.png"));
}

TEST(RendererWindow, DrawsReadsBackAndMapsPointsOnTheDummyDisplay) {
    RendererOptions options;
    options.width = 120;
    options.height = 200;
    options.vsync = false;
    options.assetsFolder = VR_ASSETS_DIR;
    auto window = Renderer::OpenWindow(options);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsWindow());
    window->Draw({Rect(0, 0, 60, 200, kRed)});
    EXPECT_EQ(window->PixelAt(10, 100), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(window->PixelAt(100, 100), (Pixel{0, 0, 0, 255}));
    float x = 30;
    float y = 40;
    // Changes both values in place. Window and screen have the same size here, so the point must
    // come back unchanged.
    window->WindowToScreen(x, y);
    EXPECT_FLOAT_EQ(x, 30);
    EXPECT_FLOAT_EQ(y, 40);
    const auto file = std::filesystem::path(VR_BINARY_DIR) / "test-output" / "render" / "window.png";
    ASSERT_TRUE(window->SaveScreenshot(file));
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 120);
    EXPECT_EQ(loaded->h, 200);
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace vr::render
