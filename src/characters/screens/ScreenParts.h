#pragma once

// The small building blocks the character screens and modals are made of:
// rectangles placed by their top-left corner inside the parent (y down, as
// on the 540x960 canvas), labels, localised labels, pictures and buttons
// that look pressable only while they are.

#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawList.h"

#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

namespace parts {

inline const ui::Color kInk{0.94f, 0.92f, 0.86f, 1.0f};
inline const ui::Color kDimInk{0.72f, 0.72f, 0.78f, 1.0f};
inline const ui::Color kPanel{0.15f, 0.15f, 0.2f, 1.0f};
inline const ui::Color kRow{0.2f, 0.21f, 0.27f, 1.0f};
inline const ui::Color kButton{0.30f, 0.45f, 0.75f, 1.0f};
inline const ui::Color kGoButton{0.28f, 0.6f, 0.35f, 1.0f};
inline const ui::Color kDangerButton{0.7f, 0.28f, 0.25f, 1.0f};
inline const ui::Color kHighlight{0.95f, 0.75f, 0.25f, 1.0f};

// A rectangle at (x, y) from the parent's top-left corner, w by h.
ui::RectTransform& Place(engine::Node& parent, const std::string& name, float x, float y, float w, float h);
// A rectangle filling the parent, inset by `inset` on every side.
ui::RectTransform& Fill(engine::Node& parent, const std::string& name, float inset = 0.0f);

ui::Text& AddText(engine::Node& node, float size, ui::TextAlign align = ui::TextAlign::MiddleCenter);
// A text on `node` showing `term` in the current language.
ui::LocalizedText& AddTerm(engine::Node& node, const std::string& term, float size,
                           ui::TextAlign align = ui::TextAlign::MiddleCenter);
ui::Image& AddPicture(engine::Node& node, const std::string& address = {});
ui::Image& AddFrame(engine::Node& node, ui::Color colour);

struct LabelledButton {
    ui::Button& button;
    ui::LocalizedText& label;
};
// A themed button with a localised label that dims while it cannot be pressed.
LabelledButton AddButton(engine::Node& node, const std::string& term, ui::Color colour = kButton,
                         float fontSize = 22.0f);

template <class T, class F>
void OnTap(ui::Button& button, T& target, F handler) {
    button.onClick.AddListener([live = engine::Handle<T>(&target), handler] {
        if (T* t = live.Get()) {
            handler(*t);
        }
    });
}

}  // namespace parts
}  // namespace vr
