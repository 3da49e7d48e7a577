/*
 * Builds text and button nodes under a given parent and positions them by anchors and offsets.
 * Label and AddButton add the RectTransform themselves, so their nodes can go straight to Place,
 * which relies on it.
 */
#include "dungeons/screens/DungeonWidgets.h"

#include "common/LocalizedStringExtensions.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace vr::dungeon_widgets {

ui::LocalizedText& Label(engine::Node& parent, const std::string& name, float size, ui::TextAlign align,
                         ui::Color colour) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>();
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.richText = false;
    text.color = colour;
    // Lets a tap pass through the text to the button it lies on.
    text.raycastTarget = false;
    return node.AddComponent<ui::LocalizedText>();
}

void Place(engine::Node& node, ui::Vec2 min, ui::Vec2 max, ui::Vec2 offMin, ui::Vec2 offMax) {
    // Dereferenced without a test: a node made by hand needs its RectTransform added before this
    // call.
    auto& rect = *node.GetComponent<ui::RectTransform>();
    // Where both anchors of an axis are equal, the offsets set the size: -48 and 48 give 96 units.
    // Where they differ, the offsets act as insets.
    rect.SetAnchors(min, max);
    rect.SetOffsetMin(offMin);
    rect.SetOffsetMax(offMax);
}

ui::Button& AddButton(engine::Node& parent, const std::string& name, const std::string& term, ui::Vec2 min,
                      ui::Vec2 max, ui::Vec2 offMin, ui::Vec2 offMax) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>();
    Place(node, min, max, offMin, offMax);
    node.AddComponent<ui::Image>().color = kButtonColour;
    auto& button = node.AddComponent<ui::Button>();
    ui::LocalizedText& caption = Label(node, "Label", 20.0f, ui::TextAlign::MiddleCenter);
    caption.GetNode().GetComponent<ui::RectTransform>()->Stretch();
    caption.SetTerm(term);
    return button;
}

std::string Translated(const std::string& key) {
    // DungeonSectionWidget passes names already turned into terms, so the conversion here runs on
    // terms as well as on plain keys.
    return key.empty() ? std::string()
                       : localisation::Localization::Global().GetTranslation(
                             LocalizedStringExtensions::ToI2LocalizationTerm(key));
}

}  // namespace vr::dungeon_widgets
