/*
 * Builds screen pieces in two steps: one call creates a named child node and sets its rectangle,
 * and another puts text, a button or a panel on the node it is given. Rectangles, buttons and
 * panels are delegated to page_parts, while labels are styled here. ShowModal stands apart from
 * layout and only chooses which event carries a modal.
 */
#include "progression/screens/ScreenParts.h"

#include "app/PageParts.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr::progression_parts {

namespace {
constexpr float kMinFontSize = 11.0f;
}  // namespace

engine::Node& Place(engine::Node& parent, const std::string& name, float x, float top, float w, float h) {
    engine::Node& node = parent.AddChild(name);
    page_parts::PlaceTopLeft(node, x, top, w, h);
    return node;
}

engine::Node& Across(engine::Node& parent, const std::string& name, float top, float h, float inset) {
    engine::Node& node = parent.AddChild(name);
    page_parts::PlaceBand(node, top, h, inset);
    return node;
}

ui::Text& Label(engine::Node& node, float size, ui::TextAlign align) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.color = kTextColour;
    // Keeps the text out of hit testing, so a tap on it can reach what lies beneath.
    text.raycastTarget = false;
    text.minFontSize = kMinFontSize;
    return text;
}

ui::LocalizedText& TermLabel(engine::Node& node, const std::string& term, float size, ui::TextAlign align) {
    // The returned Text is dropped here; a caller that needs it can get it from the node.
    Label(node, size, align);
    auto& localized = node.AddComponent<ui::LocalizedText>();
    localized.SetTerm(term);
    return localized;
}

ui::LocalizedText& WithParameters(ui::LocalizedText& label, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        label.SetParameter(name, "");
    }
    return label;
}

ui::Button& MakeButton(engine::Node& node, const std::string& term, float size, std::function<void()> onClick,
                       ui::Color colour) {
    auto& button = page_parts::MakeButton(node, term, size, std::move(onClick), colour);
    // These captions shrink as far as the progression labels do.
    if (engine::Node* label = node.Find("Label")) {
        // A button without a "Label" child is left alone, but a child of that name must carry a
        // ui::Text.
        label->GetComponent<ui::Text>()->minFontSize = kMinFontSize;
    }
    return button;
}

ui::Image& Panel(engine::Node& node, ui::Color colour) {
    return page_parts::AddPanel(node, colour);
}

void ShowModal(IModalView* modal, SubscreenName screen, GameEventOfIModalViewSubscreenNameBool* onScreen,
               GameEventIModalView* appWide) {
    if (!modal) {
        return;
    }
    // A named screen without its event falls back to appWide; with neither event, nothing is
    // raised.
    if (screen != SubscreenName::NotSet && onScreen) {
        onScreen->Raise(modal, screen, true);
    } else if (appWide) {
        appWide->Raise(modal);
    }
}

}  // namespace vr::progression_parts
