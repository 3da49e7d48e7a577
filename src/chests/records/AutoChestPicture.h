#pragma once

namespace vr {

// The picture of the auto-open charges wherever a player meets them: the
// fights' auto-chest panel and the chip of a bundle that sells them.
inline constexpr const char* kAutoChestPicture = "Auto Chest 40x40";

}  // namespace vr
