/*
 * Assembles in code the node trees of two health displays, the card of a party member and the bar
 * of an enemy. Small helpers create a placed label, picture, gauge or icon with number, and the
 * builders store the results in the component's handles. Sizes and positions are fixed numbers
 * measured from the top left of the parent. Each builder sets sprites and colours first and calls
 * Bind near the end, so the component is fully wired before it receives its bound fields. What the
 * displays show later is up to the components themselves.
 */
#include "combat/screens/CombatGaugeTemplates.h"

#include "app/PageParts.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {
namespace {

constexpr ui::Color kTrack{0.08f, 0.08f, 0.1f, 0.9f};
constexpr ui::Color kCardBody{0.16f, 0.15f, 0.2f, 0.95f};

using page_parts::PlaceTopLeft;

// The text stays on one line and has a lower size limit of 60 percent, so a label of size 26 has a
// minimum of 15.6.
ui::Text& Label(engine::Node& parent, const char* name, float x, float y, float w, float h, float size,
                ui::TextAlign align = ui::TextAlign::MiddleCenter) {
    engine::Node& node = parent.AddChild(name);
    PlaceTopLeft(node, x, y, w, h);
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.minFontSize = size * 0.6f;
    text.wrap = false;
    text.alignment = align;
    return text;
}

// An empty address leaves the image without a sprite, for pictures that are chosen later, such as
// the avatar. Pictures do not take pointer hits, so they cannot block what lies beneath.
ui::Image& Picture(engine::Node& parent, const char* name, float x, float y, float w, float h,
                   const std::string& address) {
    engine::Node& node = parent.AddChild(name);
    PlaceTopLeft(node, x, y, w, h);
    auto& image = node.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.preserveAspect = true;
    image.raycastTarget = false;
    if (!address.empty()) {
        image.SetSprite(address);
    }
    return image;
}

// A track with a bar inside it that shrinks from the right.
void Gauge(engine::Node& parent, const char* holderName, const char* barName, float x, float y, float w,
           float h, engine::Handle<ui::RectTransform>& holder, engine::Handle<ui::Image>& bar) {
    engine::Node& track = parent.AddChild(holderName);
    // Holder and bar are handed back through the reference parameters, so the caller can use both
    // handles as soon as Gauge returns.
    holder = &PlaceTopLeft(track, x, y, w, h);
    auto& trackImage = track.AddComponent<ui::Image>();
    trackImage.skin = ui::ImageSkin::Plain;
    trackImage.color = kTrack;
    trackImage.raycastTarget = false;
    engine::Node& fill = track.AddChild(barName);
    auto& rt = fill.AddComponent<ui::RectTransform>();
    // The bar is fixed to the track's left edge and stretched over its height, with the pivot on
    // the left too. Reducing its width therefore moves the right end alone. The height in
    // SetSizeDelta is 0 because the anchors already supply it.
    rt.SetAnchors({0, 0}, {0, 1});
    rt.SetPivot({0, 0.5f});
    rt.SetSizeDelta({w, 0});
    rt.SetAnchoredPosition({0, 0});
    auto& image = fill.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.raycastTarget = false;
    bar = &image;
}

// An icon followed by its number.
ui::Text& Factor(engine::Node& parent, const char* name, const char* icon, float x, float y, float w) {
    Picture(parent, (std::string(name) + " Icon").c_str(), x, y, 18, 18, icon);
    // The number starts 20 to the right of the icon's left edge, and both fit within w. It is 22
    // high against the icon's 18 and begins 2 higher, so their middles line up: for y = 136 both
    // are at 145.
    return Label(parent, name, x + 20, y - 2, w - 20, 22, 16, ui::TextAlign::MiddleLeft);
}

}  // namespace

PartyMemberHPGauge& BuildPartyMemberHPGauge(engine::Node& parent, engine::AssetBinder& binder,
                                            const char* name) {
    engine::Node& root = parent.AddChild(name);
    PlaceTopLeft(root, 0, 0, 104, 176);
    auto& body = root.AddComponent<ui::Image>();
    body.skin = ui::ImageSkin::Panel;
    body.color = kCardBody;
    body.raycastTarget = false;
    auto& card = root.AddComponent<PartyMemberHPGauge>();

    engine::Node& empty = root.AddChild("EmptyCharacterContainer");
    // The empty and the filled view cover the same 104 by 176 area, so just one of them should be
    // active at a time.
    card.EmptyCharacterContainer = &PlaceTopLeft(empty, 0, 0, 104, 176);
    Picture(empty, "EmptySlot", 28, 56, 48, 48, "Locked Icon").color = {1, 1, 1, 0.35f};

    engine::Node& filled = root.AddChild("CharacterContainer");
    card.CharacterContainer = &PlaceTopLeft(filled, 0, 0, 104, 176);
    card.CharacterAvatar = &Picture(filled, "CharacterAvatar", 20, 6, 64, 64, "");
    card.HightlightImage = &Picture(filled, "HightlightImage", 80, 4, 22, 22, "");
    card.LeaderSprite = "Sub Menu Character Icon";
    card.DeathSprite = "Gear SkullCharm";
    card.CharacterNameText = &Label(filled, "CharacterNameText", 4, 72, 96, 24, 17);
    Gauge(filled, "CharacterHpGaugeHolder", "CharacterHpGaugeImage", 7, 100, 90, 12,
          card.CharacterHpGaugeHolder, card.CharacterHpGaugeImage);
    card.HPText = &Label(filled, "HPText", 4, 114, 96, 20, 15);
    // Two factors of width 48 stand side by side: the first runs from 8 to 56, where the second
    // begins, and that one ends at 104, the card's right edge.
    card.AFText = &Factor(filled, "AFText", "Damage Icon 40x40", 8, 136, 48);
    card.DFText = &Factor(filled, "DFText", "Defend Icon", 56, 136, 48);
    // Has to follow the Gauge call, which fills the image handle used here.
    card.CharacterHpGaugeImage->color = card.HPGaugeGoodHP;

    card.Bind(binder);
    // A new card starts out as an empty slot, with the member's view hidden until a member is
    // shown.
    filled.SetActive(false);
    return card;
}

EnemyHealthBar& BuildEnemyHealthBar(engine::Node& parent, engine::AssetBinder& binder) {
    engine::Node& root = parent.AddChild("EnemyHealthBar");
    PlaceTopLeft(root, 0, 0, 520, 112);
    auto& body = root.AddComponent<ui::Image>();
    body.skin = ui::ImageSkin::Panel;
    body.color = kCardBody;
    body.raycastTarget = false;
    auto& bar = root.AddComponent<EnemyHealthBar>();

    bar.QualityIcon = &Picture(root, "QualityIcon", 12, 10, 40, 40, bar.MinionSprite);
    bar.MinionSprite = "Enemy Icon";
    bar.EliteSprite = "Power Icon";
    bar.BossSprite = "PartyMove BossSmash";
    bar.OverlordSprite = "Gear SkullCharm Ultimate";
    // The icon was created before MinionSprite received its name, so the sprite is set again here.
    // The bar thus starts with the minion look.
    bar.QualityIcon->SetSprite(bar.MinionSprite);
    ui::Text& name = Label(root, "EnemyNameText", 60, 10, 300, 40, 26, ui::TextAlign::MiddleLeft);
    name.SetBold(true);
    bar.EnemyNameText = &name;
    // The localizer sits on the same node as the name's text, and the bar keeps handles to both.
    bar.EnemyNameLocalize = &name.GetNode().AddComponent<ui::LocalizedText>();
    bar.EnemyAFText = &Factor(root, "EnemyAFText", "Damage Icon 40x40", 370, 20, 70);
    bar.EnemyDFText = &Factor(root, "EnemyDFText", "Defend Icon", 444, 20, 70);
    // The track is 496 wide and starts at 12, which leaves an equal margin of 12 on the right of
    // the 520 wide bar.
    Gauge(root, "OpponentHpGaugeHolder", "OpponentHpGaugeImage", 12, 60, 496, 20, bar.OpponentHpGaugeHolder,
          bar.OpponentHpGaugeImage);
    bar.OpponentHpGaugeImage->color = {0.86f, 0.18f, 0.16f, 1.0f};
    bar.EnemyHPText = &Label(root, "EnemyHPText", 12, 82, 496, 24, 18);

    bar.Bind(binder);
    return bar;
}

}  // namespace vr
