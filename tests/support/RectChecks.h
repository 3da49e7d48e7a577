#pragma once

// Checks on where two drawn rectangles (screen pixels, y down) stand against each other.

#include "platform/ui/DrawList.h"

#include <gtest/gtest.h>

#include <string>

namespace vr::testing {

// `rect` lies wholly inside `area`.
inline void ExpectWithin(const ui::RectF& rect, const ui::RectF& area, const std::string& what) {
    EXPECT_GE(rect.x, area.x) << what;
    EXPECT_GE(rect.y, area.y) << what;
    EXPECT_LE(rect.x + rect.w, area.x + area.w) << what;
    EXPECT_LE(rect.y + rect.h, area.y + area.h) << what;
}

// The two share no pixel.
inline void ExpectApart(const ui::RectF& a, const ui::RectF& b, const std::string& what) {
    const ui::RectF shared = ui::Intersect(a, b);
    EXPECT_TRUE(shared.w <= 0.0f || shared.h <= 0.0f) << what;
}

}  // namespace vr::testing
