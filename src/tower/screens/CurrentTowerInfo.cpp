/*
 * Draws the footer panel of a climb and builds its nodes. The builder makes the panel while it is
 * inactive, stores handles to its texts and binds the shared data and events before it restores
 * the active state. Showing the panel switches the listeners on and redraws landing, floor and
 * potion count from the shared climb record. Potion events then refresh the count alone; the
 * landing and floor change when OnCombatModeUpdated runs again. A tap goes the other way, out
 * through events that ask for the Tower page.
 */
#include "tower/screens/CurrentTowerInfo.h"

#include "app/PageParts.h"
#include "buffs/records/InstancedPotion.h"
#include "data/catalogue/records/VersionConfig.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>

namespace vr {

namespace pp = page_parts;

void CurrentTowerInfo::Bind(engine::AssetBinder& b) {
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActivePotions", SO_ActivePotions);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_InstancedPotionListUpdated", SE_InstancedPotionListUpdated);
    b.Field("SE_InstancedPotionUpdated", SE_InstancedPotionUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void CurrentTowerInfo::OnEnable() {
    // The table keeps its entries while the panel is hidden, so they are added on the first
    // showing only. Without the check, each later showing would add them again and one potion
    // event would redraw several times.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedPotionListUpdated, [this] { OnInstancedPotionsUpdated(); });
        listeners_.Add(&SE_InstancedPotionUpdated,
                       [this](const std::shared_ptr<InstancedPotion>&) { OnInstancedPotionsUpdated(); });
    }
    listeners_.Enable();
    // Listeners are off while the panel is hidden, so changes made in that time have to be picked
    // up here.
    OnCombatModeUpdated();
}

void CurrentTowerInfo::OnDisable() {
    listeners_.Disable();
}

// Adds up stacks, not potions: two active potions with 3 and 2 stacks give 5. Null entries and
// potions that are not activated add 0, and a missing list gives 0.
std::int64_t CurrentTowerInfo::Stacks() const {
    std::int64_t stacks = 0;
    if (SO_ActivePotions) {
        for (const auto& potion : *SO_ActivePotions->Values()) {
            stacks += potion && potion->Activated ? potion->Activated->Stacks : 0;
        }
    }
    return stacks;
}

void CurrentTowerInfo::OnCombatModeUpdated() {
    // Returning here leaves the old texts in place and skips the potion count as well. The mode is
    // checked besides the record because a climb can still be stored while another mode is being
    // played.
    if (!SO_TowerCombatStatus || !SO_TowerCombatStatus->HasValue() || !SO_CurrentCombatMode ||
        SO_CurrentCombatMode->Value() != CombatMode::Tower) {
        return;
    }
    const auto& encounter = SO_TowerCombatStatus->Value()->currentEncounter;
    if (!encounter) {
        return;
    }
    // Without a version config the panel counts one floor per landing, and the floor is then shown
    // as 1.
    const int perLanding =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->TowerConfig.FloorsPerLanding : 1;
    if (LandingNumParams) {
        // Landing counts from 0, so the bottom landing is shown as 1.
        LandingNumParams->SetParameter("lvl", std::to_string(encounter->Landing + 1));
    }
    // The title's frame fits its text, up to 160 units; a longer title is clipped to the frame.
    float preferred = 0.0f;
    // This has to follow SetParameter, or the frame would be fitted to the previous title. If no
    // size can be measured the frame keeps its width, and its height is kept in either case.
    if (LandingTitleRect && LandingTitleText && LandingTitleText->PreferredSize(ui::Axis::Horizontal, preferred)) {
        LandingTitleRect->SetSizeDelta({std::min(kTitleMaxWidth, preferred), LandingTitleRect->sizeDelta().y});
    }
    if (FloorNumParams) {
        // Encounter floors run on through the whole tower. With 5 floors per landing, floor 7 is
        // shown as 2.
        FloorNumParams->SetParameter("x", std::to_string(TowerFloorInLanding(encounter->Floor, perLanding)));
    }
    OnInstancedPotionsUpdated();
}

void CurrentTowerInfo::OnInstancedPotionsUpdated() {
    if (ActivePotionsText) {
        ActivePotionsText->SetText(std::to_string(Stacks()));
    }
}

// The tap and swipe events go out before the page request. Nothing in the climb is touched.
void CurrentTowerInfo::OnTowerButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    RaiseIf(SE_RequestPlayPageSwipe);
    RaiseIf(SE_RequestSetSubscreenByName, SubscreenName::TowerScreen);
}

engine::Node& BuildCurrentTowerInfo(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& root = parent.AddChild("CurrentTowerInfo");
    const bool wasActive = root.activeSelf();
    // Kept inactive so that OnEnable does not run before the handles are filled and the events
    // bound.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    pp::AddPanel(root, {0.12f, 0.13f, 0.18f, 1.0f});
    auto& info = root.AddComponent<CurrentTowerInfo>();
    // The click holds a handle instead of a reference, and tests it, so a click after the
    // component is gone does nothing.
    root.AddComponent<ui::Button>().onClick.AddListener([self = engine::Handle<CurrentTowerInfo>(info)] {
        if (self) {
            self->OnTowerButtonSelected();
        }
    });
    engine::Node& icon = root.AddChild("Thumbnail");
    auto& iconRect = pp::PlaceTopLeft(icon, 10.0f, 0.0f, 64.0f, 64.0f);
    // Moves the icon from the top left corner to the middle of the left edge. The position is set
    // again afterwards because it is measured from the new anchors and pivot.
    iconRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    iconRect.SetPivot({0.0f, 0.5f});
    iconRect.SetAnchoredPosition({10.0f, 0.0f});
    auto& picture = icon.AddComponent<ui::Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    picture.SetSprite("Sub Menu Tower Icon");
    const auto label = [&root](const char* name, const char* term, float left, float width, float size) {
        engine::Node& node = root.AddChild(name);
        auto& rect = node.AddComponent<ui::RectTransform>();
        // The anchors span the parent's full height, so a height of 0 in the size below means as
        // tall as the panel, while the width stays fixed.
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
        rect.SetPivot({0.0f, 0.5f});
        rect.SetSizeDelta({width, 0.0f});
        rect.SetAnchoredPosition({left, 0.0f});
        ui::LocalizedText& text = pp::AddTermText(node, "Text", term, size, ui::TextAlign::MiddleLeft);
        // The text must not catch the pointer, so that a tap on it reaches the button on the root.
        // The images switch this off for the same reason.
        text.GetNode().GetComponent<ui::Text>()->raycastTarget = false;
        return &text;
    };
    info.LandingNumParams = label("LandingTitle", "TWR/TWR_FooterLanding", 84.0f, 150.0f, 20.0f);
    // The frame to resize sits on the label node, one step above the node that carries the text.
    info.LandingTitleRect = info.LandingNumParams->GetNode().Parent()->GetComponent<ui::RectTransform>();
    info.LandingTitleText = info.LandingNumParams->GetNode().GetComponent<ui::Text>();
    // Without wrapping, the preferred width is that of the whole title on one line, which the
    // fitting in OnCombatModeUpdated relies on.
    info.LandingTitleText->wrap = false;
    // Stands until the first draw. The parameter name must match the one OnCombatModeUpdated sets,
    // and likewise "x" for the floor.
    info.LandingNumParams->SetParameter("lvl", "1");
    info.FloorNumParams = label("FloorText", "TWR/TWR_FooterFloor", 240.0f, 120.0f, 18.0f);
    info.FloorNumParams->SetParameter("x", "1");
    engine::Node& potionIcon = root.AddChild("PotionIcon");
    auto& potionRect = potionIcon.AddComponent<ui::RectTransform>();
    potionRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    potionRect.SetPivot({0.0f, 0.5f});
    potionRect.SetSizeDelta({30.0f, 30.0f});
    potionRect.SetAnchoredPosition({370.0f, 0.0f});
    auto& potionImage = potionIcon.AddComponent<ui::Image>();
    potionImage.preserveAspect = true;
    potionImage.raycastTarget = false;
    potionImage.SetSprite("Sub Menu Potions Icon");
    engine::Node& potions = root.AddChild("ActivePotions");
    auto& potionsRect = potions.AddComponent<ui::RectTransform>();
    potionsRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    potionsRect.SetPivot({0.0f, 0.5f});
    potionsRect.SetSizeDelta({44.0f, 40.0f});
    potionsRect.SetAnchoredPosition({406.0f, 0.0f});
    info.ActivePotionsText = &pp::AddText(potions, "Text", 20.0f, ui::TextAlign::MiddleLeft);
    info.ActivePotionsText->SetText("0");
    pp::BindAs(info, binder);
    // If the node was active before, it comes back on now, with its handles and bindings ready.
    root.SetActive(wasActive);
    return root;
}

}  // namespace vr
