/*
 * Checks the way from a sprite address to pixels on the screen. The first tests need no sprite
 * files: they cover which addresses are accepted and the tile made for a sprite that cannot be
 * shown. The fixture then writes a small sprites folder before each of its tests, which read it
 * through a SpriteLibrary of their own or through offscreen renderers. Two tests send the same
 * draw lists to two renderers that differ in one option and compare the results pixel by pixel.
 */
#include "platform/render/PlaceholderSprite.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/TempFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

namespace vr::render {
namespace {

struct AddressCase {
    const char* address;
    bool valid;
};

class SpriteAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SpriteAddress, IsAcceptedOnlyWhenItStaysInTheSpritesFolder) {
    EXPECT_EQ(SpriteLibrary::IsValidAddress(GetParam().address), GetParam().valid) << GetParam().address;
}

// Refused are the empty address, a leading slash, a "." or ".." segment, an empty segment in the
// middle or at the end, a backslash and a drive colon. "Icons/../../x" shows that ".." is caught
// inside an address as well as at its start, and "Knight 2" that a space is fine.
INSTANTIATE_TEST_SUITE_P(Cases, SpriteAddress,
                         ::testing::Values(AddressCase{"Icons/Gold", true}, AddressCase{"Gold", true},
                                           AddressCase{"Heroes/Portraits/Knight 2", true},
                                           AddressCase{"", false}, AddressCase{"/etc/passwd", false},
                                           AddressCase{"../secret", false},
                                           AddressCase{"Icons/../../x", false},
                                           AddressCase{"Icons/./Gold", false},
                                           AddressCase{"Icons//Gold", false}, AddressCase{"Icons/", false},
                                           AddressCase{"Icons\\Gold", false}, AddressCase{"C:/Gold", false}));

TEST(PlaceholderSprite, HashIsFnv1a) {
    // These are the published 32-bit FNV-1a values. An empty text mixes in no byte, so the offset
    // basis 2166136261 comes back unchanged.
    EXPECT_EQ(PlaceholderSprite::StableHash(""), 2166136261u);
    EXPECT_EQ(PlaceholderSprite::StableHash("a"), 0xe40c292cu);
    EXPECT_EQ(PlaceholderSprite::StableHash("foobar"), 0xbf9cf968u);
}

TEST(PlaceholderSprite, InitialsComeFromTheWordsOfTheLastSegment) {
    // At most two words count, so "hero_portrait_3" gives HP. A capital after a small letter
    // starts a word (GoldBar), and so does a digit (Ruby2), but a run of capitals is a single word
    // (ABC gives A). A segment without letters or digits gives "?".
    const std::pair<const char*, const char*> cases[] = {
        {"Icons/Gold", "G"},
        {"Icons/GoldBar", "GB"},
        {"hero_portrait_3", "HP"},
        {"Items/sword-of-fire", "SO"},
        {"Gems/Ruby2", "R2"},
        {"Icons/---", "?"},
        {"", "?"},
        {"Icons/ABC", "A"},
    };
    for (const auto& [address, initials] : cases) {
        EXPECT_EQ(PlaceholderSprite::Initials(address), initials) << address;
    }
}

TEST(PlaceholderSprite, TileIsTheAddressColourWithRoundedTransparentCorners) {
    const FontLibrary fonts;
    const SpriteImage image = PlaceholderSprite::Make("Icons/Gold", &fonts);
    ASSERT_EQ(image.width, PlaceholderSprite::kSize);
    ASSERT_EQ(image.height, PlaceholderSprite::kSize);
    EXPECT_TRUE(image.placeholder);
    const ui::Color c = PlaceholderSprite::TileColor("Icons/Gold");
    // Four bytes a pixel, rows from the top without padding; the pointer is to the red byte. With
    // a width of 128, at(64, 6) starts at byte (6 * 128 + 64) * 4 = 3328.
    auto at = [&](int x, int y) { return &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)]; };
    // Row 6 at column 64 lies above the initials and away from the rounded corners, so it holds
    // the plain tile colour.
    const std::uint8_t* edge = at(64, 6);
    // Adding 0.5 before the cut to int rounds to the nearest byte, which the tile has to match
    // exactly.
    EXPECT_EQ(edge[0], static_cast<int>(c.r * 255 + 0.5f));
    EXPECT_EQ(edge[1], static_cast<int>(c.g * 255 + 0.5f));
    EXPECT_EQ(edge[2], static_cast<int>(c.b * 255 + 0.5f));
    EXPECT_EQ(edge[3], 255);
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(127, 127)[3], 0);
    // The initials are drawn in white across the middle.
    bool white = false;
    // Where the strokes fall on row 64 depends on the font, so one nearly white pixel anywhere on
    // it is enough. The bound of 240 leaves room for smoothed edges.
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = at(x, 64);
        white = white || (p[0] > 240 && p[1] > 240 && p[2] > 240);
    }
    EXPECT_TRUE(white);
}

TEST(PlaceholderSprite, ColourIsStableAndDiffersBetweenAddresses) {
    EXPECT_EQ(PlaceholderSprite::TileColor("Icons/Gold"), PlaceholderSprite::TileColor("Icons/Gold"));
    EXPECT_NE(PlaceholderSprite::TileColor("Icons/Gold"), PlaceholderSprite::TileColor("Icons/Gems"));
    // These two addresses differ in their last letter only, so the colour has to depend on the
    // whole address.
    EXPECT_NE(PlaceholderSprite::TileColor("Icons/Gold"), PlaceholderSprite::TileColor("Icons/Gole"));
}

// Gives each test a fresh temporary folder with one good PNG, one good SVG and one file that is no
// image. Tests add further files before they create the library or renderer that reads them.
class SpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "Icons");
        // A 4x2 white PNG and a 10x20 SVG.
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        // A failed save ends the setup here, and the test body is then not run on a half-filled
        // folder.
        ASSERT_EQ(IMG_SavePNG(white, (folder / "Icons" / "White.png").c_str()), 0);
        SDL_FreeSurface(white);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test can read it.
        std::ofstream(folder / "Icons" / "Shape.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#00ff00"/></svg>)";
        // The file is found under its address but cannot be decoded, which is a different path
        // from a missing file.
        std::ofstream(folder / "Icons" / "Broken.png") << "not an image";
        // The queue is shared by the whole process. Callbacks left by an earlier test would
        // otherwise run in the middle of this one.
        engine::MainThread::Get().Drain();
    }

    // The options of an offscreen renderer of that size over the test's sprites folder.
    RendererOptions Options(int width, int height) {
        RendererOptions options;
        options.width = width;
        options.height = height;
        // Each call makes a new library, so two renderers opened in one test share no loaded
        // sprites.
        options.sprites = std::make_shared<SpriteLibrary>(folder);
        return options;
    }
    std::unique_ptr<Renderer> Open(int width, int height) { return Renderer::OpenOffscreen(Options(width, height)); }
    static ui::DrawCommand ImageCommand(const std::string& sprite, ui::RectF rect) {
        ui::DrawCommand cmd;
        cmd.kind = ui::DrawKind::Image;
        cmd.sprite = sprite;
        cmd.rect = rect;
        return cmd;
    }

    engine::testing::TempFolder temp;
    // Initialised from temp, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    std::filesystem::path folder = temp.Path() / "sprites";
};

TEST_F(SpriteLibraryTest, ReadsPngAndSvgAtTheirOwnSize) {
    SpriteLibrary library(folder);
    const auto png = library.Get("Icons/White");
    EXPECT_FALSE(png->placeholder);
    EXPECT_EQ(png->width, 4);
    EXPECT_EQ(png->height, 2);
    EXPECT_EQ(png->rgba[0], 255);
    const auto svg = library.Get("Icons/Shape");
    EXPECT_FALSE(svg->placeholder);
    EXPECT_EQ(svg->width, 10);
    EXPECT_EQ(svg->height, 20);
    // Byte 1 is green and byte 0 red, so the SVG's fill #00ff00 reads as 255 and 0.
    EXPECT_EQ(svg->rgba[1], 255);
    EXPECT_EQ(svg->rgba[0], 0);
}

TEST_F(SpriteLibraryTest, MissingRefusedAndUnreadableSpritesArePlaceholdersWithALogLine) {
    SpriteLibrary library(folder);
    // One address has no file, one is refused and one has a file that cannot be decoded. The
    // refused one would lead back to the existing White.png, so a placeholder there can only come
    // from the address check.
    for (const char* address : {"Icons/Missing", "../sprites/Icons/White", "Icons/Broken"}) {
        // A new capture in each round makes every address show up in its own log text, not in that
        // of an earlier one.
        engine::Log::Capture capture;
        const auto image = library.Get(address);
        EXPECT_TRUE(image->placeholder) << address;
        EXPECT_EQ(image->width, PlaceholderSprite::kSize) << address;
        EXPECT_TRUE(capture.Contains(address)) << address;
    }
}

TEST_F(SpriteLibraryTest, EachAddressIsReadOnce) {
    SpriteLibrary library(folder);
    const auto first = library.Get("Icons/White");
    // With the file gone, a second read would give a placeholder. Getting the same image back
    // proves that it came from memory.
    std::filesystem::remove(folder / "Icons" / "White.png");
    EXPECT_EQ(library.Get("Icons/White"), first);
    EXPECT_EQ(library.LoadCount(), 1u);
}

// A size from a header needs no picture; where the header does not name it
// plainly, or there is no good file, the sprite is read (or made) as Get makes it.
TEST_F(SpriteLibraryTest, SizesComeFromHeadersAndOtherwiseAsGetFindsThem) {
    // The width of 10.5 is what makes this header unusable as a size in whole pixels.
    std::ofstream(folder / "Icons" / "Fraction.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10.5" height="20"><rect width="10" height="20"/></svg>)";
    SpriteLibrary library(folder);
    EXPECT_EQ(library.SizeOf("Icons/White"), (SpriteLibrary::Size{4, 2, false}));
    EXPECT_EQ(library.SizeOf("Icons/Shape"), (SpriteLibrary::Size{10, 20, false}));
    // Both sizes are known by now, yet no picture has been decoded.
    EXPECT_FALSE(library.IsLoaded("Icons/White"));
    EXPECT_FALSE(library.IsLoaded("Icons/Shape"));
    const SpriteLibrary::Size fraction = library.SizeOf("Icons/Fraction");
    EXPECT_TRUE(library.IsLoaded("Icons/Fraction")) << "not whole pixels: read whole";
    EXPECT_EQ(fraction.height, 20);
    EXPECT_FALSE(fraction.placeholder);
    for (const char* address : {"Icons/Broken", "Icons/Nowhere", "../x"}) {
        engine::Log::Capture capture;
        EXPECT_TRUE(library.SizeOf(address).placeholder) << address;
        EXPECT_TRUE(library.IsLoaded(address)) << address;
        EXPECT_TRUE(capture.Contains(address)) << "logged as Get logs it";
    }
    // Six addresses were asked for: two answered from their headers, the fraction read whole, and
    // three placeholders. Each counts once, however its size was found.
    EXPECT_EQ(library.LoadCount(), 6u);
    // The list is sorted and not in the order of asking: "." comes before "I", so "../x" is first
    // although it was asked for last.
    EXPECT_EQ(library.PlaceholderAddresses(), (std::vector<std::string>{"../x", "Icons/Broken", "Icons/Nowhere"}));
    // This is the first full read of the shape, whose header has been counted already, so the
    // count below must stay at 6.
    EXPECT_FALSE(library.Get("Icons/Shape")->placeholder);
    EXPECT_EQ(library.LoadCount(), 6u) << "read later, counted once";
}

TEST_F(SpriteLibraryTest, AsyncLoadCompletesFromTheMainThreadQueueNotInsideTheCall) {
    SpriteLibrary library(folder);
    std::vector<std::string> done;
    // The callbacks write to locals of this test by reference, so the queue has to be drained
    // before the test ends.
    library.LoadAsync("Icons/White", [&](const SpriteImage& image) { done.push_back(image.address); });
    library.LoadAsync("Icons/Missing", [&](const SpriteImage& image) {
        EXPECT_TRUE(image.placeholder);
        done.push_back(image.address);
    });
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(library.IsLoaded("Icons/White"));
    engine::MainThread::Get().Drain();
    // The callbacks arrive in the order of the calls, and a missing sprite completes as well, with
    // its placeholder.
    EXPECT_EQ(done, (std::vector<std::string>{"Icons/White", "Icons/Missing"}));
}

TEST_F(SpriteLibraryTest, AsyncLoadOfALibraryThatIsGoneCallsNothing) {
    bool called = false;
    {
        // The inner scope destroys the library while its load is still waiting. The flag lives
        // outside, so a callback that ran anyway would be seen.
        SpriteLibrary library(folder);
        library.LoadAsync("Icons/White", [&](const SpriteImage&) { called = true; });
    }
    engine::MainThread::Get().Drain();
    EXPECT_FALSE(called);
}

TEST_F(SpriteLibraryTest, RendererTintsSpritesAndDrawsPlaceholdersForMissingOnes) {
    auto renderer = Open(256, 128);
    ASSERT_NE(renderer, nullptr);
    ui::DrawCommand tinted = ImageCommand("Icons/White", {0, 0, 128, 128});
    // The tint is multiplied with the sprite. White times (1, 0, 0) is pure red, so the pixel
    // check below needs no tolerance.
    tinted.color = {1, 0, 0, 1};
    ui::DrawCommand missing = tinted;
    missing.sprite = "Icons/Nothing";
    missing.rect = {128, 0, 128, 128};
    missing.color = {1, 1, 1, 1};
    renderer->Draw({tinted, missing});
    EXPECT_EQ(renderer->PixelAt(64, 64), (Pixel{255, 0, 0, 255}));
    const ui::Color c = PlaceholderSprite::TileColor("Icons/Nothing");
    // The missing sprite starts at x = 128, so this is column 64, row 6 of its tile, clear of the
    // initials and the corners.
    const Pixel tile = renderer->PixelAt(128 + 64, 6);
    // One step of tolerance covers the rounding between the float colour and the byte on the
    // screen.
    EXPECT_NEAR(tile.r, c.r * 255, 1);
    EXPECT_NEAR(tile.g, c.g * 255, 1);
    EXPECT_NEAR(tile.b, c.b * 255, 1);
    EXPECT_EQ(renderer->PixelAt(129, 1), (Pixel{0, 0, 0, 255}));  // rounded corner shows the background

    renderer->Draw({tinted, missing});
    // After the same list has been drawn twice the count is still 2: one texture for the PNG and
    // one for the placeholder.
    EXPECT_EQ(renderer->Stats().spriteTexturesCreated, 2u);
}

TEST_F(SpriteLibraryTest, SvgIsDrawnAgainAtTheShownSizeAndCachedByAddressAndSize) {
    SpriteLibrary library(folder);
    const auto sized = library.GetSized("Icons/Shape", 64);
    // The shape is 10 by 20. Drawn 64 high it grows by 64 / 20 = 3.2, which makes it 32 wide.
    EXPECT_EQ(sized->width, 32);
    EXPECT_EQ(sized->height, 64);
    EXPECT_EQ(sized->rgba[1], 255);
    EXPECT_EQ(library.GetSized("Icons/Shape", 64), sized);
    EXPECT_EQ(library.GetSized("Icons/Shape", 20), library.Get("Icons/Shape")) << "its own size";
    EXPECT_NE(library.GetSized("Icons/Shape", 128), sized);
    // Only 64 and 128 were added. The request for 20 matched the shape's own height and returned
    // the image that Get holds.
    EXPECT_EQ(library.SizedCount(), 2u);
    // A PNG has one size only, and a placeholder is the tile.
    EXPECT_EQ(library.GetSized("Icons/White", 64), library.Get("Icons/White"));
    EXPECT_TRUE(library.GetSized("Icons/Missing", 64)->placeholder);
    EXPECT_EQ(library.SizedCount(), 2u);
}

TEST(SpriteSizeStep, RoundsUpToAFewSteps) {
    // The result is the next step at or above the input, held between 16 and 512: 16 stays, 17
    // goes up to 24, 0 is lifted to 16 and 4000 is cut to 512.
    const std::pair<float, int> cases[] = {{0.0f, 16},    {16.0f, 16},   {17.0f, 24},   {40.0f, 48},
                                           {100.0f, 128}, {500.0f, 512}, {4000.0f, 512}};
    for (const auto& [pixels, step] : cases) {
        EXPECT_EQ(SpriteLibrary::SizeStep(pixels), step) << pixels;
    }
}

TEST_F(SpriteLibraryTest, MissingAddressIsLoggedOnceAndListed) {
    SpriteLibrary library(folder);
    engine::Log::Capture capture;
    library.Get("Icons/Nowhere");
    // A request for a size takes another way into the library, but must not log the same address a
    // second time.
    library.GetSized("Icons/Nowhere", 48);
    library.Get("Icons/Nowhere");
    library.Get("Icons/Also Missing");
    library.Get("Icons/White");
    const std::string text = capture.Text();
    const auto first = text.find("Icons/Nowhere");
    ASSERT_NE(first, std::string::npos);
    // Searching on from just past the first hit finds any second mention of the address.
    EXPECT_EQ(text.find("Icons/Nowhere", first + 1), std::string::npos) << text;
    // Sorted by address, although "Nowhere" was asked for first. The good sprite is not listed.
    EXPECT_EQ(library.PlaceholderAddresses(),
              (std::vector<std::string>{"Icons/Also Missing", "Icons/Nowhere"}));
}

TEST_F(SpriteLibraryTest, NineSliceKeepsItsCornersAndStretchesTheMiddle) {
    // 12x12: red 4-pixel corners, green elsewhere.
    std::ofstream(folder / "Icons" / "Panel.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="12" height="12" data-slice="4">)"
        << R"(<rect width="12" height="12" fill="#00ff00"/>)"
        << R"(<rect width="4" height="4" fill="#ff0000"/><rect x="8" width="4" height="4" fill="#ff0000"/>)"
        << R"(<rect y="8" width="4" height="4" fill="#ff0000"/><rect x="8" y="8" width="4" height="4" fill="#ff0000"/>)"
        << "</svg>";
    EXPECT_EQ(SpriteLibrary(folder).Get("Icons/Panel")->slice, 4);
    auto renderer = Open(120, 60);
    ASSERT_NE(renderer, nullptr);
    // The panel covers x 10 to 109 and y 10 to 49. Its corners keep their 4 pixels, so the lower
    // right one spans x 106 to 109 and y 46 to 49.
    renderer->Draw({ImageCommand("Icons/Panel", {10, 10, 100, 40})});
    const Pixel red{255, 0, 0, 255};
    const Pixel green{0, 255, 0, 255};
    EXPECT_EQ(renderer->PixelAt(11, 11), red);
    EXPECT_EQ(renderer->PixelAt(108, 48), red);
    // Plain stretching would scale by 100 / 12 and 40 / 12, making the upper left corner about 33
    // by 13 pixels, and this point would lie inside it.
    EXPECT_EQ(renderer->PixelAt(16, 16), green) << "a stretched corner would still be red here";
    EXPECT_EQ(renderer->PixelAt(60, 11), green);
    EXPECT_EQ(renderer->PixelAt(60, 30), green);
    EXPECT_EQ(renderer->PixelAt(5, 5), (Pixel{0, 0, 0, 255}));
}

// A frame's clear middle is left undrawn, and the screen is the same to the
// last bit as when every pixel of it is blended: over opaque and translucent
// fills, tinted and faded, clipped, partly off the screen.
TEST_F(SpriteLibraryTest, AFrameDrawnWithoutItsClearMiddleLeavesEveryPixelAsDrawingItWhole) {
    // The curve ends 2.5 + 16 = 18.5 pixels in, within the slice of 20, and the straight stroke
    // ends 4 pixels in. The middle cell is therefore fully clear.
    std::ofstream(folder / "Icons" / "Frame.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" data-slice="20">)"
        << R"(<rect x="2.5" y="2.5" width="59" height="59" rx="16" ry="16" fill="none" stroke="#ffffff" stroke-width="3"/>)"
        << "</svg>";
    ui::DrawList list;
    const auto fill = [&](ui::RectF rect, ui::Color color) {
        ui::DrawCommand cmd;
        cmd.rect = rect;
        cmd.color = color;
        list.push_back(cmd);
    };
    fill({0, 0, 200, 160}, {0.1f, 0.2f, 0.3f, 1.0f});
    fill({20, 10, 90, 120}, {0.9f, 0.4f, 0.1f, 1.0f});
    fill({60, 40, 130, 60}, {0.2f, 0.8f, 0.5f, 0.45f});
    list.push_back(ImageCommand("Icons/Frame", {10, 10, 150, 120}));
    list.back().color = {1.0f, 0.8f, 0.3f, 0.7f};
    list.push_back(ImageCommand("Icons/Frame", {120, 90, 120, 100}));  // past the edge
    ui::DrawCommand clip;
    clip.kind = ui::DrawKind::PushClip;
    // The clip spans x 30 to 90, while the frame drawn under it spans x 5 to 175, so it is cut on
    // both sides.
    clip.rect = {30, 30, 60, 200};
    list.push_back(clip);
    list.push_back(ImageCommand("Icons/Frame", {5, 50, 170, 90}));
    list.back().color = {0.3f, 0.6f, 1.0f, 1.0f};
    clip.kind = ui::DrawKind::PopClip;
    list.push_back(clip);

    auto skipping = Open(200, 160);
    RendererOptions whole = Options(200, 160);
    // This is the only difference between the two renderers, so a differing pixel can only come
    // from the skipping.
    whole.skipClearMiddles = false;
    auto drawing = Renderer::OpenOffscreen(whole);
    ASSERT_NE(skipping, nullptr);
    ASSERT_NE(drawing, nullptr);
    skipping->Draw(list);
    drawing->Draw(list);
    // Half the area of the first frame is 9000 pixels. Without this check the comparison would
    // also pass if nothing had been skipped.
    EXPECT_GT(skipping->Stats().clearPixelsSkipped, 150u * 120u / 2);
    EXPECT_EQ(drawing->Stats().clearPixelsSkipped, 0u);
    // Differences are counted and checked once, so a failure reports one number instead of up to
    // 32000 lines.
    int differing = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x) {
            differing += skipping->PixelAt(x, y) == drawing->PixelAt(x, y) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0);
}

// Frames drawn only where they changed are the same to the last bit as frames
// drawn whole: fills moving and fading, a stretched picture of distinct pixels
// at fractional places crossing changed areas, a frame, a text, clips; a list
// of another shape is drawn whole, an unchanged one not at all.
TEST_F(SpriteLibraryTest, FramesDrawnOnlyWhereTheyChangedMatchFramesDrawnWhole) {
    SDL_Surface* pattern = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            // Each pixel gets its own colour, so sampling that is off by a little shows up. The
            // largest values are 216, 240, 255 and 248, which all fit in a byte.
            const SDL_Rect pixel{x, y, 1, 1};
            SDL_FillRect(pattern, &pixel,
                         SDL_MapRGBA(pattern->format, static_cast<Uint8>(x * 36), static_cast<Uint8>(y * 60),
                                     static_cast<Uint8>(255 - x * 30), static_cast<Uint8>(128 + y * 30)));
        }
    }
    ASSERT_EQ(IMG_SavePNG(pattern, (folder / "Icons" / "Pattern.png").c_str()), 0);
    SDL_FreeSurface(pattern);
    std::ofstream(folder / "Icons" / "Frame.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" data-slice="10">)"
        << R"(<rect x="1" y="1" width="30" height="30" rx="8" fill="none" stroke="#ffffff" stroke-width="2"/>)"
        << "</svg>";
    const auto fill = [](ui::RectF rect, ui::Color color) {
        ui::DrawCommand cmd;
        cmd.rect = rect;
        cmd.color = color;
        return cmd;
    };
    const auto clip = [](ui::DrawKind kind, ui::RectF rect) {
        ui::DrawCommand cmd;
        cmd.kind = kind;
        cmd.rect = rect;
        return cmd;
    };
    // Builds the list for step t. Every t except 3 gives the same kinds of command in the same
    // order, with only their values changing, which is what allows a redraw in part.
    const auto frame = [&](int t) {
        const float f = static_cast<float>(t);
        ui::DrawList list;
        list.push_back(fill({0, 0, 200, 160}, {0.1f, 0.2f, 0.3f, 1.0f}));
        list.push_back(fill({5 + 3 * f, 10, 60, 40}, {0.9f, 0.4f, 0.1f, 1.0f}));
        // The fractional steps put the stretched picture at a different place between pixels each
        // time, where a part redrawn with shifted sampling would differ.
        list.push_back(ImageCommand("Icons/Pattern", {20.3f + 7.7f * f, 30.6f + 2.1f * f, 61.3f, 37.7f}));
        list.push_back(clip(ui::DrawKind::PushClip, {15, 15, 150, 120}));
        list.push_back(fill({40, 50, 100, 30}, {0.2f, 0.8f, 0.5f, 0.3f + 0.1f * f}));
        list.push_back(ImageCommand("Icons/Pattern", {90.5f, 70.25f, 80.0f, 50.0f}));
        list.push_back(ImageCommand("Icons/Frame", {30, 40, 120, 70}));
        list.back().color = {1.0f, 0.8f, 0.3f, 0.8f};
        ui::DrawCommand text;
        text.kind = ui::DrawKind::Text;
        text.rect = {20, 100, 160, 30};
        // The text changes with every step of one, but not when step 2 is repeated.
        text.text = t % 2 == 0 ? "Level 12" : "Level 13";
        text.fontSize = 20.0f;
        list.push_back(text);
        list.push_back(clip(ui::DrawKind::PopClip, {}));
        list.push_back(ImageCommand("Icons/Shape", {150, 20, 30, 30 + 4 * f}));
        list.back().fillAmount = 0.5f + 0.1f * f;
        if (t == 3) {
            list.push_back(fill({0, 150, 200, 10}, {1, 1, 1, 0.5f}));  // another shape of list
        }
        return list;
    };
    RendererOptions whole = Options(200, 160);
    // This renderer is the reference: it draws every frame in full.
    whole.drawChangesOnly = false;
    auto drawing = Renderer::OpenOffscreen(whole);
    auto changing = Open(200, 160);
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(changing, nullptr);
    int drawnInPart = 0;
    // Frame 0 has nothing before it, the second 2 repeats its predecessor, and 3 and 4 each follow
    // a list of another shape. That leaves 1, 2, 5 and 6 to be redrawn in part.
    for (const int t : {0, 1, 2, 2, 3, 4, 5, 6}) {
        const ui::DrawList list = frame(t);
        drawing->Draw(list);
        changing->Draw(list);
        // The count is that of the latest Draw, and it is 0 both for a frame drawn whole and for
        // an unchanged one.
        drawnInPart += changing->Stats().areasRedrawn > 0 ? 1 : 0;
        int differing = 0;
        for (int y = 0; y < 160; ++y) {
            for (int x = 0; x < 200; ++x) {
                differing += changing->PixelAt(x, y) == drawing->PixelAt(x, y) ? 0 : 1;
            }
        }
        EXPECT_EQ(differing, 0) << "frame " << t;
        if (t == 3) {
            EXPECT_EQ(changing->Stats().areasRedrawn, 0u) << "another shape is drawn whole";
        }
    }
    EXPECT_EQ(drawnInPart, 4) << "frames 1, 2, 5 and 6 after one of the same shape";
    changing->Draw(frame(6));
    EXPECT_EQ(changing->Stats().areasRedrawn, 0u);
    EXPECT_EQ(changing->Stats().commandsDrawn, 0u) << "nothing changed, nothing drawn";
}

}  // namespace
}  // namespace vr::render
