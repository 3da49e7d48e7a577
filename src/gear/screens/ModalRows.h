#pragma once

// The rows the gear and enchant modals are laid out with: a band across the
// panel at a distance below its top edge, a label, a term label and a button.

#include "app/PageParts.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <utility>

namespace vr::modalrows {

inline engine::Node& Row(engine::Node& panel, const char* name, float top, float height) {
    engine::Node& row = panel.AddChild(name);
    page_parts::PlaceBand(row, top, height, 20.0f);
    return row;
}

inline ui::Text& Label(engine::Node& node, float size) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = ui::TextAlign::MiddleCenter;
    text.color = {0.95f, 0.93f, 0.88f, 1.0f};
    return text;
}

inline ui::LocalizedText& TermLabel(engine::Node& node, const char* term, float size) {
    Label(node, size);
    auto& localized = node.AddComponent<ui::LocalizedText>();
    localized.SetTerm(term);
    return localized;
}

template <class F>
engine::Node& ButtonRow(engine::Node& panel, const char* name, const char* term, float top, F&& onClick,
                        float height = 56.0f, float fontSize = 22.0f) {
    engine::Node& row = Row(panel, name, top, height);
    row.AddComponent<ui::Image>().color = {0.35f, 0.30f, 0.55f, 1.0f};
    row.AddComponent<ui::Button>().onClick.AddListener(std::forward<F>(onClick));
    engine::Node& label = row.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch();
    TermLabel(label, term, fontSize).GetNode().GetComponent<ui::Text>()->raycastTarget = false;
    return row;
}

// Stacks the panel's rows in the order they were made and sizes the panel,
// centred, to them: a hidden row takes no room, so the others close up.
inline void StackRows(engine::Node& panel, float widthShare) {
    auto& rect = *panel.GetComponent<ui::RectTransform>();
    rect.SetAnchors({(1.0f - widthShare) / 2.0f, 0.5f}, {(1.0f + widthShare) / 2.0f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({0.0f, 600.0f});
    auto& stack = panel.AddComponent<ui::VerticalLayoutGroup>();
    stack.padding = {20.0f, 20.0f, 14.0f, 14.0f};
    stack.spacing = 6.0f;
    stack.childForceExpandHeight = false;
    stack.childAlignment = ui::TextAlign::MiddleCenter;
    for (const auto& child : panel.Children()) {
        const auto* childRect = child->GetComponent<ui::RectTransform>();
        auto* element = child->GetComponent<ui::LayoutElement>();
        if (!element) {
            element = &child->AddComponent<ui::LayoutElement>();
        }
        element->preferredHeight = childRect ? childRect->sizeDelta().y : 0.0f;
    }
    panel.AddComponent<ui::ContentSizeFitter>().verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
}

// A modal opened without its record shows only its close button, never a
// text with its parameters unfilled.
inline void ShowOnlyClose(engine::Node& panel) {
    for (const auto& child : panel.Children()) {
        child->SetActive(child->Name() == "CloseButton");
    }
}

}  // namespace vr::modalrows
