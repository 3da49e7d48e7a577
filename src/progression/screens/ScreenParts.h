#pragma once

// The few pieces the progression screens and modals are laid out from: a
// rectangle placed from the parent's top-left corner, plain and term labels,
// and a themed button with a term label. Every piece is named, so scripts and
// tests find it by its path.

#include "app/modals/IModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Node.h"
#include "platform/ui/DrawList.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
class Text;
enum class TextAlign;
}  // namespace ui

namespace progression_parts {

inline const ui::Color kTextColour{0.95f, 0.93f, 0.88f, 1.0f};
inline const ui::Color kRowColour{0.17f, 0.19f, 0.26f, 1.0f};
inline const ui::Color kButtonColour{0.32f, 0.42f, 0.68f, 1.0f};
inline const ui::Color kGoldColour{0.96f, 0.78f, 0.25f, 1.0f};

// A child at (x, top) from the parent's top-left corner, w by h.
engine::Node& Place(engine::Node& parent, const std::string& name, float x, float top, float w, float h);
// A child across the parent's width (less `inset` each side), `top` below its top.
engine::Node& Across(engine::Node& parent, const std::string& name, float top, float h, float inset = 20.0f);

ui::Text& Label(engine::Node& node, float size, ui::TextAlign align);
ui::LocalizedText& TermLabel(engine::Node& node, const std::string& term, float size, ui::TextAlign align);

// Empty values for the label's parameters, so a template never shows a placeholder.
ui::LocalizedText& WithParameters(ui::LocalizedText& label, std::initializer_list<const char*> names);

// A themed button on the node with a stretched "Label" child showing the term.
ui::Button& MakeButton(engine::Node& node, const std::string& term, float size, std::function<void()> onClick,
                       ui::Color colour = kButtonColour);

// A panel background on the node.
ui::Image& Panel(engine::Node& node, ui::Color colour = kRowColour);

// Shows a modal: on the named screen's own stack when it is set, else
// through the app-wide manager.
void ShowModal(IModalView* modal, SubscreenName screen, GameEventOfIModalViewSubscreenNameBool* onScreen,
               GameEventIModalView* appWide);

}  // namespace progression_parts

}  // namespace vr
