#pragma once

// The few widget parts questing's templates are made of: a band across the
// parent from its top, a light single-line text, a localized label and a labelled button on a placed
// node, and a tap bound to a component through a weak handle.

#include "platform/engine/Handle.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawList.h"

#include <string>

namespace vr::engine {
class Node;
}

namespace vr::ui {
class LocalizedText;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr::quest_widgets {

// A light single-line text on a new child, w × h at (x, y) from the
// parent's top left, y down; a text too
// long for its box is drawn smaller, down to 60 %.
ui::Text& AddText(engine::Node& parent, const char* name, float x, float y, float w, float h, float size,
                  ui::TextAlign align = ui::TextAlign::MiddleLeft);

// `height` high, `top` below the parent's top, across its width less the margins.
ui::RectTransform& Band(engine::Node& node, float top, float height, float left = 16.0f, float right = 16.0f);

// A light label with the term on the node.
ui::LocalizedText& LabelOn(engine::Node& node, const std::string& term, float size);

struct LabelledButton {
    ui::Button& button;
    ui::LocalizedText& label;
};
// The theme's button on the node, with its label.
LabelledButton ButtonOn(engine::Node& node, const std::string& term, float size = 20.0f);

template <class T, void (T::*Handler)()>
void OnTap(ui::Button& button, T& target) {
    button.onClick.AddListener([handle = engine::Handle<T>(&target)] {
        if (T* live = handle.Get()) {
            (live->*Handler)();
        }
    });
}

}  // namespace vr::quest_widgets
