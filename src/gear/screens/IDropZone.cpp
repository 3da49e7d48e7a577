/*
 * Tests a dragged tile against a drop zone by intersecting their rectangles.
 */
#include "gear/screens/IDropZone.h"

#include <algorithm>

namespace vr {

namespace {

ui::RectF Normalised(ui::RectF r) {
    // A rectangle at x 10 with width -4 becomes x 6 with width 4, covering the same span.
    if (r.w < 0.0f) {
        r.x += r.w;
        r.w = -r.w;
    }
    if (r.h < 0.0f) {
        r.y += r.h;
        r.h = -r.h;
    }
    return r;
}

}  // namespace

bool DropZoneHit(ui::RectF tile, ui::RectF zone) {
    tile = Normalised(tile);
    zone = Normalised(zone);
    const float w = std::min(tile.x + tile.w, zone.x + zone.w) - std::max(tile.x, zone.x);
    const float h = std::min(tile.y + tile.h, zone.y + zone.h) - std::max(tile.y, zone.y);
    if (w > 0.0f && h > 0.0f) {
        return true;
    }
    // Catches a zone without area: at x 5 with width 0 it overlaps a tile spanning 0 to 10 by 0,
    // yet its centre lies inside.
    return tile.Contains(zone.x + zone.w / 2.0f, zone.y + zone.h / 2.0f);
}

}  // namespace vr
