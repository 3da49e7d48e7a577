/*
 * Starts the sprite loader on a backend that accepts every address and reads no art.
 */
#include "platform/ui/SpriteRegistry.h"

namespace vr::ui {

SpriteRegistry::SpriteRegistry() : AddressLoader<Sprite>("sprite") {
    SetBackend(&SpriteRegistry::HeadlessBackend);
}

std::optional<Sprite> SpriteRegistry::HeadlessBackend(const std::string& address) {
    return Sprite{address};
}

}  // namespace vr::ui
