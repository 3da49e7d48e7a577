/*
 * Offers a sell target for as long as a gear or enchant tile is dragged, and keeps the gold text
 * in step with the active character. The four tile events all end in Offer, which raises the
 * drop-zone event with the zone itself and switches the highlight. A separate balance event leads
 * to UpdateGoldText, which reads the balance from the character because the event carries no
 * value. BuildSellZone creates the nodes, hands them to the component and only then binds its
 * events.
 */
#include "gear/screens/SellForGoldScript.h"

#include "app/PageParts.h"
#include "characters/records/PlayerCharacter.h"
#include "common/VaultreachNumberFormatter.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace pp = page_parts;

void SellForGoldScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("ItemSelectedGameEvent", ItemSelectedGameEvent);
    b.Field("ItemUnselectedGameEvent", ItemUnselectedGameEvent);
    b.Field("EnchantSelectedGameEvent", EnchantSelectedGameEvent);
    b.Field("EnchantUnselectedGameEvent", EnchantUnselectedGameEvent);
    b.Field("DropZoneEvent", DropZoneEvent);
    b.Field("GoldBalanceUpdatedGameEvent", GoldBalanceUpdatedGameEvent);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

// Without a container the component's own node is the target, and without a RectTransform the
// rectangle is empty.
ui::RectF SellForGoldScript::ZoneRect() const {
    const engine::Node* node = DropZoneContainer ? DropZoneContainer.Get() : &GetNode();
    const auto* rt = node->GetComponent<ui::RectTransform>();
    return rt ? rt->WorldRect() : ui::RectF{};
}

// The text is also drawn once here, since balance events raised while the zone was disabled were
// not heard.
void SellForGoldScript::OnEnable() {
    selected_.Listen<&SellForGoldScript::OnTileSelected>(this, ItemSelectedGameEvent);
    unselected_.Listen<&SellForGoldScript::OnTileUnselected>(this, ItemUnselectedGameEvent);
    enchantSelected_.Listen<&SellForGoldScript::OnEnchantSelected>(this, EnchantSelectedGameEvent);
    enchantUnselected_.Listen<&SellForGoldScript::OnEnchantUnselected>(this, EnchantUnselectedGameEvent);
    gold_.Listen<&SellForGoldScript::UpdateGoldText>(this, GoldBalanceUpdatedGameEvent);
    UpdateGoldText();
}

// Mirrors OnEnable pair by pair: a hook added there needs its Stop here, with the same method and
// event.
void SellForGoldScript::OnDisable() {
    gold_.Stop<&SellForGoldScript::UpdateGoldText>(this, GoldBalanceUpdatedGameEvent);
    enchantUnselected_.Stop<&SellForGoldScript::OnEnchantUnselected>(this, EnchantUnselectedGameEvent);
    enchantSelected_.Stop<&SellForGoldScript::OnEnchantSelected>(this, EnchantSelectedGameEvent);
    unselected_.Stop<&SellForGoldScript::OnTileUnselected>(this, ItemUnselectedGameEvent);
    selected_.Stop<&SellForGoldScript::OnTileSelected>(this, ItemSelectedGameEvent);
}

// Each offer made with true needs a later call with false, which withdraws the zone and hides the
// highlight.
void SellForGoldScript::Offer(bool add) {
    if (DropZoneEvent) {
        DropZoneEvent->Raise(this, add);
    }
    pp::Show(GoldHighlight, add);
}

void SellForGoldScript::UpdateGoldText() {
    if (!GoldBalanceText) {
        return;
    }
    // No active character counts as a balance of 0.
    const auto* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    BigInteger gold = pc ? pc->GoldBalance() : BigInteger(0);
    // Only this local copy is raised to 0: a balance of -120 is shown as 0 while the character's
    // record keeps its value.
    if (gold.Sign() < 0) {
        gold = BigInteger(0);
    }
    auto* localized = GoldBalanceText->GetNode().GetComponent<ui::LocalizedText>();
    const std::string shown =
        VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(gold, 7, false);
    // With a localized label only the "gold" parameter changes, so the words of the term stay
    // around the number. A plain label shows the number alone.
    if (localized) {
        localized->SetParameter("gold", shown);
    } else {
        GoldBalanceText->SetText(shown);
    }
}

// Each event is optional, so a missing sound does not stop the page change.
void SellForGoldScript::OnButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (SE_RequestPlayPageSwipe) {
        SE_RequestPlayPageSwipe->Raise();
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::PotionsScreen);
    }
}

SellForGoldScript& BuildSellZone(engine::Node& page, const engine::AssetBinder& binder, const std::string& name,
                                 float top, float height, const std::string& term) {
    constexpr float kButtonWidth = 120.0f;
    constexpr float kGap = 8.0f;
    engine::Node& band = page.AddChild(name);
    pp::PlaceBand(band, top, height);
    auto& sellZone = band.AddComponent<SellForGoldScript>();

    engine::Node& area = band.AddChild("DropArea");
    auto& areaRect = area.AddComponent<ui::RectTransform>();
    // The right inset leaves room for the button and the gap, 120 + 8 = 128. In a band 400 wide
    // the drop area covers 0 to 272 and the button 280 to 400.
    areaRect.Stretch({0.0f, 0.0f}, {-(kButtonWidth + kGap), 0.0f});
    auto& areaImage = area.AddComponent<ui::Image>();
    areaImage.skin = ui::ImageSkin::Plain;
    areaImage.color = {0.38f, 0.29f, 0.1f, 1.0f};
    sellZone.DropZoneContainer = engine::Handle<engine::Node>(&area);
    ui::LocalizedText& label = pp::AddTermText(area, "Label", term, 17.0f);
    auto* text = label.GetNode().GetComponent<ui::Text>();
    text->minFontSize = 10.0f;
    // This text shares its node with the LocalizedText, which is how UpdateGoldText finds the
    // label to fill.
    sellZone.GoldBalanceText = engine::Handle<ui::Text>(text);
    engine::Node& glow = area.AddChild("Highlight");
    glow.AddComponent<ui::RectTransform>().Stretch();
    auto& glowImage = glow.AddComponent<ui::Image>();
    glowImage.color = {1.0f, 0.8f, 0.2f, 0.3f};
    // The glow lies over the whole drop area, so it must not catch pointer input meant for what is
    // beneath it.
    glowImage.raycastTarget = false;
    glow.SetActive(false);
    sellZone.GoldHighlight = engine::Handle<ui::Image>(&glowImage);

    engine::Node& button = band.AddChild("PotionsButton");
    auto& buttonRect = button.AddComponent<ui::RectTransform>();
    // Anchored to the right edge over the full height: the size delta gives the width, and its
    // height of 0 means as tall as the band.
    buttonRect.SetAnchors({1.0f, 0.0f}, {1.0f, 1.0f});
    buttonRect.SetPivot({1.0f, 0.5f});
    buttonRect.SetSizeDelta({kButtonWidth, 0.0f});
    buttonRect.SetAnchoredPosition({0.0f, 0.0f});
    // The click holds a handle rather than a reference, so it does nothing once the zone is gone.
    pp::MakeButton(button, "NAV/NAV_PotionsScreen", 17.0f, [zone = engine::Handle<SellForGoldScript>(sellZone)] {
        if (zone)
            zone->OnButtonSelected();
    });
    // Bound after the handles are set: without them UpdateGoldText returns at once and ZoneRect
    // would take in the whole band, button included.
    pp::BindAs(sellZone, binder);
    return sellZone;
}

// These fields are named differently from the assets they bind to. The first one makes the zone
// raise the same event that the gear tiles know as DropZoneGameEvent.
void AddSellZoneAliases(engine::AssetAliases& aliases) {
    aliases.Add("SellForGoldScript.DropZoneEvent", "DropZoneGameEvent");
    aliases.Add("SellForGoldScript.EnchantSelectedGameEvent", "EnchantItemSelectedGameEvent");
    aliases.Add("SellForGoldScript.EnchantUnselectedGameEvent", "EnchantItemUnselectedGameEvent");
    aliases.Add("SellForGoldScript.GoldBalanceUpdatedGameEvent", "SE_GoldBalanceUpdated");
}

}  // namespace vr
