#pragma once

#include "platform/ui/AddressLoader.h"
#include "platform/ui/Sprite.h"

namespace vr::ui {

// Sprites by address, loaded asynchronously (the callback runs on a later
// frame). The renderer installs the backend that reads the art or makes a
// placeholder; without one every address loads as a sprite of unknown size,
// so headless screens lay out and tests run without art.
class SpriteRegistry : public AddressLoader<Sprite> {
public:
    SpriteRegistry();
    // The backend used when none is installed.
    static std::optional<Sprite> HeadlessBackend(const std::string& address);
};

}  // namespace vr::ui
