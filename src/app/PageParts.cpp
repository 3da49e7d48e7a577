/*
 * Builds the common pieces of a page in code: placed rectangles, panels, texts, buttons and
 * scrolling columns. The three placing functions differ only in the anchors and pivot they hand to
 * Place, and they take distances downwards from the parent's top edge. Buttons get their label
 * through AddTermText, which itself builds on AddText. A scrolling list takes two steps:
 * AddScrollColumn returns the content node, and AddColumnRow then adds rows to that node.
 */
#include "app/PageParts.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"

#include <utility>

namespace vr::page_parts {

namespace {

ui::RectTransform& Place(engine::Node& node, ui::Vec2 anchorMin, ui::Vec2 anchorMax, ui::Vec2 pivot, ui::Vec2 size,
                         ui::Vec2 position) {
    auto& rt = node.AddComponent<ui::RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
}

}  // namespace

ui::RectTransform& PlaceTopLeft(engine::Node& node, float left, float top, float w, float h) {
    // Anchored positions grow upwards, so a distance down from the top is negated.
    return Place(node, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {w, h}, {left, -top});
}

ui::RectTransform& PlaceBand(engine::Node& node, float top, float height, float inset) {
    // The anchors span the parent's width, so the size is a difference from it: an inset of 10 in
    // a parent 400 wide gives -20, a band 380 wide with 10 free on both sides.
    return Place(node, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {-2.0f * inset, height}, {0.0f, -top});
}

// Here x moves the centre of the piece away from the parent's middle, so 0 centres it.
ui::RectTransform& PlaceFromTop(engine::Node& node, float top, float width, float height, float x) {
    return Place(node, {0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 1.0f}, {width, height}, {x, -top});
}

ui::Image& AddPanel(engine::Node& node, ui::Color colour) {
    auto& image = node.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Panel;
    image.color = colour;
    return image;
}

ui::Text& AddText(engine::Node& parent, const std::string& name, float size, ui::TextAlign align) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -2.0f});
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    // The lower limit follows the size asked for: 20 may shrink to 12.
    text.minFontSize = size * 0.6f;
    text.alignment = align;
    text.wrap = false;
    text.color = kLabelColour;
    // The label must not catch taps meant for the button it lies on.
    text.raycastTarget = false;
    return text;
}

ui::LocalizedText& AddTermText(engine::Node& parent, const std::string& name, const std::string& term, float size,
                               ui::TextAlign align) {
    ui::Text& text = AddText(parent, name, size, align);
    auto& localized = text.GetNode().AddComponent<ui::LocalizedText>();
    localized.SetTerm(term);
    return localized;
}

ui::Button& MakeButton(engine::Node& node, const std::string& term, float size, std::function<void()> onTap,
                       ui::Color colour) {
    node.AddComponent<ui::Image>().color = colour;
    auto& button = node.AddComponent<ui::Button>();
    // Calling an empty std::function throws, so a button made without an action gets no listener.
    if (onTap) {
        button.onClick.AddListener(std::move(onTap));
    }
    AddTermText(node, "Label", term, size);
    return button;
}

engine::Node& AddScrollColumn(engine::Node& area, float spacing) {
    area.AddComponent<ui::RectMask>();
    auto& scroll = area.AddComponent<ui::ScrollRect>();
    scroll.inertia = false;
    engine::Node& content = area.AddChild("Content");
    auto& rt = content.AddComponent<ui::RectTransform>();
    // Pinned to the top edge at full width, with the pivot on top, so the column grows downwards
    // as rows are added.
    rt.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rt.SetPivot({0.5f, 1.0f});
    rt.SetSizeDelta({0.0f, 0.0f});
    auto& column = content.AddComponent<ui::VerticalLayoutGroup>();
    column.childForceExpandHeight = false;
    column.spacing = spacing;
    // The content takes its height from its rows: three rows of 50 with a spacing of 10 make 170,
    // which is what the scroll area moves over.
    content.AddComponent<ui::ContentSizeFitter>().verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    scroll.content = engine::Handle<ui::RectTransform>(&rt);
    return content;
}

engine::Node& AddColumnRow(engine::Node& content, const std::string& name, float height) {
    engine::Node& row = content.AddChild(name);
    row.AddComponent<ui::RectTransform>();
    // The column doesn't stretch its rows, so a row without a preferred height of its own would
    // have none to offer the layout.
    row.AddComponent<ui::LayoutElement>().preferredHeight = height;
    return row;
}

}  // namespace vr::page_parts

#include "platform/ui/UiSystem.h"

namespace vr::page_parts {

// Without a UI system the term itself is returned, so callers still get something to show.
std::string Translate(engine::Engine& engine, const std::string& term) {
    const auto* system = ui::UiSystem::Of(engine);
    return system ? system->Terms().Translate(term) : term;
}

}  // namespace vr::page_parts

#include <sstream>

namespace vr::page_parts {

// Translates a name word by word and joins the results with single spaces, so longer gaps between
// words shrink to one. A name that is empty or only white space yields no words and comes back
// unchanged.
std::string ShownName(engine::Engine& engine, const std::string& name) {
    std::istringstream words(name);
    std::string word;
    std::string shown;
    while (words >> word) {
        shown += (shown.empty() ? "" : " ") + Translate(engine, word);
    }
    return shown.empty() ? name : shown;
}

}  // namespace vr::page_parts
