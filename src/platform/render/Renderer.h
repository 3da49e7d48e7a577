#pragma once

// Drawing of the UI's draw lists with SDL2, in a window or offscreen.
//
// - Coordinates are screen pixels of the logical screen (540x960 by
//   default); a resized window shows that screen scaled and letterboxed.
// - Every frame starts from a cleared screen; clips nest by intersection.
// - Text and sprite textures are cached: a frame that draws what the last one
//   drew creates no texture (see Stats).
// - Nothing here throws on bad input; missing fonts, sprites or a failed
//   screenshot are logged.

#include "platform/render/FontLibrary.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/DrawList.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace vr::render {

struct RendererOptions {
    int width = 540;
    int height = 960;
    std::string title = "Vaultreach";
    bool vsync = true;
    ui::Color clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    // <assets>/sprites is the sprites folder unless sprites is given.
    std::filesystem::path assetsFolder = "assets";
    // Empty: FontLibrary::DefaultFolder().
    std::filesystem::path fontFolder;
    // Shared with the UI layer when given; made from the folders above otherwise.
    std::shared_ptr<FontLibrary> fonts;
    std::shared_ptr<SpriteLibrary> sprites;
    std::size_t textCacheCapacity = 1024;
    // A nine-slice picture's fully transparent middle is not drawn (it would
    // change no pixel); false draws every pixel, to compare.
    bool skipClearMiddles = true;
    // A frame whose list has the shape of the last one's (same commands and
    // clips, some changed) clears and draws only the areas of the changes,
    // to the same pixels; false draws every frame whole, to compare.
    bool drawChangesOnly = true;
};

struct RenderStats {
    std::size_t textTexturesCreated = 0;
    std::size_t textCacheHits = 0;
    std::size_t spriteTexturesCreated = 0;
    std::size_t commandsDrawn = 0;  // in the last frame
    std::size_t clearPixelsSkipped = 0;  // in the last frame: transparent middles not drawn
    std::size_t areasRedrawn = 0;  // in the last frame, when only changes were drawn; 0 when drawn whole
    std::size_t areaPixelsRedrawn = 0;  // their pixels
};

struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    bool operator==(const Pixel&) const = default;
};

// Draws draw lists into a window or onto an offscreen surface, and keeps the
// last frame for screenshots and pixel reads.
class Renderer {
public:
    // A resizable window titled options.title. Null, with a log line, when no
    // display is available; offscreen rendering still works then.
    static std::unique_ptr<Renderer> OpenWindow(const RendererOptions& options);
    // A software renderer onto a surface; needs no display at all.
    static std::unique_ptr<Renderer> OpenOffscreen(const RendererOptions& options);

    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears, draws the list and, in a window, presents it.
    void Draw(const ui::DrawList& list);

    // The last frame as PNG; false, with a log line, when it cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file) const;
    // A pixel of the last frame; transparent black outside the screen.
    Pixel PixelAt(int x, int y) const;

    // Window pixels to screen pixels (letterbox and scale undone).
    void WindowToScreen(float& x, float& y) const;

    int Width() const;
    int Height() const;
    bool IsWindow() const;
    RenderStats Stats() const;

    FontLibrary& Fonts();
    SpriteLibrary& Sprites();
    TextMeasurer& Measurer();

    // Drops cached text textures (for memory pressure or tests).
    void ClearTextCache();

private:
    struct Impl;
    explicit Renderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vr::render
