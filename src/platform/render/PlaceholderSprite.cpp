/*
 * Builds a square RGBA tile from nothing but an address and, if given, the fonts. Make takes the
 * colour from TileColor, which turns StableHash into a hue, draws a soft-edged rounded square, and
 * then blends the letters from Initials over its middle. When the font or a text surface cannot be
 * had, the tile is returned as it stands, without letters.
 */
#include "platform/render/PlaceholderSprite.h"

#include "platform/render/detail/FontAccess.h"
#include "platform/render/detail/Sdl.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vr::render {

std::uint32_t PlaceholderSprite::StableHash(std::string_view address) {
    std::uint32_t hash = 2166136261u;
    for (const char c : address) {
        // The cast matters: plain char is signed on some platforms, and sign extension would give
        // bytes above 127 another hash there. The unsigned product wraps at 32 bits.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return hash;
}

ui::Color PlaceholderSprite::TileColor(std::string_view address) {
    const float hue = static_cast<float>(StableHash(address) % 360u);
    constexpr float saturation = 0.55f;
    constexpr float value = 0.70f;
    // HSV to RGB: c is the spread between the strongest and the weakest channel, x the part of the
    // middle one and m the shared floor. Hue 90 gives h 1.5, c 0.385 and x 0.1925, so case 1
    // yields about 0.51, 0.70 and 0.315.
    const float c = value * saturation;
    const float h = hue / 60.0f;
    const float x = c * (1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(h)) {
        case 0:
            r = c;
            g = x;
            break;
        case 1:
            r = x;
            g = c;
            break;
        case 2:
            g = c;
            b = x;
            break;
        case 3:
            g = x;
            b = c;
            break;
        case 4:
            r = x;
            b = c;
            break;
        default:
            r = c;
            b = x;
            break;
    }
    const float m = value - c;
    auto quantise = [](float v) { return std::round(v * 255.0f) / 255.0f; };
    return ui::Color{quantise(r + m), quantise(g + m), quantise(b + m), 1.0f};
}

std::string PlaceholderSprite::Initials(std::string_view address) {
    const std::size_t slash = address.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? address : address.substr(slash + 1);
    std::string initials;
    char previous = ' ';
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        const bool alnum = std::isalnum(u) != 0;
        // A word starts at the first letter or digit after a separator, at a capital after a small
        // letter, and at a digit after a letter. level2_up gives L2, and HUDIcon gives H since its
        // capitals run together.
        const bool startsWord =
            alnum && (!std::isalnum(static_cast<unsigned char>(previous)) ||
                      (std::isupper(u) && std::islower(static_cast<unsigned char>(previous))) ||
                      (std::isdigit(u) && std::isalpha(static_cast<unsigned char>(previous))));
        if (startsWord && initials.size() < 2) {
            initials += static_cast<char>(std::toupper(u));
        }
        previous = c;
    }
    return initials.empty() ? "?" : initials;
}

SpriteImage PlaceholderSprite::Make(const std::string& address, const FontLibrary* fonts) {
    SpriteImage image;
    image.address = address;
    image.width = kSize;
    image.height = kSize;
    image.placeholder = true;
    image.rgba.assign(static_cast<std::size_t>(kSize * kSize * 4), 0);
    const SDL_Color tile =
        detail::ToSdl(TileColor(address).r, TileColor(address).g, TileColor(address).b, 1.0f);

    // Coverage of each pixel by the rounded square, one pixel of soft edge.
    const float r = static_cast<float>(kCornerRadius);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The nearest point of the inner square whose corners are the centres of the arcs. For
            // pixel (0, 0) the distance is about 33.2, beyond the radius of 24, so coverage is 0;
            // for (0, 64) it is 23.5 and coverage is 1.
            const float cx = std::clamp(px, r, kSize - r);
            const float cy = std::clamp(py, r, kSize - r);
            const float distance = std::hypot(px - cx, py - cy);
            const float coverage = std::clamp(r - distance + 0.5f, 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * kSize + x) * 4)];
            p[0] = tile.r;
            p[1] = tile.g;
            p[2] = tile.b;
            p[3] = static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    }

    TTF_Font* font = fonts ? detail::FontAccess::Font(*fonts, kSize * 0.4f, true) : nullptr;
    if (!font) {
        return image;
    }
    const std::string initials = Initials(address);
    detail::SurfacePtr rendered(
        TTF_RenderUTF8_Blended(font, initials.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!rendered) {
        return image;
    }
    // RGBA32 puts red, green, blue and alpha in that byte order on any machine, as the byte
    // indexing below expects.
    detail::SurfacePtr text(SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!text) {
        return image;
    }
    const int left = (kSize - text->w) / 2;
    const int top = (kSize - text->h) / 2;
    const auto* src = static_cast<const std::uint8_t*>(text->pixels);
    for (int y = 0; y < text->h; ++y) {
        for (int x = 0; x < text->w; ++x) {
            const int dx = left + x;
            const int dy = top + y;
            // Letters wider than the tile give a negative left; what falls outside is cut off.
            if (dx < 0 || dy < 0 || dx >= kSize || dy >= kSize) {
                continue;
            }
            const std::uint8_t* s = src + y * text->pitch + x * 4;
            std::uint8_t* d = &image.rgba[static_cast<std::size_t>((dy * kSize + dx) * 4)];
            const int a = s[3];
            // Alpha is left alone so the tile keeps its shape; adding 127 rounds the division to
            // the nearest value.
            for (int c = 0; c < 3; ++c) {
                d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a) + 127) / 255);
            }
        }
    }
    return image;
}

}  // namespace vr::render
