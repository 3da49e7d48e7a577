#pragma once

// Where a page's information button stands: in the page's top right corner
// (top left on the events page), this far in from both edges. What a page
// lays out along its top stops the clearance short of that corner, so that
// no button of the page lies under the information button.

namespace vr::info_button {

inline constexpr float kSize = 40.0f;
inline constexpr float kInset = 6.0f;
// From the page's edge to just past the button: its inset, itself, and a gap as wide again.
inline constexpr float kClearance = kInset + kSize + kInset;

}  // namespace vr::info_button
