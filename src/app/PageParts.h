#pragma once

// The few building blocks the feature pages and their modals are made of:
// rectangles placed from the parent's top, labels, themed buttons with a
// term caption, and a vertical scrolling column. Every part is named, so a
// test or a script finds it by path.

#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"

#include <functional>
#include <string>
#include <type_traits>

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
}  // namespace ui

namespace page_parts {

// Shows or hides a part that may be gone.
template <class T>
void Show(const engine::Handle<T>& part, bool on) {
    if (!part) {
        return;
    }
    if constexpr (std::is_same_v<T, engine::Node>) {
        part->SetActive(on);
    } else {
        part->GetNode().SetActive(on);
    }
}

// Binds a component's asset fields under its type name, so component-qualified aliases apply.
template <class T>
void BindAs(T& component, const engine::AssetBinder& binder) {
    engine::AssetBinder own = binder.ForComponent(component.TypeName());
    component.Bind(own);
}

inline constexpr ui::Color kLabelColour{0.95f, 0.93f, 0.88f, 1.0f};
inline constexpr ui::Color kCardColour{0.16f, 0.17f, 0.23f, 1.0f};
inline constexpr ui::Color kButtonColour{0.22f, 0.42f, 0.30f, 1.0f};

// A w × h rectangle whose top-left corner is (left, top) from the parent's top-left.
ui::RectTransform& PlaceTopLeft(engine::Node& node, float left, float top, float w, float h);
// A band across the parent, `inset` from each side, its top `top` below the parent's.
ui::RectTransform& PlaceBand(engine::Node& node, float top, float height, float inset = 12.0f);
// A rectangle of the given size, its top edge `top` below the parent's top,
// its centre `x` right of the parent's.
ui::RectTransform& PlaceFromTop(engine::Node& node, float top, float width, float height, float x = 0.0f);

ui::Image& AddPanel(engine::Node& node, ui::Color colour = kCardColour);

// A label stretched over the parent (less a small margin), on one line.
ui::Text& AddText(engine::Node& parent, const std::string& name, float size,
                  ui::TextAlign align = ui::TextAlign::MiddleCenter);
// The same label showing a term.
ui::LocalizedText& AddTermText(engine::Node& parent, const std::string& name, const std::string& term, float size,
                               ui::TextAlign align = ui::TextAlign::MiddleCenter);

// A themed button on `node` (already placed) with a "Label" child showing `term`.
ui::Button& MakeButton(engine::Node& node, const std::string& term, float size, std::function<void()> onTap,
                       ui::Color colour = kButtonColour);

// A masked, vertically scrolling column over the whole of `area`; the rows
// go under the returned "Content" node, laid out top down.
engine::Node& AddScrollColumn(engine::Node& area, float spacing);
// A row of the column, `height` tall.
engine::Node& AddColumnRow(engine::Node& content, const std::string& name, float height);

}  // namespace page_parts

}  // namespace vr

namespace vr::engine {
class Engine;
}

namespace vr::page_parts {

// The term's text in the current language (the key itself when unknown).
std::string Translate(engine::Engine& engine, const std::string& term);

}  // namespace vr::page_parts

namespace vr::page_parts {

// A character's stored name is typed text or default-name term keys: each
// word that is a term shows its translation.
std::string ShownName(engine::Engine& engine, const std::string& name);

}  // namespace vr::page_parts
