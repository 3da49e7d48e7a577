/*
 * Draws a list of rectangles, images and texts through SDL, either into a surface in memory or
 * into a texture that is then fitted into a window. Draw compares the list with the last one and,
 * where it can, repaints just the areas that changed by replaying the list under a clip. Images
 * and texts come from caches of ready textures in Impl, built on first use and copied in later
 * frames. The surface or target texture has to keep its pixels between frames, because a partial
 * redraw paints over the last picture.
 */
#include "platform/render/Renderer.h"

#include "platform/engine/Log.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/render/detail/FontAccess.h"
#include "platform/render/detail/Sdl.h"

#include <SDL_image.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace vr::render {

namespace {

// An entry is stored even when its texture could not be made: the null texture then stands for the
// failure, and the next frame does not build and log it again while the entry stays.
struct CachedTexture {
    detail::TexturePtr texture;  // null for text that draws nothing
    int width = 0;
    int height = 0;
    int slice = 0;  // nine-slice corner of a sprite
    // A baked frame's fully transparent middle, skipped when drawn: blending a
    // pixel of alpha 0 leaves the screen as it is, and a frame layer over a
    // whole panel is otherwise mostly such pixels. Empty when there is none.
    SDL_Rect hole{0, 0, 0, 0};
};

// The largest rectangle of alpha 0 that grows from the middle of an RGBA32
// picture (rows grow while whole), or an empty one when the middle is not clear.
SDL_Rect ClearMiddle(const SDL_Surface& picture, int inset) {
    const auto alpha = [&](int x, int y) {
        return static_cast<const Uint8*>(picture.pixels)[y * picture.pitch + x * 4 + 3];
    };
    const auto clear = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                if (alpha(x, y) != 0) {
                    return false;
                }
            }
        }
        return true;
    };
    int x0 = inset;
    int y0 = inset;
    int x1 = picture.w - inset;
    int y1 = picture.h - inset;
    // The rectangle inside the inset has to be clear throughout and at least 8 pixels each way, or
    // no hole is reported and the picture is copied whole.
    if (x1 - x0 < 8 || y1 - y0 < 8 || !clear(x0, y0, x1, y1)) {
        return SDL_Rect{0, 0, 0, 0};
    }
    // Each pass tries to push every side out by one pixel, testing just the new row or column,
    // until no side can move. A 100x60 picture with a clear inside and a border 4 pixels thick
    // starts, with inset 20, at 20..80 by 20..40 and ends at 4..96 by 4..56, which is the
    // rectangle {4, 4, 92, 52}.
    for (bool grew = true; grew;) {
        grew = false;
        if (x0 > 0 && clear(x0 - 1, y0, x0, y1)) {
            --x0;
            grew = true;
        }
        if (x1 < picture.w && clear(x1, y0, x1 + 1, y1)) {
            ++x1;
            grew = true;
        }
        if (y0 > 0 && clear(x0, y0 - 1, x1, y0)) {
            --y0;
            grew = true;
        }
        if (y1 < picture.h && clear(x0, y1, x1, y1 + 1)) {
            ++y1;
            grew = true;
        }
    }
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// The source rectangles of a nine-slice picture's pieces, row by row.
std::array<SDL_Rect, 9> SlicePieces(int width, int height, int slice) {
    // The corner is held to half of each side so the cuts stay in order: 64x64 with slice 16 cuts
    // at 0, 16, 48 and 64, while slice 40 becomes 32 and leaves middle pieces of width 0, which
    // BakedSlice skips.
    const int s = std::min({slice, width / 2, height / 2});
    const int xs[4] = {0, s, width - s, width};
    const int ys[4] = {0, s, height - s, height};
    std::array<SDL_Rect, 9> pieces{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            pieces[row * 3 + col] = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
        }
    }
    return pieces;
}

// Alpha is left out because text textures are keyed by this value and faded at draw time; a fade
// would otherwise make a new texture at each step. Bytes 255, 128 and 0 pack to ff8000.
std::uint32_t PackRgb(const ui::Color& c) {
    const SDL_Color s = detail::ToSdl(c.r, c.g, c.b, 1.0f);
    return (static_cast<std::uint32_t>(s.r) << 16) | (static_cast<std::uint32_t>(s.g) << 8) | s.b;
}

// Straight-alpha "over" of an ARGB8888 glyph surface onto an ARGB8888 block.
// SDL's blit would darken the edges of glyphs drawn onto a transparent block.
void Composite(const SDL_Surface& src, SDL_Surface& dst, int left, int top) {
    for (int y = 0; y < src.h; ++y) {
        const int dy = top + y;
        if (dy < 0 || dy >= dst.h) {
            continue;
        }
        const auto* srow =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src.pixels) + y * src.pitch);
        auto* drow = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst.pixels) + dy * dst.pitch);
        for (int x = 0; x < src.w; ++x) {
            const int dx = left + x;
            if (dx < 0 || dx >= dst.w) {
                continue;
            }
            const Uint32 s = srow[x];
            const Uint32 sa = s >> 24;
            // Skipping clear pixels also keeps outA above 0, which the division below relies on.
            if (sa == 0) {
                continue;
            }
            const Uint32 d = drow[dx];
            const Uint32 da = d >> 24;
            // Colours are weighted by alpha and divided by the combined alpha, so a half-covered
            // edge keeps its full colour: channel 200 at alpha 128 over a clear pixel gives outA
            // 128 and 200 * 128 / 128 = 200.
            const Uint32 outA = sa + da * (255 - sa) / 255;
            Uint32 out = outA << 24;
            for (int shift = 0; shift <= 16; shift += 8) {
                const Uint32 sc = (s >> shift) & 0xFF;
                const Uint32 dc = (d >> shift) & 0xFF;
                const Uint32 c = (sc * sa + dc * da * (255 - sa) / 255) / outA;
                // outA is cut down to a whole number, so the quotient can pass 255: with both
                // alphas 1 and both channels 255, 509 is divided by 1.
                out |= std::min<Uint32>(c, 255) << shift;
            }
            drow[dx] = out;
        }
    }
}

// x / 255 rounded, exact for every x up to 255 * 255.
inline Uint32 Div255(Uint32 x) {
    // For 128 * 255 = 32640 the sum is 32768, and (32768 + 128) >> 8 gives 128.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Source-over of one colour onto an ARGB8888 surface, as SDL_BLENDMODE_BLEND
// computes it (destination alpha included).
void BlendFill(SDL_Surface& surface, const SDL_Rect& area, SDL_Color c) {
    // The area has to lie inside the surface; FillRect cuts it to the clip first. The source
    // products are the same for the whole area and are worked out once. White at alpha 128 over
    // opaque black gives 32640 / 255 = 128 per channel and alpha 128 + 127 = 255.
    const Uint32 a = c.a;
    const Uint32 keep = 255 - a;
    const Uint32 sr = c.r * a;
    const Uint32 sg = c.g * a;
    const Uint32 sb = c.b * a;
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface.pixels) + y * surface.pitch) + area.x;
        for (int x = 0; x < area.w; ++x) {
            const Uint32 d = row[x];
            const Uint32 da = d >> 24;
            const Uint32 dr = (d >> 16) & 0xFF;
            const Uint32 dg = (d >> 8) & 0xFF;
            const Uint32 db = d & 0xFF;
            const Uint32 outA = a + Div255(da * keep);
            const Uint32 outR = Div255(sr + dr * keep);
            const Uint32 outG = Div255(sg + dg * keep);
            const Uint32 outB = Div255(sb + db * keep);
            row[x] = (outA << 24) | (outR << 16) | (outG << 8) | outB;
        }
    }
}

}  // namespace

// Holds the SDL objects and caches behind Renderer, plus the drawing steps Draw calls. Members are
// destroyed in reverse order, so the renderer goes before the surface or window it draws on. Once
// opened, either surface is set (offscreen) or window and target are, and the methods choose their
// path by that.
struct Renderer::Impl {
    RendererOptions options;
    std::optional<detail::SdlSubsystem> video;
    detail::WindowPtr window;
    detail::SurfacePtr surface;
    detail::RendererPtr renderer;
    detail::TexturePtr target;  // the logical screen, in a window
    std::shared_ptr<FontLibrary> fonts;
    std::shared_ptr<SpriteLibrary> sprites;
    std::unique_ptr<TextMeasurer> measurer;
    LruCache<std::string, CachedTexture> textCache;
    std::unordered_map<std::string, CachedTexture> spriteCache;
    static constexpr std::size_t kSliceCacheCapacity = 512;
    std::unordered_map<std::string, CachedTexture> sliceCache;
    std::vector<SDL_Rect> clips;
    // How many clips at the bottom of the stack PopClip must leave: 1 while an area is redrawn,
    // else 0.
    std::size_t baseClips = 0;
    RenderStats stats;
    // One buffer for the cache keys of sprites, slices and texts, kept to reuse its memory.
    // Whatever runs between building a key and storing the entry must not write to it; BuildText,
    // for one, does not.
    std::string key;

    explicit Impl(const RendererOptions& o) : options(o), textCache(o.textCacheCapacity) {
        // At least 1 pixel each way: LetterboxIn divides by both sizes.
        options.width = std::max(1, options.width);
        options.height = std::max(1, options.height);
        fonts = options.fonts ? options.fonts : std::make_shared<FontLibrary>(options.fontFolder);
        sprites = options.sprites ? options.sprites
                                  : std::make_shared<SpriteLibrary>(options.assetsFolder / "sprites", fonts);
        // Shares the fonts that BuildText lays out and draws with, so text is measured with the
        // same ones.
        measurer = std::make_unique<TextMeasurer>(fonts);
    }

    // Whether anything of r could show: SDL would clip it away anyway, but
    // skipping it saves the software renderer's per-command work.
    bool Visible(float x, float y, float w, float h) const {
        const SDL_Rect area = clips.empty() ? SDL_Rect{0, 0, options.width, options.height} : clips.back();
        // Edges that just touch do not count: a rectangle starting at x 540 on a screen 540 wide
        // shows nothing.
        return x < static_cast<float>(area.x + area.w) && y < static_cast<float>(area.y + area.h) &&
               x + w > static_cast<float>(area.x) && y + h > static_cast<float>(area.y);
    }

    bool ClipIsEmpty() const { return !clips.empty() && (clips.back().w <= 0 || clips.back().h <= 0); }

    // An empty clip is not passed on, so SDL keeps the one before it; Draw therefore skips
    // commands while ClipIsEmpty holds, until a pop brings back a clip with an area.
    void ApplyClip() {
        if (clips.empty()) {
            SDL_RenderSetClipRect(renderer.get(), nullptr);
        } else if (!ClipIsEmpty()) {
            SDL_RenderSetClipRect(renderer.get(), &clips.back());
        }
    }

    void PushClip(const ui::RectF& r) {
        // Both edges are rounded, not the position and the width, so neighbours share an edge: x
        // 10.4 and width 20.4 give 10 to 31, and a neighbour starting at 30.8 starts at 31 too.
        const int x0 = static_cast<int>(std::lround(r.x));
        const int y0 = static_cast<int>(std::lround(r.y));
        const int x1 = static_cast<int>(std::lround(r.x + r.w));
        const int y1 = static_cast<int>(std::lround(r.y + r.h));
        SDL_Rect next{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        // A clip counts only within the one around it, or within the screen when it is the first.
        // Without any overlap an empty clip still goes on the stack, so the matching pop finds its
        // entry.
        const SDL_Rect outer = clips.empty() ? SDL_Rect{0, 0, options.width, options.height} : clips.back();
        SDL_Rect both{0, 0, 0, 0};
        if (!SDL_IntersectRect(&outer, &next, &both)) {
            both = SDL_Rect{0, 0, 0, 0};
        }
        clips.push_back(both);
        ApplyClip();
    }

    void PopClip() {
        // A frame drawn again in part keeps its area's clip under the list's own.
        if (clips.size() > baseClips) {
            clips.pop_back();
        }
        ApplyClip();
    }

    void FillRect(const ui::RectF& r, const ui::Color& color) {
        const SDL_Color c = detail::ToSdl(color.r, color.g, color.b, color.a);
        if (c.a == 0 || !Visible(r.x, r.y, r.w, r.h)) {
            return;
        }
        const SDL_FRect rect{r.x, r.y, r.w, r.h};
        if (c.a == 255) {
            SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer.get(), c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer.get(), &rect);
            return;
        }
        if (surface) {
            // SDL's software blended fill goes pixel by pixel through a
            // generic path; this loop vectorises and is several times faster.
            const SDL_Rect area =
                clips.empty() ? SDL_Rect{0, 0, options.width, options.height} : clips.back();
            // BlendFill writes to memory without regard to SDL's clip, so the rectangle is cut to
            // the current clip here.
            const int x0 = std::max(area.x, static_cast<int>(std::lround(r.x)));
            const int y0 = std::max(area.y, static_cast<int>(std::lround(r.y)));
            const int x1 = std::min(area.x + area.w, static_cast<int>(std::lround(r.x + r.w)));
            const int y1 = std::min(area.y + area.h, static_cast<int>(std::lround(r.y + r.h)));
            if (x0 < x1 && y0 < y1) {
                // SDL may still hold earlier draws in its queue; they have to reach the surface
                // before this fill blends over them.
                SDL_RenderFlush(renderer.get());
                BlendFill(*surface, SDL_Rect{x0, y0, x1 - x0, y1 - y0}, c);
            }
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer.get(), c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer.get(), &rect);
    }

    // Cached by address and drawn size, so an icon shown small and large is
    // sharp at both without drawing it again every frame.
    const CachedTexture& SpriteTexture(const std::string& address, int size) {
        key.assign(address);
        key += '@';
        key += std::to_string(size);
        if (auto it = spriteCache.find(key); it != spriteCache.end()) {
            return it->second;
        }
        const auto image = sprites->GetSized(address, size);
        CachedTexture cached;
        cached.width = image->width;
        cached.height = image->height;
        cached.slice = image->slice;
        cached.texture.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGBA32,
                                               SDL_TEXTUREACCESS_STATIC, image->width, image->height));
        if (cached.texture) {
            SDL_UpdateTexture(cached.texture.get(), nullptr, image->rgba.data(), image->width * 4);
            SDL_SetTextureBlendMode(cached.texture.get(), SDL_BLENDMODE_BLEND);
            ++stats.spriteTexturesCreated;
        } else {
            engine::Log::Warning(
                fmt::format("Sprite \"{}\" could not become a texture: {}", address, SDL_GetError()));
        }
        // References into an unordered_map stay valid when it grows, and nothing is removed from
        // this cache before the destructor, so the caller may hold on to the result while other
        // entries are added.
        return spriteCache.emplace(key, std::move(cached)).first->second;
    }

    // Corners at their own size, edges stretched along one axis, the middle
    // along both; corners shrink together when the rectangle is smaller than two.
    // A nine-slice picture stretched to a rectangle in one colour, drawn once
    // in software and then copied unscaled each frame: scaled, tinted copies
    // are the software renderer's slowest path, and panels cover most of a screen.
    const CachedTexture& BakedSlice(const std::string& address, int width, int height,
                                    const SDL_Color& tint) {
        // The tint is part of the key because it is baked in; alpha is not, since DrawImage sets
        // it on the texture for each draw. A 300x80 box tinted ff8000 gets a key ending in
        // #300x80#ff8000.
        key = fmt::format("{}#{}x{}#{:02x}{:02x}{:02x}", address, width, height, tint.r, tint.g, tint.b);
        if (auto it = sliceCache.find(key); it != sliceCache.end()) {
            return it->second;
        }
        // Clearing frees the textures behind references returned earlier, so a caller must finish
        // with one before asking for the next, as DrawImage does.
        if (sliceCache.size() >= kSliceCacheCapacity) {
            sliceCache.clear();  // a screen holds far fewer; only a resizing panel gets here
        }
        CachedTexture baked;
        baked.width = width;
        baked.height = height;
        const auto image = sprites->Get(address);
        // The surface points into the image's own pixels without copying them; image is declared
        // first and so outlives it.
        detail::SurfacePtr source(
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image->rgba.data()), image->width,
                                               image->height, 32, image->width * 4, SDL_PIXELFORMAT_RGBA32));
        detail::SurfacePtr target(
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
        if (source && target) {
            // With blending off the source's alpha is copied as it is; blended onto the clear
            // target, the colours of soft edges would be darkened.
            SDL_SetSurfaceBlendMode(source.get(), SDL_BLENDMODE_NONE);
            SDL_SetSurfaceColorMod(source.get(), tint.r, tint.g, tint.b);
            const auto pieces = SlicePieces(image->width, image->height, image->slice);
            // The corner is the source's own, held to half of the drawn size: 16 on a width of 300
            // cuts at 0, 16, 284 and 300, while on a width of 20 it shrinks to 10 and the middle
            // column is empty.
            const int corner = std::min({pieces[0].w, width / 2, height / 2});
            const int xs[4] = {0, corner, width - corner, width};
            const int ys[4] = {0, corner, height - corner, height};
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 3; ++col) {
                    SDL_Rect src = pieces[static_cast<std::size_t>(row * 3 + col)];
                    SDL_Rect to{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
                    if (src.w > 0 && src.h > 0 && to.w > 0 && to.h > 0) {
                        SDL_BlitScaled(source.get(), &src, target.get(), &to);
                    }
                }
            }
            baked.texture.reset(SDL_CreateTextureFromSurface(renderer.get(), target.get()));
            // The hole is measured on the stretched picture, as that is what gets copied. Without
            // the lock it stays empty and the picture is drawn whole.
            if (SDL_LockSurface(target.get()) == 0) {
                baked.hole = ClearMiddle(*target, corner);
                SDL_UnlockSurface(target.get());
            }
        }
        if (baked.texture) {
            SDL_SetTextureBlendMode(baked.texture.get(), SDL_BLENDMODE_BLEND);
            ++stats.spriteTexturesCreated;
        } else {
            engine::Log::Warning(fmt::format("Sprite \"{}\" could not be stretched to {}x{}: {}", address,
                                             width, height, SDL_GetError()));
        }
        return sliceCache.emplace(key, std::move(baked)).first->second;
    }

    // The baked picture copied unscaled at (x, y), all but its clear middle:
    // the bands above and below it and the pieces left and right of it.
    void CopyAround(const CachedTexture& baked, int x, int y) {
        const SDL_Rect& h = baked.hole;
        if (h.w <= 0 || h.h <= 0 || !options.skipClearMiddles) {
            const SDL_Rect to{x, y, baked.width, baked.height};
            SDL_RenderCopy(renderer.get(), baked.texture.get(), nullptr, &to);
            return;
        }
        // The four parts do not overlap, so no half-clear pixel is blended twice. For a 100x60
        // picture with the hole {4, 4, 92, 52} they are 100x4 twice and 4x52 twice: 1216 pixels
        // copied instead of 6000.
        const SDL_Rect parts[4] = {
            {0, 0, baked.width, h.y},
            {0, h.y + h.h, baked.width, baked.height - h.y - h.h},
            {0, h.y, h.x, h.h},
            {h.x + h.w, h.y, baked.width - h.x - h.w, h.h},
        };
        for (const SDL_Rect& part : parts) {
            if (part.w > 0 && part.h > 0) {
                const SDL_Rect to{x + part.x, y + part.y, part.w, part.h};
                SDL_RenderCopy(renderer.get(), baked.texture.get(), &part, &to);
            }
        }
        stats.clearPixelsSkipped += static_cast<std::size_t>(h.w) * static_cast<std::size_t>(h.h);
    }

    void DrawImage(const ui::DrawCommand& cmd) {
        const float fill = std::clamp(cmd.fillAmount, 0.0f, 1.0f);
        if (fill <= 0.0f) {
            return;
        }
        const ui::RectF dst{cmd.rect.x, cmd.rect.y, cmd.rect.w * fill, cmd.rect.h};
        if (cmd.sprite.empty()) {
            FillRect(dst, cmd.color);
            return;
        }
        if (!Visible(dst.x, dst.y, dst.w, dst.h)) {
            return;
        }
        // The size comes from the full rectangle, not the filled part, so a bar that fills up
        // keeps using one texture.
        const CachedTexture& sprite =
            SpriteTexture(cmd.sprite, SpriteLibrary::SizeStep(std::max(cmd.rect.w, cmd.rect.h)));
        if (!sprite.texture) {
            return;
        }
        const SDL_Color c = detail::ToSdl(cmd.color.r, cmd.color.g, cmd.color.b, cmd.color.a);
        // A sliced frame is baked for its filled width, so it keeps both its ends; a plain picture
        // is cut on the right instead, below.
        if (sprite.slice > 0) {
            // Whole pixels, so the baked picture is copied without scaling.
            const int x0 = static_cast<int>(std::lround(dst.x));
            const int y0 = static_cast<int>(std::lround(dst.y));
            const int x1 = static_cast<int>(std::lround(dst.x + dst.w));
            const int y1 = static_cast<int>(std::lround(dst.y + dst.h));
            if (x1 <= x0 || y1 <= y0) {
                return;
            }
            const CachedTexture& baked = BakedSlice(cmd.sprite, x1 - x0, y1 - y0, c);
            if (baked.texture) {
                SDL_SetTextureAlphaMod(baked.texture.get(), c.a);
                CopyAround(baked, x0, y0);
            }
            return;
        }
        // The texture is shared by commands with other colours, so tint and alpha are set before
        // the copy.
        SDL_SetTextureColorMod(sprite.texture.get(), c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(sprite.texture.get(), c.a);
        // At least one source column, since a small fill can round to 0: 64 * 0.005 is 0.32.
        const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(sprite.width * fill))),
                           sprite.height};
        const SDL_FRect to{dst.x, dst.y, dst.w, dst.h};
        SDL_RenderCopyF(renderer.get(), sprite.texture.get(), &src, &to);
    }

    CachedTexture BuildText(const ui::DrawCommand& cmd, int wrapWidth, HorizontalAlign align) {
        CachedTexture built;
        TextRun base;
        base.bold = cmd.bold;
        base.size = cmd.fontSize;
        // Opaque here; DrawText applies the command's alpha to the whole texture, so fading text
        // reuses one entry.
        base.color = ui::Color{cmd.color.r, cmd.color.g, cmd.color.b, 1.0f};
        const TextBlock block = TextLayout::Layout(RichText::Parse(cmd.text, cmd.richText, base),
                                                   static_cast<float>(wrapWidth), align, *fonts);
        built.width = static_cast<int>(std::ceil(block.width));
        built.height = static_cast<int>(std::ceil(block.height));
        // The size is kept without a texture when there is nothing to draw or no font, and
        // PlaceText then reports no text.
        if (built.width <= 0 || built.height <= 0 || !fonts->Available()) {
            return built;
        }
        detail::SurfacePtr canvas(
            SDL_CreateRGBSurfaceWithFormat(0, built.width, built.height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!canvas) {
            return built;
        }
        SDL_FillRect(canvas.get(), nullptr, 0);
        // Runs carry their own positions, so one of spaces, or one that fails to render, can be
        // left out without moving the others.
        for (const PlacedRun& placed : block.runs) {
            if (placed.run.text.find_first_not_of(' ') == std::string::npos) {
                continue;
            }
            TTF_Font* font = detail::FontAccess::Font(*fonts, placed.run.size, placed.run.bold);
            if (!font) {
                continue;
            }
            const ui::Color& rc = placed.run.color;
            detail::SurfacePtr glyphs(
                TTF_RenderUTF8_Blended(font, placed.run.text.c_str(), detail::ToSdl(rc.r, rc.g, rc.b, rc.a)));
            if (!glyphs) {
                continue;
            }
            if (glyphs->format->format != SDL_PIXELFORMAT_ARGB8888) {
                glyphs.reset(SDL_ConvertSurfaceFormat(glyphs.get(), SDL_PIXELFORMAT_ARGB8888, 0));
                if (!glyphs) {
                    continue;
                }
            }
            Composite(*glyphs, *canvas, static_cast<int>(std::lround(placed.x)),
                      static_cast<int>(std::lround(placed.y)));
        }
        built.texture.reset(SDL_CreateTextureFromSurface(renderer.get(), canvas.get()));
        if (built.texture) {
            SDL_SetTextureBlendMode(built.texture.get(), SDL_BLENDMODE_BLEND);
            ++stats.textTexturesCreated;
        }
        return built;
    }

    // The text's texture (made when first asked for) and where it is copied to.
    const CachedTexture* PlaceText(const ui::DrawCommand& cmd, SDL_FRect& to, bool drawing = true) {
        // Null means there is nothing to draw, and to is then left as it was. A pointer returned
        // is into the text cache and holds until a later Put evicts the entry or the cache is
        // cleared.
        if (cmd.text.empty() || cmd.color.a <= 0.0f) {
            return nullptr;
        }
        // Truncated as TextMeasurer truncates, so both wrap at the same width.
        const int wrapWidth = cmd.wrap && cmd.rect.w > 0.0f ? static_cast<int>(cmd.rect.w) : 0;
        const HorizontalAlign align = TextLayout::HorizontalOf(cmd.align);
        // The key holds what shapes the texture but neither position nor alpha, so text that moves
        // or fades reuses it. Sizes are rounded first: 15.6 and 16.2 both give 16. The text comes
        // last, so a | within it cannot be mistaken for a separator.
        key = fmt::format("{}|{}|{}|{}|{}|{:06x}|", FontLibrary::PixelSize(cmd.fontSize), cmd.bold,
                          cmd.richText, wrapWidth, static_cast<int>(align), PackRgb(cmd.color));
        key += cmd.text;
        const CachedTexture* text = textCache.Find(key);
        if (text) {
            // ReachOf also places text, but just to measure it; it passes false so that is not
            // counted as a hit.
            stats.textCacheHits += drawing ? 1 : 0;
        } else {
            text = &textCache.Put(key, BuildText(cmd, wrapWidth, align));
        }
        if (!text->texture) {
            return nullptr;
        }
        const float w = static_cast<float>(text->width);
        const float h = static_cast<float>(text->height);
        const float x = align == HorizontalAlign::Left     ? cmd.rect.x
                        : align == HorizontalAlign::Center ? cmd.rect.x + (cmd.rect.w - w) / 2.0f
                                                           : cmd.rect.x + cmd.rect.w - w;
        const int vertical = TextLayout::VerticalOf(cmd.align);
        const float y = vertical == 0   ? cmd.rect.y
                        : vertical == 1 ? cmd.rect.y + (cmd.rect.h - h) / 2.0f
                                        : cmd.rect.y + cmd.rect.h - h;
        // Whole pixels keep the copy sharp: a text 41 wide, centred in a box at x 10 and 100 wide,
        // lands at 39.5 and is moved to 40.
        to = SDL_FRect{std::round(x), std::round(y), w, h};
        return text;
    }

    void DrawText(const ui::DrawCommand& cmd) {
        SDL_FRect to{};
        const CachedTexture* text = PlaceText(cmd, to);
        if (!text) {
            return;
        }
        SDL_SetTextureAlphaMod(text->texture.get(), detail::ToSdl(0, 0, 0, cmd.color.a).a);
        if (!Visible(to.x, to.y, to.w, to.h)) {
            return;
        }
        SDL_RenderCopyF(renderer.get(), text->texture.get(), nullptr, &to);
    }

    // ---- Drawing only what changed ------------------------------------------

    // The screen's pixels a command may touch, before clipping, with a pixel
    // to spare on each side for rounding.
    SDL_Rect ReachOf(const ui::DrawCommand& cmd) {
        ui::RectF r = cmd.rect;
        if (cmd.kind == ui::DrawKind::Image) {
            r.w *= std::clamp(cmd.fillAmount, 0.0f, 1.0f);
        } else if (cmd.kind == ui::DrawKind::Text) {
            // Text is measured by its placed texture, since it can be larger or smaller than the
            // command's rectangle; this builds the texture if the cache lacks it.
            SDL_FRect to{};
            if (!PlaceText(cmd, to, false)) {
                return SDL_Rect{0, 0, 0, 0};
            }
            r = ui::RectF{to.x, to.y, to.w, to.h};
        }
        // A rectangle from 10.5 to 30.5 becomes 9 to 32: rounded outwards, then one pixel more.
        const int x0 = static_cast<int>(std::floor(r.x)) - 1;
        const int y0 = static_cast<int>(std::floor(r.y)) - 1;
        const int x1 = static_cast<int>(std::ceil(r.x + r.w)) + 1;
        const int y1 = static_cast<int>(std::ceil(r.y + r.h)) + 1;
        return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    // Whether a copy stretches its picture: SDL picks the source pixels of a
    // stretched copy from where the clip cuts it, so one may only be redrawn whole.
    static bool Stretches(const ui::DrawCommand& cmd) {
        return cmd.kind == ui::DrawKind::Image && !cmd.sprite.empty();
    }

    static bool SameCommand(const ui::DrawCommand& a, const ui::DrawCommand& b) {
        const auto same = [](const ui::RectF& p, const ui::RectF& q) {
            return p.x == q.x && p.y == q.y && p.w == q.w && p.h == q.h;
        };
        // The comparison is exact, so a float that differs at all counts as a change. A field that
        // affects the picture has to be compared here, or a change to it would leave old pixels on
        // the screen. The strings come last, so cheaper tests can settle the matter first.
        return a.kind == b.kind && same(a.rect, b.rect) && a.color.r == b.color.r && a.color.g == b.color.g &&
               a.color.b == b.color.b && a.color.a == b.color.a && a.fillAmount == b.fillAmount &&
               a.fontSize == b.fontSize && a.bold == b.bold && a.richText == b.richText && a.wrap == b.wrap &&
               a.align == b.align && a.sprite == b.sprite && a.text == b.text;
    }

    static SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
        SDL_Rect both{0, 0, 0, 0};
        return SDL_IntersectRect(&a, &b, &both) ? both : SDL_Rect{0, 0, 0, 0};
    }

    static bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

    static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
        // An empty rectangle adds nothing, so a union can be built up from {0, 0, 0, 0} without
        // being drawn towards the corner of the screen.
        if (Empty(a)) {
            return b;
        }
        if (Empty(b)) {
            return a;
        }
        SDL_Rect both{};
        SDL_UnionRect(&a, &b, &both);
        return both;
    }

    SDL_Rect Screen() const { return SDL_Rect{0, 0, options.width, options.height}; }

    // What the last frame drew: its list, and per command the clip it was
    // drawn in and the pixels it could touch there.
    ui::DrawList lastList;
    std::vector<SDL_Rect> lastClip;
    std::vector<SDL_Rect> lastReach;
    // False until a whole frame has been recorded, so the first Draw cannot be partial.
    bool lastValid = false;

    // The clip each command is drawn in, from the list's clip commands.
    void NoteClipsAndReach(const ui::DrawList& list) {
        // Replays the clip commands without drawing and has to round and nest them as PushClip and
        // PopClip do, or the recorded areas would miss pixels that were drawn. Clip commands and
        // commands under an empty clip keep an empty reach.
        lastClip.assign(list.size(), Screen());
        lastReach.assign(list.size(), SDL_Rect{0, 0, 0, 0});
        std::vector<SDL_Rect> stack;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const ui::DrawCommand& cmd = list[i];
            const SDL_Rect clip = stack.empty() ? Screen() : stack.back();
            lastClip[i] = clip;
            if (cmd.kind == ui::DrawKind::PushClip) {
                const int x0 = static_cast<int>(std::lround(cmd.rect.x));
                const int y0 = static_cast<int>(std::lround(cmd.rect.y));
                const int x1 = static_cast<int>(std::lround(cmd.rect.x + cmd.rect.w));
                const int y1 = static_cast<int>(std::lround(cmd.rect.y + cmd.rect.h));
                stack.push_back(Intersection(clip, SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)}));
            } else if (cmd.kind == ui::DrawKind::PopClip) {
                if (!stack.empty()) {
                    stack.pop_back();
                }
            } else if (!Empty(clip)) {
                lastReach[i] = Intersection(clip, ReachOf(cmd));
            }
        }
    }

    // The areas a frame must draw again: where changed commands were and are,
    // widened until no stretched copy is cut; none when nothing changed. False
    // when the frame must be drawn whole (another shape of list, a clip changed).
    bool ChangedAreas(const ui::DrawList& list, std::vector<SDL_Rect>& areas) {
        areas.clear();
        if (!options.drawChangesOnly || !lastValid || list.size() != lastList.size()) {
            return false;
        }
        // Each area costs a walk through the whole list, so past this number they are joined into
        // one.
        constexpr std::size_t kMostAreas = 8;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (SameCommand(list[i], lastList[i])) {
                continue;
            }
            // Command 0 may be the backdrop that sets the clear colour, and a changed clip would
            // change what the commands after it show; both touch more than their own rectangle. As
            // clip commands are equal past this point, the clips recorded in lastClip still hold.
            if (i == 0 || list[i].kind != lastList[i].kind || list[i].kind == ui::DrawKind::PushClip ||
                list[i].kind == ui::DrawKind::PopClip) {
                // Entries already updated need no undoing, as Draw then records the whole list
                // again.
                return false;
            }
            const SDL_Rect now =
                Empty(lastClip[i]) ? SDL_Rect{0, 0, 0, 0} : Intersection(lastClip[i], ReachOf(list[i]));
            // The old place has to be repainted to remove the command, the new one to show it.
            for (const SDL_Rect& r : {lastReach[i], now}) {
                if (!Empty(r)) {
                    areas.push_back(r);
                }
            }
            lastReach[i] = now;
            lastList[i] = list[i];
        }
        // Overlapping areas become one, and stretched copies they cut are taken in whole.
        for (bool merged = true; merged;) {
            // A join or growth starts another pass, because a larger area can reach further areas
            // or images. It ends because areas only become fewer or larger, and their unions stay
            // inside the screen.
            merged = false;
            for (std::size_t a = 0; a < areas.size() && !merged; ++a) {
                for (std::size_t b = a + 1; b < areas.size(); ++b) {
                    if (SDL_HasIntersection(&areas[a], &areas[b])) {
                        areas[a] = Union(areas[a], areas[b]);
                        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                        merged = true;
                        break;
                    }
                }
            }
            if (areas.size() > kMostAreas) {
                SDL_Rect all{0, 0, 0, 0};
                for (const SDL_Rect& r : areas) {
                    all = Union(all, r);
                }
                areas.assign(1, all);
            }
            for (std::size_t i = 0; i < list.size() && !merged; ++i) {
                if (!Stretches(list[i]) || Empty(lastReach[i])) {
                    continue;
                }
                for (SDL_Rect& area : areas) {
                    if (SDL_HasIntersection(&area, &lastReach[i])) {
                        // An area from 10 to 30 both ways that cuts an icon from 25 to 65 grows to
                        // 10 to 65, and the icon is then drawn in one piece.
                        const SDL_Rect grown = Union(area, lastReach[i]);
                        if (grown.x != area.x || grown.y != area.y || grown.w != area.w || grown.h != area.h) {
                            area = grown;
                            merged = true;
                        }
                    }
                }
            }
        }
        for (SDL_Rect& area : areas) {
            area = Intersection(area, Screen());
        }
        std::erase_if(areas, [](const SDL_Rect& r) { return Empty(r); });
        // True with no areas means there is nothing to repaint; Draw then leaves the picture alone
        // and a window shows its target again.
        return true;
    }

    SDL_Rect Letterbox() const {
        // This is the output size in pixels, which on a high-DPI display can exceed the window
        // size that WindowToScreen uses.
        int ww = 0;
        int wh = 0;
        SDL_GetRendererOutputSize(renderer.get(), &ww, &wh);
        return LetterboxIn(ww, wh);
    }

    SDL_Rect LetterboxIn(int ww, int wh) const {
        // The smaller ratio fits both ways and keeps the shape: 540x960 in an output of 1000x960
        // has scale 1 and sits at x 230 with bars left and right.
        const float scale =
            std::min(static_cast<float>(ww) / options.width, static_cast<float>(wh) / options.height);
        const int w = static_cast<int>(std::lround(options.width * scale));
        const int h = static_cast<int>(std::lround(options.height * scale));
        return SDL_Rect{(ww - w) / 2, (wh - h) / 2, w, h};
    }

    // The last frame as an ARGB8888 surface (a copy in a window).
    detail::SurfacePtr ReadFrame() {
        if (surface) {
            return detail::SurfacePtr(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
        }
        detail::SurfacePtr copy(
            SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888));
        if (!copy) {
            return copy;
        }
        // The frame is read from the target texture, which has the logical size and keeps its
        // pixels after a present; the window's buffer promises neither.
        SDL_SetRenderTarget(renderer.get(), target.get());
        const int rc = SDL_RenderReadPixels(renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, copy->pixels,
                                            copy->pitch);
        SDL_SetRenderTarget(renderer.get(), nullptr);
        if (rc != 0) {
            return nullptr;
        }
        return copy;
    }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() {
    // Textures belong to the renderer and must go before it.
    if (impl_) {
        impl_->textCache.Clear();
        impl_->sliceCache.clear();
        impl_->spriteCache.clear();
        impl_->target.reset();
        impl_->renderer.reset();
    }
}

// Needs no display, as no video subsystem or window is involved. On failure the caller gets null
// and the reason is in the log.
std::unique_ptr<Renderer> Renderer::OpenOffscreen(const RendererOptions& options) {
    auto impl = std::make_unique<Impl>(options);
    impl->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, impl->options.width, impl->options.height, 32,
                                                       SDL_PIXELFORMAT_ARGB8888));
    if (!impl->surface) {
        engine::Log::Error(fmt::format("Offscreen surface {}x{} could not be made: {}", impl->options.width,
                                       impl->options.height, SDL_GetError()));
        return nullptr;
    }
    impl->renderer.reset(SDL_CreateSoftwareRenderer(impl->surface.get()));
    if (!impl->renderer) {
        engine::Log::Error(fmt::format("Software renderer could not start: {}", SDL_GetError()));
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::OpenWindow(const RendererOptions& options) {
    auto impl = std::make_unique<Impl>(options);
    impl->video.emplace(SDL_INIT_VIDEO);
    if (!impl->video->ok()) {
        engine::Log::Error(fmt::format("No display for a window: {}", SDL_GetError()));
        return nullptr;
    }
    // SDL reads this hint when a texture is created, so it has to be set before target and the
    // sprites are made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl->window.reset(SDL_CreateWindow(impl->options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, impl->options.width, impl->options.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!impl->window) {
        engine::Log::Error(fmt::format("Window could not be opened: {}", SDL_GetError()));
        return nullptr;
    }
    const Uint32 vsync = impl->options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1,
                                            SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | vsync));
    // Machines without an accelerated renderer get the software one; it still has to support
    // target textures, as Draw paints into one.
    if (!impl->renderer) {
        impl->renderer.reset(
            SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE));
    }
    if (!impl->renderer) {
        engine::Log::Error(fmt::format("No renderer for the window: {}", SDL_GetError()));
        return nullptr;
    }
    // Drawing goes to this fixed-size texture, so resizing the window changes just the last copy,
    // and the texture keeps the last frame for partial redraws.
    impl->target.reset(SDL_CreateTexture(impl->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_TARGET, impl->options.width,
                                         impl->options.height));
    if (!impl->target) {
        engine::Log::Error(fmt::format("No screen texture for the window: {}", SDL_GetError()));
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::Draw(const ui::DrawList& list) {
    Impl& m = *impl_;
    SDL_Renderer* r = m.renderer.get();
    if (m.target) {
        SDL_SetRenderTarget(r, m.target.get());
    }
    m.clips.clear();
    SDL_RenderSetClipRect(r, nullptr);
    ui::Color background = m.options.clearColor;
    std::size_t first = 0;
    // Screens open with an opaque backdrop; clearing to it saves a fill of the whole screen.
    if (!list.empty() && list[0].kind == ui::DrawKind::Rect && list[0].color.a >= 1.0f &&
        list[0].rect.x <= 0 && list[0].rect.y <= 0 &&
        list[0].rect.x + list[0].rect.w >= static_cast<float>(m.options.width) &&
        list[0].rect.y + list[0].rect.h >= static_cast<float>(m.options.height)) {
        background = list[0].color;
        // The replay starts after the backdrop, as the clear has painted it.
        first = 1;
    }
    const SDL_Color clear = detail::ToSdl(background.r, background.g, background.b, background.a);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    m.stats.commandsDrawn = 0;
    m.stats.clearPixelsSkipped = 0;
    // The screen still holds the last frame: only the areas of what changed are
    // cleared and drawn again, each pixel as a whole frame would draw it.
    std::vector<SDL_Rect> areas;
    const bool partly = m.ChangedAreas(list, areas);
    m.stats.areasRedrawn = partly ? areas.size() : 0;
    m.stats.areaPixelsRedrawn = 0;
    for (const SDL_Rect& area : areas) {
        m.stats.areaPixelsRedrawn += static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h);
    }
    const auto drawAll = [&] {
        for (std::size_t i = first; i < list.size(); ++i) {
            const ui::DrawCommand& cmd = list[i];
            if (cmd.kind == ui::DrawKind::PushClip) {
                m.PushClip(cmd.rect);
                continue;
            }
            if (cmd.kind == ui::DrawKind::PopClip) {
                m.PopClip();
                continue;
            }
            // Clip commands are handled above this test so that pushes and pops stay paired even
            // under an empty clip.
            if (m.ClipIsEmpty()) {
                continue;
            }
            switch (cmd.kind) {
                case ui::DrawKind::Rect:
                    m.FillRect(cmd.rect, cmd.color);
                    break;
                case ui::DrawKind::Image:
                    m.DrawImage(cmd);
                    break;
                case ui::DrawKind::Text:
                    m.DrawText(cmd);
                    break;
                default:
                    break;
            }
            // In a partial redraw a command counts once for each area it is replayed in.
            ++m.stats.commandsDrawn;
        }
    };
    if (partly) {
        for (const SDL_Rect& area : areas) {
            m.clips.assign(1, area);
            m.baseClips = 1;
            m.ApplyClip();
            // Colour and blend mode are set again because drawing the area before may have changed
            // them. A filled rectangle is used as SDL_RenderClear ignores the clip and would wipe
            // the whole frame.
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
            SDL_RenderFillRect(r, &area);
            drawAll();
        }
        m.clips.clear();
        m.baseClips = 0;
    } else {
        SDL_RenderClear(r);
        drawAll();
        if (m.options.drawChangesOnly) {
            m.lastList = list;
            m.NoteClipsAndReach(list);
            m.lastValid = true;
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
    if (m.target) {
        // The window is painted afresh on every call, since its buffer may hold anything after a
        // present: black first for the bars, then the picture scaled into its box.
        SDL_SetRenderTarget(r, nullptr);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        const SDL_Rect box = m.Letterbox();
        SDL_RenderCopy(r, m.target.get(), nullptr, &box);
        SDL_RenderPresent(r);
    }
}

bool Renderer::SaveScreenshot(const std::filesystem::path& file) const {
    // A folder that cannot be made is not reported here; the write that follows then fails and is
    // logged.
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    const detail::SurfacePtr frame = impl_->ReadFrame();
    if (!frame) {
        engine::Log::Error(fmt::format("Screenshot could not read the frame: {}", SDL_GetError()));
        return false;
    }
    if (IMG_SavePNG(frame.get(), file.string().c_str()) != 0) {
        engine::Log::Error(
            fmt::format("Screenshot could not be written to '{}': {}", file.string(), IMG_GetError()));
        return false;
    }
    return true;
}

Pixel Renderer::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= impl_->options.width || y >= impl_->options.height) {
        return Pixel{};
    }
    Uint32 value = 0;
    if (impl_->surface) {
        const SDL_Surface& s = *impl_->surface;
        value = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + y * s.pitch + x * 4);
    } else {
        SDL_Renderer* r = impl_->renderer.get();
        SDL_SetRenderTarget(r, impl_->target.get());
        const SDL_Rect one{x, y, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_ARGB8888, &value, 4);
        SDL_SetRenderTarget(r, nullptr);
    }
    // Each cast keeps the low 8 bits: 0xFF336699 gives red 0x33, green 0x66, blue 0x99 and alpha
    // 0xFF.
    return Pixel{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                 static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24)};
}

void Renderer::WindowToScreen(float& x, float& y) const {
    if (!impl_->window) {
        return;
    }
    int ww = 0;
    int wh = 0;
    SDL_GetWindowSize(impl_->window.get(), &ww, &wh);
    const SDL_Rect box = impl_->LetterboxIn(ww, wh);
    if (box.w <= 0 || box.h <= 0) {
        return;
    }
    // With 540x960 in a window of 1000x960 the box starts at 230, so x 500 becomes 270. A point on
    // a bar is not clamped: x 100 becomes -130.
    x = (x - static_cast<float>(box.x)) * static_cast<float>(impl_->options.width) /
        static_cast<float>(box.w);
    y = (y - static_cast<float>(box.y)) * static_cast<float>(impl_->options.height) /
        static_cast<float>(box.h);
}

int Renderer::Width() const {
    return impl_->options.width;
}
int Renderer::Height() const {
    return impl_->options.height;
}
bool Renderer::IsWindow() const {
    return impl_->window != nullptr;
}
RenderStats Renderer::Stats() const {
    // The caller gets a copy. The counts of commands, areas and skipped pixels are for the last
    // Draw, while those of textures made and cache hits run on from the start.
    return impl_->stats;
}
FontLibrary& Renderer::Fonts() {
    return *impl_->fonts;
}
SpriteLibrary& Renderer::Sprites() {
    return *impl_->sprites;
}
TextMeasurer& Renderer::Measurer() {
    return *impl_->measurer;
}
void Renderer::ClearTextCache() {
    impl_->textCache.Clear();
}

}  // namespace vr::render
