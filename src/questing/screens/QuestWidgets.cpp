/*
 * Small builders for the quest screens' texts and buttons, which add components to a node and
 * return them, so that font limits, colours and pointer settings are the same wherever they are
 * used.
 */
#include "questing/screens/QuestWidgets.h"

#include "app/PageParts.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr::quest_widgets {

namespace {

const ui::Color kLight{0.95f, 0.95f, 0.95f, 1.0f};

}  // namespace

ui::Text& AddText(engine::Node& parent, const char* name, float x, float y, float w, float h, float size,
                  ui::TextAlign align) {
    engine::Node& node = parent.AddChild(name);
    page_parts::PlaceTopLeft(node, x, y, w, h);
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.minFontSize = size * 0.6f;
    text.wrap = false;
    text.alignment = align;
    text.color = kLight;
    text.raycastTarget = false;
    return text;
}

// Spans the parent's width less the two margins: in a 500 wide parent, left 14 and right 6 give a
// width of 480 starting at 14. The top is negated because anchored positions count upwards.
ui::RectTransform& Band(engine::Node& node, float top, float height, float left, float right) {
    auto& rt = node.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0, 1}, {1, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta({-(left + right), height});
    rt.SetAnchoredPosition({left, -top});
    return rt;
}

// Does not place the node, so the caller has to give it a rect, as ButtonOn does.
ui::LocalizedText& LabelOn(engine::Node& node, const std::string& term, float size) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.minFontSize = size * 0.6f;
    text.color = kLight;
    text.raycastTarget = false;
    auto& label = node.AddComponent<ui::LocalizedText>();
    label.SetTerm(term);
    return label;
}

LabelledButton ButtonOn(engine::Node& node, const std::string& term, float size) {
    auto& image = node.AddComponent<ui::Image>();
    image.color = {0.30f, 0.45f, 0.75f, 1.0f};
    auto& button = node.AddComponent<ui::Button>();
    // A button that cannot be pressed shows the UI layer's unavailable look.
    button.targetGraphic = image;
    button.colorTint = true;
    engine::Node& labelNode = node.AddChild("Label");
    // The inset is 6 at the sides and 2 above and below, so a 124 by 34 button leaves 112 by 30
    // for its label.
    labelNode.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -2.0f});
    return {button, LabelOn(labelNode, term, size)};
}

}  // namespace vr::quest_widgets
