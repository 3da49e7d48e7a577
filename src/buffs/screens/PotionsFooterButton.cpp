/*
 * Builds a footer button and turns a tap on it into a request for a sub-screen. The builder adds
 * the component first, then a button whose callback leads back to it, then the icon, and binds the
 * assets last. A tap raises the navigation request only when its event is bound, but is logged
 * either way.
 */
#include "buffs/screens/PotionsFooterButton.h"

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubscreenName.h"
#include "common/AnalyticsManager.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace vr {

namespace pp = page_parts;

void PotionsFooterButton::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void PotionsFooterButton::OnSectionButtonSelected() {
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(AssociatedSubscreen);
    }
    // The page's object name is the sub-screen's name.
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName,
                               "PotionsFooter_" + std::string(SubscreenNameText(AssociatedSubscreen)));
}

PotionsFooterButton& BuildPotionsFooterButton(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& node = parent.AddChild("PotionsFooterButton");
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& footer = node.AddComponent<PotionsFooterButton>();
    // The tap callback holds a handle and tests it, so a tap after the component is gone does
    // nothing.
    const engine::Handle<PotionsFooterButton> self(footer);
    // The title is chosen once, from the field's default. Changing AssociatedSubscreen later
    // alters the destination and the logged name, but not this label.
    ui::Button& button = pp::MakeButton(node, HeaderTermOf(footer.AssociatedSubscreen), 18.0f, [self] {
        if (self)
            self->OnSectionButtonSelected();
    });
    footer.SectionButton = engine::Handle<ui::Button>(&button);
    // The icon as tall as the button at its left, the name beside it.
    engine::Node& icon = node.AddChild("Icon");
    auto& iconRect = icon.AddComponent<ui::RectTransform>();
    // The anchors span the parent's height, so the height of -8 below is relative: a 44 high
    // button gets a 36 by 36 icon.
    iconRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    iconRect.SetPivot({0.0f, 0.5f});
    iconRect.SetSizeDelta({36.0f, -8.0f});
    iconRect.SetAnchoredPosition({6.0f, 0.0f});
    auto& image = icon.AddComponent<ui::Image>();
    // The icon lies over the button and must not catch its taps.
    image.raycastTarget = false;
    image.preserveAspect = true;
    image.SetSprite("Sub Menu Potions Icon");
    // The icon covers 6 to 42 from the left, so starting at 46 leaves a gap of 4. MakeButton must
    // have created a child named "Label".
    node.Find("Label")->GetComponent<ui::RectTransform>()->Stretch({46.0f, 2.0f}, {-6.0f, -2.0f});
    pp::BindAs(footer, binder);
    return footer;
}

}  // namespace vr
