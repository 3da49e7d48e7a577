/*
 * Builds screen pieces by attaching rectangles, texts, images and buttons to engine nodes and
 * returning references for further tuning. Place and Fill create a child of the given parent,
 * while the Add functions work on the node they receive, so its position is the caller's business.
 * AddButton combines them, putting the image and button on the node and a localised text on a
 * child of its own.
 */
#include "characters/screens/ScreenParts.h"

#include "app/PageParts.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr::parts {

ui::RectTransform& Place(engine::Node& parent, const std::string& name, float x, float y, float w, float h) {
    return page_parts::PlaceTopLeft(parent.AddChild(name), x, y, w, h);
}

ui::RectTransform& Fill(engine::Node& parent, const std::string& name, float inset) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.Stretch({inset, inset}, {-inset, -inset});
    return rect;
}

ui::Text& AddText(engine::Node& node, float size, ui::TextAlign align) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    // The lower size limit follows the requested size: 22 gives 13.2.
    text.minFontSize = size * 0.6f;
    text.alignment = align;
    text.color = kInk;
    text.raycastTarget = false;
    return text;
}

ui::LocalizedText& AddTerm(engine::Node& node, const std::string& term, float size, ui::TextAlign align) {
    AddText(node, size, align);
    auto& label = node.AddComponent<ui::LocalizedText>();
    label.SetTerm(term);
    return label;
}

ui::Image& AddPicture(engine::Node& node, const std::string& address) {
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.raycastTarget = false;
    // Without an address no sprite is set here, and the caller can set one on the returned image.
    if (!address.empty()) {
        image.SetSprite(address);
    }
    return image;
}

ui::Image& AddFrame(engine::Node& node, ui::Color colour) {
    return page_parts::AddPanel(node, colour);
}

LabelledButton AddButton(engine::Node& node, const std::string& term, ui::Color colour, float fontSize) {
    auto& image = node.AddComponent<ui::Image>();
    image.color = colour;
    auto& button = node.AddComponent<ui::Button>();
    button.targetGraphic = image;
    button.colorTint = true;
    engine::Node& labelNode = node.AddChild("Label");
    // The label keeps clear of the button's edges: a 100 by 40 button leaves it 88 by 36.
    labelNode.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -2.0f});
    auto& label = AddTerm(labelNode, term, fontSize);
    return {button, label};
}

}  // namespace vr::parts
