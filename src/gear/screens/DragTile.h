#pragma once

// The drag protocol that gear and enchant tiles share: the targets that
// answered the current drag, held by weak handle and forgotten when the next
// drag begins (a target sold or combined since is never touched); the hit
// test at the drop; and the quarter-second slide back to where the drag
// began, in unscaled time so it also ends while the game is paused.

#include "gear/screens/IDropZone.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/Tween.h"
#include "platform/ui/Vec2.h"

#include <cstddef>
#include <vector>

namespace vr {

namespace ui {
class RectTransform;
}

class DragTile {
public:
    static constexpr float kReturnSeconds = 0.25f;

    ui::Ease ease = ui::Ease::Linear;

    // Forgets the zones of any earlier drag and keeps where the tile stands
    // and where the finger holds it.
    void Begin(const ui::RectTransform& tile, ui::Vec2 pointer);
    void Move(ui::RectTransform& tile, ui::Vec2 pointer) const;

    // An announcement: add appends the zone, remove takes its first entry out.
    void OnDropZone(IDropZone* zone, bool add);
    void ClearZones() { zones_.clear(); }
    std::size_t ZoneCount() const { return zones_.size(); }
    // The zones still alive that `own` hits, in the order they answered.
    std::vector<IDropZone*> Hits(ui::RectF own) const;

    void StartReturn(const ui::RectTransform& tile);
    // Moves the tile one frame nearer its start; true on the frame it is home.
    bool StepReturn(ui::RectTransform& tile, float unscaledDelta);
    bool Returning() const { return returning_; }
    ui::Vec2 StartPosition() const { return start_; }

private:
    struct Zone {
        engine::Handle<engine::Component> owner;
        IDropZone* zone = nullptr;
    };
    std::vector<Zone> zones_;
    ui::Vec2 start_{};
    ui::Vec2 from_{};
    ui::Vec2 offsetToTouch_{};
    float t_ = 0.0f;
    bool returning_ = false;
};

}  // namespace vr
