#pragma once

// The small parts the dungeon page and its modals are built of: plain-text
// labels (texts are data, never markup), anchored placement and a labelled
// button, each named so a script can find it.

#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
}  // namespace ui

namespace dungeon_widgets {

inline const ui::Color kTextColour{0.93f, 0.91f, 0.86f, 1.0f};
inline const ui::Color kDimColour{0.72f, 0.72f, 0.78f, 1.0f};
inline const ui::Color kPanelColour{0.22f, 0.24f, 0.32f, 1.0f};
inline const ui::Color kButtonColour{0.2f, 0.45f, 0.75f, 1.0f};

ui::LocalizedText& Label(engine::Node& parent, const std::string& name, float size, ui::TextAlign align,
                         ui::Color colour = kTextColour);
void Place(engine::Node& node, ui::Vec2 min, ui::Vec2 max, ui::Vec2 offMin, ui::Vec2 offMax);
// A button filling the given anchors less the offsets, its caption a term.
ui::Button& AddButton(engine::Node& parent, const std::string& name, const std::string& term, ui::Vec2 min,
                      ui::Vec2 max, ui::Vec2 offMin = {0.0f, 0.0f}, ui::Vec2 offMax = {0.0f, 0.0f});
// The translated text of a display key, or nothing for an empty key.
std::string Translated(const std::string& key);

}  // namespace dungeon_widgets
}  // namespace vr
