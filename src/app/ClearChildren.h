#pragma once

namespace vr {

namespace engine {
class Node;
}

// Empties a list that is drawn again from scratch: every child is switched
// off now, so the frame shows only the new rows, and destroyed at the end of
// the frame.
void ClearChildren(engine::Node& node);

}  // namespace vr
