/*
 * Builds the settings page's column of tappable rows out of nodes and UI components. AddRows is
 * the main path: for each entry it makes a node, places it, gives it a background and a button,
 * then hangs a stretched label inside it through AddLabel. RowsHeight uses the same step per row,
 * so a caller can size a panel to match.
 */
#include "app/SettingsWidgets.h"

#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr::settings_widgets {

ui::RectTransform& AddRect(engine::Node& node) {
    return node.AddComponent<ui::RectTransform>();
}

ui::Image& AddImage(engine::Node& node, ui::Color colour) {
    auto& image = node.AddComponent<ui::Image>();
    image.color = colour;
    return image;
}

ui::LocalizedText& AddLabel(engine::Node& parent, const std::string& name, const std::string& term,
                            float size) {
    engine::Node& node = parent.AddChild(name);
    AddRect(node).Stretch();
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    // The label lies over its row, so it must not take the tap meant for the button behind it.
    text.raycastTarget = false;
    auto& label = node.AddComponent<ui::LocalizedText>();
    label.SetTerm(term);
    return label;
}

float RowsHeight(std::size_t count, float rowHeight) {
    // The gap after the last row is counted too: three rows of 40 give 3 * (40 + 4) = 132, which
    // is how far AddRows moves down.
    return static_cast<float>(count) * (rowHeight + kRowGap);
}

namespace {

constexpr float kLabelInset = 12.0f;

}  // namespace

std::vector<engine::Node*> AddRows(engine::Node& parent, const std::vector<SettingsRow>& rows, float top,
                                   float width, float x, float rowHeight) {
    std::vector<engine::Node*> made;
    made.reserve(rows.size());
    float y = top;
    for (const SettingsRow& row : rows) {
        engine::Node& node = parent.AddChild(row.Name);
        PlaceFromTop(node, y, width, rowHeight, x);
        AddImage(node, kRowColour);
        auto& button = node.AddComponent<ui::Button>();
        // A row without a handler still gets its button, but no listener is added.
        if (row.OnTap) {
            button.onClick.AddListener(row.OnTap);
        }
        ui::LocalizedText& label = AddLabel(node, "Label", row.Term, 20.0f);
        // A long value (the data key, a long translation) shrinks rather than
        // spilling out of its row, and stays off the row's rim.
        label.GetNode().GetComponent<ui::RectTransform>()->Stretch({kLabelInset, 0.0f}, {-kLabelInset, 0.0f});
        if (auto* text = label.GetNode().GetComponent<ui::Text>()) {
            text->wrap = false;
            text->minFontSize = 10.0f;
        }
        // A row that cannot be pressed shows it: its label greys out.
        button.targetGraphic = label.GetNode().GetComponent<ui::Text>();
        button.colorTint = true;
        if (row.Label) {
            *row.Label = label;
        }
        made.push_back(&node);
        y += rowHeight + kRowGap;
    }
    return made;
}

}  // namespace vr::settings_widgets
