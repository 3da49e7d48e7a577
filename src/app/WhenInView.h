#pragma once

// Holds a page part's rebuild back while no one can see the part. A rebuild
// asked for while the part is out of view (a page beside the one its pager
// shows, a section the strip does not stand at) is owed, and falls due in the
// first late update in which any of the part is on screen, a slide or a swipe
// that passes over it included: after the frame's moves, before that frame is
// laid out and drawn, so no frame shows the part as it was.

#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"

#include <optional>

namespace vr::engine {
class Node;
}
namespace vr::ui {
class RectTransform;
}

namespace vr {

class WhenInView {
public:
    // True when the part is in view, so the rebuild is made now; otherwise
    // the rebuild is owed.
    bool Now(const engine::Node& part);
    // True once for an owed rebuild, when its part has come into view: what
    // the owner's LateUpdate asks.
    bool Due(const engine::Node& part);
    bool Owed() const { return owed_; }

private:
    bool owed_ = false;
    // Where the part stood when it was last found out of view: it comes into
    // view only by moving (its section or its pager slides), so while it
    // stands there it is not looked at again.
    std::optional<ui::RectF> outOfViewAt_;
    // The part's rectangle, found once: an owed part is looked at every frame.
    engine::Handle<ui::RectTransform> rect_;
};

}  // namespace vr
