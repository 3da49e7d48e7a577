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
    EXPECT_EQ(PlaceholderSprite::StableHash(""), 2166136261u);
    EXPECT_EQ(PlaceholderSprite::StableHash("a"), 0xe40c292cu);
    EXPECT_EQ(PlaceholderSprite::StableHash("foobar"), 0xbf9cf968u);
}

TEST(PlaceholderSprite, InitialsComeFromTheWordsOfTheLastSegment) {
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
    auto at = [&](int x, int y) { return &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)]; };
    const std::uint8_t* edge = at(64, 6);
    EXPECT_EQ(edge[0], static_cast<int>(c.r * 255 + 0.5f));
    EXPECT_EQ(edge[1], static_cast<int>(c.g * 255 + 0.5f));
    EXPECT_EQ(edge[2], static_cast<int>(c.b * 255 + 0.5f));
    EXPECT_EQ(edge[3], 255);
    EXPECT_EQ(at(0, 0)[3], 0);
    EXPECT_EQ(at(127, 127)[3], 0);
    // The initials are drawn in white across the middle.
    bool white = false;
    for (int x = 0; x < image.width; ++x) {
        const std::uint8_t* p = at(x, 64);
        white = white || (p[0] > 240 && p[1] > 240 && p[2] > 240);
    }
    EXPECT_TRUE(white);
}

TEST(PlaceholderSprite, ColourIsStableAndDiffersBetweenAddresses) {
    EXPECT_EQ(PlaceholderSprite::TileColor("Icons/Gold"), PlaceholderSprite::TileColor("Icons/Gold"));
    EXPECT_NE(PlaceholderSprite::TileColor("Icons/Gold"), PlaceholderSprite::TileColor("Icons/Gems"));
    EXPECT_NE(PlaceholderSprite::TileColor("Icons/Gold"), PlaceholderSprite::TileColor("Icons/Gole"));
}

class SpriteLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder / "Icons");
        // A 4x2 white PNG and a 10x20 SVG.
        SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_FillRect(white, nullptr, SDL_MapRGBA(white->format, 255, 255, 255, 255));
        ASSERT_EQ(IMG_SavePNG(white, (folder / "Icons" / "White.png").c_str()), 0);
        SDL_FreeSurface(white);
        std::ofstream(folder / "Icons" / "Shape.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="20"><rect width="10" height="20" fill="#00ff00"/></svg>)";
        std::ofstream(folder / "Icons" / "Broken.png") << "not an image";
        engine::MainThread::Get().Drain();
    }

    // An offscreen renderer of that size over the test's sprites folder.
    std::unique_ptr<Renderer> Open(int width, int height) {
        RendererOptions options;
        options.width = width;
        options.height = height;
        options.sprites = std::make_shared<SpriteLibrary>(folder);
        return Renderer::OpenOffscreen(options);
    }
    static ui::DrawCommand ImageCommand(const std::string& sprite, ui::RectF rect) {
        ui::DrawCommand cmd;
        cmd.kind = ui::DrawKind::Image;
        cmd.sprite = sprite;
        cmd.rect = rect;
        return cmd;
    }

    engine::testing::TempFolder temp;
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
    EXPECT_EQ(svg->rgba[1], 255);
    EXPECT_EQ(svg->rgba[0], 0);
}

TEST_F(SpriteLibraryTest, MissingRefusedAndUnreadableSpritesArePlaceholdersWithALogLine) {
    SpriteLibrary library(folder);
    for (const char* address : {"Icons/Missing", "../sprites/Icons/White", "Icons/Broken"}) {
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
    std::filesystem::remove(folder / "Icons" / "White.png");
    EXPECT_EQ(library.Get("Icons/White"), first);
    EXPECT_EQ(library.LoadCount(), 1u);
}

TEST_F(SpriteLibraryTest, AsyncLoadCompletesFromTheMainThreadQueueNotInsideTheCall) {
    SpriteLibrary library(folder);
    std::vector<std::string> done;
    library.LoadAsync("Icons/White", [&](const SpriteImage& image) { done.push_back(image.address); });
    library.LoadAsync("Icons/Missing", [&](const SpriteImage& image) {
        EXPECT_TRUE(image.placeholder);
        done.push_back(image.address);
    });
    EXPECT_TRUE(done.empty());
    EXPECT_FALSE(library.IsLoaded("Icons/White"));
    engine::MainThread::Get().Drain();
    EXPECT_EQ(done, (std::vector<std::string>{"Icons/White", "Icons/Missing"}));
}

TEST_F(SpriteLibraryTest, AsyncLoadOfALibraryThatIsGoneCallsNothing) {
    bool called = false;
    {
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
    tinted.color = {1, 0, 0, 1};
    ui::DrawCommand missing = tinted;
    missing.sprite = "Icons/Nothing";
    missing.rect = {128, 0, 128, 128};
    missing.color = {1, 1, 1, 1};
    renderer->Draw({tinted, missing});
    EXPECT_EQ(renderer->PixelAt(64, 64), (Pixel{255, 0, 0, 255}));
    const ui::Color c = PlaceholderSprite::TileColor("Icons/Nothing");
    const Pixel tile = renderer->PixelAt(128 + 64, 6);
    EXPECT_NEAR(tile.r, c.r * 255, 1);
    EXPECT_NEAR(tile.g, c.g * 255, 1);
    EXPECT_NEAR(tile.b, c.b * 255, 1);
    EXPECT_EQ(renderer->PixelAt(129, 1), (Pixel{0, 0, 0, 255}));  // rounded corner shows the background

    renderer->Draw({tinted, missing});
    EXPECT_EQ(renderer->Stats().spriteTexturesCreated, 2u);
}

TEST_F(SpriteLibraryTest, SvgIsDrawnAgainAtTheShownSizeAndCachedByAddressAndSize) {
    SpriteLibrary library(folder);
    const auto sized = library.GetSized("Icons/Shape", 64);
    EXPECT_EQ(sized->width, 32);
    EXPECT_EQ(sized->height, 64);
    EXPECT_EQ(sized->rgba[1], 255);
    EXPECT_EQ(library.GetSized("Icons/Shape", 64), sized);
    EXPECT_EQ(library.GetSized("Icons/Shape", 20), library.Get("Icons/Shape")) << "its own size";
    EXPECT_NE(library.GetSized("Icons/Shape", 128), sized);
    EXPECT_EQ(library.SizedCount(), 2u);
    // A PNG has one size only, and a placeholder is the tile.
    EXPECT_EQ(library.GetSized("Icons/White", 64), library.Get("Icons/White"));
    EXPECT_TRUE(library.GetSized("Icons/Missing", 64)->placeholder);
    EXPECT_EQ(library.SizedCount(), 2u);
}

TEST(SpriteSizeStep, RoundsUpToAFewSteps) {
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
    library.GetSized("Icons/Nowhere", 48);
    library.Get("Icons/Nowhere");
    library.Get("Icons/Also Missing");
    library.Get("Icons/White");
    const std::string text = capture.Text();
    const auto first = text.find("Icons/Nowhere");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(text.find("Icons/Nowhere", first + 1), std::string::npos) << text;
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
    renderer->Draw({ImageCommand("Icons/Panel", {10, 10, 100, 40})});
    const Pixel red{255, 0, 0, 255};
    const Pixel green{0, 255, 0, 255};
    EXPECT_EQ(renderer->PixelAt(11, 11), red);
    EXPECT_EQ(renderer->PixelAt(108, 48), red);
    EXPECT_EQ(renderer->PixelAt(16, 16), green) << "a stretched corner would still be red here";
    EXPECT_EQ(renderer->PixelAt(60, 11), green);
    EXPECT_EQ(renderer->PixelAt(60, 30), green);
    EXPECT_EQ(renderer->PixelAt(5, 5), (Pixel{0, 0, 0, 255}));
}

}  // namespace
}  // namespace vr::render
