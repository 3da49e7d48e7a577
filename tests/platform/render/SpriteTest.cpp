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
    RendererOptions options;
    options.width = 256;
    options.height = 128;
    options.sprites = std::make_shared<SpriteLibrary>(folder);
    auto renderer = Renderer::OpenOffscreen(options);
    ASSERT_NE(renderer, nullptr);
    ui::DrawCommand tinted;
    tinted.kind = ui::DrawKind::Image;
    tinted.sprite = "Icons/White";
    tinted.rect = {0, 0, 128, 128};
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

}  // namespace
}  // namespace vr::render
