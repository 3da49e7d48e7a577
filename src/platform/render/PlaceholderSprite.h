#pragma once

#include "platform/render/FontLibrary.h"
#include "platform/render/SpriteImage.h"
#include "platform/ui/DrawList.h"

#include <string>
#include <string_view>

namespace vr::render {

// The stand-in drawn for a sprite that has no art: a rounded tile in a colour
// derived from the address (a stable hash, the same on every run and
// machine) with the initials of the address's last segment on it, so every
// screen renders, and different sprites still look different.
class PlaceholderSprite {
public:
    static constexpr int kSize = 128;
    static constexpr int kCornerRadius = 24;

    // FNV-1a over the address's bytes.
    static std::uint32_t StableHash(std::string_view address);
    // Opaque; hue from the hash, saturation and value fixed for contrast with white initials.
    static ui::Color TileColor(std::string_view address);
    // Up to two capitals from the words of the last segment ("Icons/GoldBar" gives "GB"); "?" when none.
    static std::string Initials(std::string_view address);

    // Without fonts the tile has no initials.
    static SpriteImage Make(const std::string& address, const FontLibrary* fonts);
};

}  // namespace vr::render
