#pragma once

#include "platform/purchasing/LocalPurchasingService.h"

namespace vr::engine {
class Engine;
}

namespace vr::purchasing {

// The store's own small dialog for a windowed run: the product's title and
// price with Buy and Cancel, drawn over everything the game shows.
LocalPurchasingService::Ask MakeWindowDialog(engine::Engine& engine);

}  // namespace vr::purchasing
