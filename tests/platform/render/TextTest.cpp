/*
 * Checks that text is drawn where it is measured and laid out, and that label textures are reused
 * between frames. Most tests draw labels with an offscreen renderer, scan the screen for the box
 * of lit pixels and compare it with the measurer's size or the label's rect. Others look at the
 * laid-out runs directly or read the renderer's running counts of textures and cache hits. The
 * last ones need no renderer and cover a font folder that is missing or set by the environment.
 */
#include "platform/render/Renderer.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextMeasurer.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vr::render {
namespace {

using ui::DrawCommand;
using ui::DrawKind;

// The box of lit pixels, with all four edges inclusive. It starts inside out, so the first pixel
// found sets every edge through min and max, and right stays at -1 if there is none.
struct Ink {
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    bool Any() const { return right >= 0; }
};

Ink InkOf(const Renderer& r) {
    Ink ink;
    for (int y = 0; y < r.Height(); ++y) {
        for (int x = 0; x < r.Width(); ++x) {
            const Pixel p = r.PixelAt(x, y);
            // One channel above 60 is enough, so pure red text counts as ink too. The bound leaves
            // out the faintest smoothed edges and the black background.
            if (p.r > 60 || p.g > 60 || p.b > 60) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

DrawCommand Label(std::string text, ui::RectF rect, ui::TextAlign align, bool wrap = true) {
    DrawCommand cmd;
    cmd.kind = DrawKind::Text;
    cmd.text = std::move(text);
    cmd.rect = rect;
    cmd.align = align;
    cmd.wrap = wrap;
    // The tests that compare ink with a measured size pass the same 20 to Measure; changing one
    // without the other breaks them.
    cmd.fontSize = 20.0f;
    return cmd;
}

// Holds one renderer for each test, so the texture counts start at zero, and shares its fonts with
// the tests that call the layout directly.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        fonts = std::make_shared<FontLibrary>();
        ASSERT_TRUE(fonts->Available()) << "fonts-dejavu-core is needed for these tests";
        RendererOptions options;
        options.width = 300;
        options.height = 200;
        options.assetsFolder = VR_ASSETS_DIR;
        options.fonts = fonts;
        // Small enough for a test to overflow the cache with nine labels.
        options.textCacheCapacity = 8;
        // The label cache is what these tests look at, so every frame is drawn whole.
        options.drawChangesOnly = false;
        renderer = Renderer::OpenOffscreen(options);
        ASSERT_NE(renderer, nullptr);
    }

    std::shared_ptr<FontLibrary> fonts;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(TextTest, DrawnInkLiesWithinTheMeasuredSize) {
    const std::string text = "Collect 250 gold";
    // A width limit of 0 means no wrapping, which matches the label drawn below with wrap off.
    const ui::SizeF size = renderer->Measurer().Measure(text, 20.0f, false, false, 0.0f);
    renderer->Draw({Label(text, {10, 10, 280, 100}, ui::TextAlign::UpperLeft, false)});
    const Ink ink = InkOf(*renderer);
    ASSERT_TRUE(ink.Any());
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + static_cast<int>(size.w));
    // Side bearings are the only slack between advance width and ink.
    EXPECT_GE(ink.right, 10 + static_cast<int>(size.w) - 4);
    EXPECT_LE(ink.bottom, 10 + static_cast<int>(size.h));
}

TEST_F(TextTest, WrappedTextIsMeasuredAndDrawnOnTheSameLines) {
    const std::string text = "A long quest description that cannot fit on one line";
    const ui::SizeF one = renderer->Measurer().Measure("A", 20.0f, false, false, 0.0f);
    const ui::SizeF wrapped = renderer->Measurer().Measure(text, 20.0f, false, false, 150.0f);
    EXPECT_LE(wrapped.w, 150.0f);
    // At 20 points the text needs at least three lines of 150 pixels, so wrapping is really put to
    // work.
    EXPECT_GE(wrapped.h, 3 * one.h);
    renderer->Draw({Label(text, {0, 0, 150, 200}, ui::TextAlign::UpperLeft)});
    const Ink ink = InkOf(*renderer);
    EXPECT_LE(ink.right, static_cast<int>(wrapped.w));
    EXPECT_LE(ink.bottom, static_cast<int>(wrapped.h));
    // Ink has to reach into the last measured line. A block measured one line too high would fail
    // here.
    EXPECT_GT(ink.bottom, static_cast<int>(wrapped.h - one.h));
}

TEST_F(TextTest, RichTextMeasuresWiderWhenBoldAndLarger) {
    TextMeasurer& m = renderer->Measurer();
    const ui::SizeF plain = m.Measure("Reward", 20.0f, false, true, 0.0f);
    EXPECT_GT(m.Measure("<b>Reward</b>", 20.0f, false, true, 0.0f).w, plain.w);
    EXPECT_GT(m.Measure("<size=40>Reward</size>", 20.0f, false, true, 0.0f).h, plain.h);
    // Tags take up no width themselves, and a colour leaves the letters as they are, so the width
    // is exactly that of the plain word.
    EXPECT_EQ(m.Measure("<color=#ff0000>Reward</color>", 20.0f, false, true, 0.0f).w, plain.w);
}

TEST_F(TextTest, HardBreaksAndAlignmentPlaceLines) {
    const TextBlock block =
        TextLayout::Layout({TextRun{"ab\nabcdef", false, 20.0f, {}}}, 0.0f, HorizontalAlign::Right, *fonts);
    ASSERT_EQ(block.lineCount, 2);
    ASSERT_EQ(block.runs.size(), 2u);
    // The block is as wide as its longest line, "abcdef", which therefore starts at 0. The shorter
    // "ab" is pushed right until it ends at the block's edge.
    EXPECT_FLOAT_EQ(block.runs[0].x + block.runs[0].width, block.width);
    EXPECT_FLOAT_EQ(block.runs[1].x, 0.0f);
    EXPECT_GT(block.runs[1].y, block.runs[0].y);
}

TEST_F(TextTest, WrapDropsTheSpacesAtTheBreak) {
    // The limit fits "gold gold" exactly. The three spaces after it would go over, but they belong
    // to neither line and so cause no earlier break.
    const float width = static_cast<float>(fonts->TextWidth("gold gold", 20.0f, false));
    const TextBlock block = TextLayout::Layout({TextRun{"gold gold   gold", false, 20.0f, {}}}, width,
                                               HorizontalAlign::Left, *fonts);
    ASSERT_EQ(block.lineCount, 2);
    EXPECT_EQ(block.runs[0].run.text, "gold gold");
    EXPECT_EQ(block.runs[1].run.text, "gold");
    EXPECT_FLOAT_EQ(block.runs[1].x, 0.0f);
}

TEST_F(TextTest, AlignmentPlacesTheBlockInItsRect) {
    struct Case {
        ui::TextAlign align;
        bool inkNearLeft, inkNearRight, inkNearTop, inkNearBottom;
    };
    for (const Case& c : {Case{ui::TextAlign::UpperLeft, true, false, true, false},
                          Case{ui::TextAlign::LowerRight, false, true, false, true},
                          Case{ui::TextAlign::MiddleCenter, false, false, false, false}}) {
        // The rect is the whole 300 by 200 screen, so nearness to a rect edge can be read straight
        // from the pixel position.
        renderer->Draw({Label("Hi", {0, 0, 300, 200}, c.align)});
        const Ink ink = InkOf(*renderer);
        ASSERT_TRUE(ink.Any());
        EXPECT_EQ(ink.left < 10, c.inkNearLeft) << static_cast<int>(c.align);
        EXPECT_EQ(ink.right > 290, c.inkNearRight) << static_cast<int>(c.align);
        // The vertical margins are 15 instead of 10, since a line has some height above and below
        // its letters.
        EXPECT_EQ(ink.top < 15, c.inkNearTop) << static_cast<int>(c.align);
        EXPECT_EQ(ink.bottom > 185, c.inkNearBottom) << static_cast<int>(c.align);
    }
}

TEST_F(TextTest, RichColourTagColoursItsRun) {
    DrawCommand cmd = Label("<color=#ff0000>IIIII</color>", {0, 0, 300, 200}, ui::TextAlign::MiddleCenter);
    cmd.richText = true;
    cmd.fontSize = 60.0f;
    cmd.bold = true;
    renderer->Draw({cmd});
    const Ink ink = InkOf(*renderer);
    ASSERT_TRUE(ink.Any());
    bool sawRed = false;
    for (int x = ink.left; x <= ink.right; ++x) {
        // The row through the middle of the ink crosses the upright strokes. Strokes, smoothed
        // edges and gaps must all be without green; the flag makes sure that some of it was really
        // red.
        const Pixel q = renderer->PixelAt(x, (ink.top + ink.bottom) / 2);
        sawRed = sawRed || (q.r > 200 && q.g < 40 && q.b < 40);
        EXPECT_LT(q.g, 40) << x;
    }
    EXPECT_TRUE(sawRed);
}

TEST_F(TextTest, UnchangedLabelsCreateNoTexturesOnLaterFrames) {
    ui::DrawList list{Label("Level 3", {0, 0, 300, 50}, ui::TextAlign::MiddleCenter),
                      Label("Gold 120", {0, 50, 300, 50}, ui::TextAlign::MiddleCenter)};
    renderer->Draw(list);
    const RenderStats first = renderer->Stats();
    EXPECT_EQ(first.textTexturesCreated, 2u);
    renderer->Draw(list);
    EXPECT_EQ(renderer->Stats().textTexturesCreated, 2u);
    // The counts run on over all frames, so the second frame adds one hit for each of its two
    // labels.
    EXPECT_EQ(renderer->Stats().textCacheHits, first.textCacheHits + 2);

    // A fade changes alpha only, which needs no new texture either.
    list[0].color.a = 0.5f;
    renderer->Draw(list);
    EXPECT_EQ(renderer->Stats().textTexturesCreated, 2u);

    list[1].text = "Gold 121";
    renderer->Draw(list);
    // Only the changed label costs a new texture; the other one is still found.
    EXPECT_EQ(renderer->Stats().textTexturesCreated, 3u);
}

TEST_F(TextTest, TextCacheDropsTheLeastRecentlyUsedBeyondItsBound) {
    // The fixture's bound is 8 labels.
    for (int i = 0; i < 9; ++i) {
        renderer->Draw({Label("Row " + std::to_string(i), {0, 0, 300, 50}, ui::TextAlign::MiddleCenter)});
    }
    // Nine different labels have gone through a cache of eight, so "Row 0", the oldest, has been
    // dropped. Drawing "Row 8" again is free, while "Row 0" costs a tenth texture.
    EXPECT_EQ(renderer->Stats().textTexturesCreated, 9u);
    renderer->Draw({Label("Row 8", {0, 0, 300, 50}, ui::TextAlign::MiddleCenter)});
    EXPECT_EQ(renderer->Stats().textTexturesCreated, 9u);
    renderer->Draw({Label("Row 0", {0, 0, 300, 50}, ui::TextAlign::MiddleCenter)});
    EXPECT_EQ(renderer->Stats().textTexturesCreated, 10u);
}

TEST(FontLibrary, MissingFontsAreLoggedAndMeasuredByEstimate) {
    // The capture must exist before the library, because the constructor already logs the missing
    // files.
    engine::Log::Capture capture;
    FontLibrary fonts("/nonexistent/fonts");
    EXPECT_FALSE(fonts.Available());
    EXPECT_TRUE(capture.Contains("DejaVuSans.ttf"));
    EXPECT_TRUE(capture.Contains("/nonexistent/fonts"));
    TextMeasurer measurer(std::make_shared<FontLibrary>("/nonexistent/fonts"));
    const ui::SizeF size = measurer.Measure("abcd", 20.0f, false, false, 0.0f);
    EXPECT_GT(size.w, 0.0f);
    EXPECT_GT(size.h, 0.0f);
}

TEST(FontLibrary, FolderComesFromTheEnvironmentWhenSet) {
    // The last argument replaces a value that is already set. The variable belongs to the whole
    // process, so it is removed again below, both to check the fallback and to leave later tests
    // the default folder.
    setenv("VR_FONT_DIR", "/some/fonts", 1);
    EXPECT_EQ(FontLibrary::DefaultFolder(), std::filesystem::path("/some/fonts"));
    unsetenv("VR_FONT_DIR");
    EXPECT_EQ(FontLibrary::DefaultFolder(), std::filesystem::path("/usr/share/fonts/truetype/dejavu"));
}

}  // namespace
}  // namespace vr::render
