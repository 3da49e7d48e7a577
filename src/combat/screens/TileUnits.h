#pragma once

namespace vr {

// A tile's places (chests, fountains, the tower's enemy) are authored in tile units around the tile's centre; every
// board draws a unit this many pixels wide.
inline constexpr float kTilePixelsPerUnit = 60.0f;

}  // namespace vr
