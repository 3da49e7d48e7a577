#include "progression/screens/ScreenParts.h"

#include "app/SettingsWidgets.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr::progression_parts {

engine::Node& Place(engine::Node& parent, const std::string& name, float x, float top, float w, float h) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetSizeDelta({w, h});
    rect.SetAnchoredPosition({x, -top});
    return node;
}

engine::Node& Across(engine::Node& parent, const std::string& name, float top, float h, float inset) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({-2.0f * inset, h});
    rect.SetAnchoredPosition({0.0f, -top});
    return node;
}

ui::Text& Label(engine::Node& node, float size, ui::TextAlign align) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.color = kTextColour;
    text.raycastTarget = false;
    text.minFontSize = 11.0f;
    return text;
}

ui::LocalizedText& TermLabel(engine::Node& node, const std::string& term, float size, ui::TextAlign align) {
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
    settings_widgets::AddImage(node, colour);
    auto& button = node.AddComponent<ui::Button>();
    if (onClick) {
        button.onClick.AddListener(std::move(onClick));
    }
    engine::Node& label = node.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch({6.0f, 2.0f}, {-6.0f, -2.0f});
    TermLabel(label, term, size, ui::TextAlign::MiddleCenter);
    label.GetComponent<ui::Text>()->wrap = false;
    return button;
}

ui::Image& Panel(engine::Node& node, ui::Color colour) {
    auto& image = settings_widgets::AddImage(node, colour);
    image.skin = ui::ImageSkin::Panel;
    return image;
}

void ShowModal(IModalView* modal, SubscreenName screen, GameEventOfIModalViewSubscreenNameBool* onScreen,
               GameEventIModalView* appWide) {
    if (!modal) {
        return;
    }
    if (screen != SubscreenName::NotSet && onScreen) {
        onScreen->Raise(modal, screen, true);
    } else if (appWide) {
        appWide->Raise(modal);
    }
}

}  // namespace vr::progression_parts
