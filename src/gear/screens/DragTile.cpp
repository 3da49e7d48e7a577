/*
 * Tracks one tile drag: the grab offset, the drop zones announced during it and the eased way
 * back. Begin must come first, since it records the start that StepReturn heads for. After
 * StartReturn, StepReturn is called per frame until it reports the end.
 */
#include "gear/screens/DragTile.h"

#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

void DragTile::Begin(const ui::RectTransform& tile, ui::Vec2 pointer) {
    zones_.clear();
    returning_ = false;
    start_ = tile.position();
    // Keeps the grabbed point under the pointer: tile at 100, touched at 110, gives -10, which
    // Move adds back.
    offsetToTouch_ = start_ - pointer;
}

void DragTile::Move(ui::RectTransform& tile, ui::Vec2 pointer) const {
    tile.SetPosition(pointer + offsetToTouch_);
}

void DragTile::OnDropZone(IDropZone* zone, bool add) {
    if (!zone) {
        return;
    }
    if (add) {
        zones_.push_back({engine::Handle<engine::Component>(&zone->ZoneComponent()), zone});
        return;
    }
    const auto it =
        std::find_if(zones_.begin(), zones_.end(), [zone](const Zone& z) { return z.zone == zone; });
    if (it != zones_.end()) {
        zones_.erase(it);
    }
}

std::vector<IDropZone*> DragTile::Hits(ui::RectF own) const {
    std::vector<IDropZone*> hits;
    for (const Zone& z : zones_) {
        // The owner handle is tested before the raw pointer is used, so a zone destroyed during
        // the drag is skipped.
        if (z.owner && DropZoneHit(own, z.zone->ZoneRect())) {
            hits.push_back(z.zone);
        }
    }
    return hits;
}

void DragTile::StartReturn(const ui::RectTransform& tile) {
    from_ = tile.position();
    t_ = 0.0f;
    returning_ = true;
}

bool DragTile::StepReturn(ui::RectTransform& tile, float unscaledDelta) {
    if (!returning_) {
        return false;
    }
    t_ = std::min(1.0f, t_ + unscaledDelta / kReturnSeconds);
    const float u = ui::Evaluate(ease, t_);
    tile.SetPosition({ui::Lerp(from_.x, start_.x, u), ui::Lerp(from_.y, start_.y, u)});
    if (t_ < 1.0f) {
        return false;
    }
    // Lands exactly on the start, whatever the easing or rounding gave; true is returned once per
    // return.
    tile.SetPosition(start_);
    returning_ = false;
    return true;
}

}  // namespace vr
