#pragma once

#include <string>

namespace vr::ui {

// A sprite known by its address. Width and height are its native size in
// pixels (0 when unknown); placeholder is set when no art was found and the
// renderer draws a generated tile for the address instead.
struct Sprite {
    std::string address;
    float width = 0.0f;
    float height = 0.0f;
    bool placeholder = false;

    bool Empty() const { return address.empty(); }
    bool operator==(const Sprite&) const = default;
};

}  // namespace vr::ui
