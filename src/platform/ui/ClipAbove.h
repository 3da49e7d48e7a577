#pragma once

#include "platform/ui/DrawList.h"

#include <functional>
#include <optional>

namespace vr::engine {
class Node;
}

namespace vr::ui {

// What the masks above a node leave of the world for it to show and take
// touches in, or nothing when no mask stands above it. A mask clips what lies
// below it; past a canvas that sorts on its own (a modal layer, a list that
// hangs from its field), a mask clips only across: such a canvas may reach
// over the header and the footer, but it stays in the column of the pages
// that hold it, so a page hidden beside the one shown shows nothing through it.
std::optional<RectF> ClipAbove(const engine::Node& node);

// Each mask above the node, nearest first, with the part of the world it
// leaves by the rule above; the walk stops when `mask` answers false.
void ForEachMaskAbove(const engine::Node& node,
                      const std::function<bool(const engine::Node& mask, const RectF& leaves)>& mask);

// Whether any of the node can be seen: it is active, and its rectangle meets
// the screen and what the masks above it leave. False for a node without a
// rectangle.
bool InView(const engine::Node& node);

}  // namespace vr::ui
