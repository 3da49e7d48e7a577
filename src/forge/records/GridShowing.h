#pragma once

namespace vr {

// The tab the forge's item grid shows.
enum class GridShowing : int { Inventory = 0, Loadout = 1, Specials = 2 };

}  // namespace vr
