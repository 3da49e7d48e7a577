#pragma once

// The few widgets the settings page and its modals are made of: a column of
// labelled buttons, each named so a script can find and tap it. Every row
// is a button with a localized label; a row's tap runs its handler.

#include "app/PageParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

namespace engine {
class Node;
}

namespace ui {
class Button;
class LocalizedText;
class RectTransform;
}  // namespace ui

struct SettingsRow {
    std::string Name;
    std::string Term;
    std::function<void()> OnTap;
    // Filled with the row's label, for rows whose text has parameters.
    engine::Handle<ui::LocalizedText>* Label = nullptr;
};

namespace settings_widgets {

inline constexpr float kRowHeight = 40.0f;
inline constexpr float kRowGap = 4.0f;
inline const ui::Color kPanelColour{0.1f, 0.11f, 0.15f, 0.97f};
inline const ui::Color kRowColour{0.18f, 0.2f, 0.26f, 1.0f};

ui::RectTransform& AddRect(engine::Node& node);

using page_parts::PlaceFromTop;

ui::Image& AddImage(engine::Node& node, ui::Color colour);

ui::LocalizedText& AddLabel(engine::Node& parent, const std::string& name, const std::string& term,
                            float size);

// One row per entry, from `top` down, `width` wide, centred `x` right of the
// parent's centre; returns the row nodes.
std::vector<engine::Node*> AddRows(engine::Node& parent, const std::vector<SettingsRow>& rows, float top,
                                   float width, float x = 0.0f, float rowHeight = kRowHeight);

// The height the rows take.
float RowsHeight(std::size_t count, float rowHeight = kRowHeight);

template <class T>
void BindAs(T& component, const engine::AssetBinder& binder) {
    engine::AssetBinder own = binder.ForComponent(component.TypeName());
    component.Bind(own);
}

}  // namespace settings_widgets

}  // namespace vr
