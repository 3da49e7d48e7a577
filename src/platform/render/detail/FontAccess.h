#pragma once

#include "platform/render/FontLibrary.h"

#include <SDL_ttf.h>

namespace vr::render::detail {

// The open SDL_ttf font behind a library, for the module's own drawing code.
struct FontAccess {
    // Null when the fonts are not available.
    static TTF_Font* Font(const FontLibrary& fonts, float size, bool bold);
};

}  // namespace vr::render::detail
