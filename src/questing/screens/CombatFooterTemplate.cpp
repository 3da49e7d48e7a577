/*
 * Builds the combat footer as a tree of nodes: a bar with the questing panel, a panel of three
 * tutorial steps and up to three panels from the caller's makers, and next to the bar a first-time
 * panel. BuildCombatFooter switches the footer off, adds the switcher, builds the panels hidden,
 * stores them in the switcher's handles, binds the components and then restores the footer's
 * earlier active state. The helpers place nodes at fixed coordinates and return the components
 * they add, so that the builders can wire them.
 */
#include "questing/screens/CombatFooterTemplate.h"

#include "app/PageParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "questing/screens/CurrentCombatInfo.h"
#include "questing/screens/CurrentFactorScripts.h"
#include "questing/screens/CurrentQuestingInfo.h"
#include "questing/screens/GettingStartedInfo.h"
#include "questing/screens/QuestWidgets.h"

#include <string>

namespace vr {

namespace {

using page_parts::BindAs;
using page_parts::PlaceTopLeft;
using quest_widgets::AddText;

constexpr float kBarInset = 8.0f;
constexpr float kStepTop = 32.0f;
constexpr float kStepWidth = 148.0f;
constexpr float kStepHeight = 56.0f;
constexpr float kArrowWidth = 28.0f;
const ui::Color kBarColour{0.16f, 0.17f, 0.22f, 0.96f};
const ui::Color kFirstTimeColour{0.22f, 0.2f, 0.3f, 0.98f};
// White with zero alpha: a border in this colour stands in the tree but draws nothing until its
// alpha is raised.
const ui::Color kHidden{1.0f, 1.0f, 1.0f, 0.0f};

// The raycast target is off so that an icon lying on a button does not take the tap meant for the
// button.
ui::Image& AddPicture(engine::Node& node, const std::string& sprite) {
    auto& image = node.AddComponent<ui::Image>();
    image.SetSprite(sprite);
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

ui::Image& AddBackground(engine::Node& node, ui::Color colour) {
    auto& image = node.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Panel;
    image.color = colour;
    image.raycastTarget = false;
    return image;
}

// A white outline over the node, a few units outside it, invisible until pulsed.
ui::Image& AddBorder(engine::Node& parent, const char* name, const char* sprite, float outset) {
    engine::Node& node = parent.AddChild(name);
    // Negative lower and positive upper offsets push every edge outwards: an outset of 3 makes the
    // border 6 units wider and taller than its parent, and 0 lays it exactly on the parent's
    // edges.
    node.AddComponent<ui::RectTransform>().Stretch({-outset, -outset}, {outset, outset});
    auto& image = node.AddComponent<ui::Image>();
    image.SetSprite(sprite);
    image.color = kHidden;
    image.raycastTarget = false;
    return image;
}

ui::LocalizedText& AddTerm(ui::Text& text, const char* term) {
    auto& localize = text.GetNode().AddComponent<ui::LocalizedText>();
    localize.SetTerm(term);
    return localize;
}

// What BuildStepsPanel needs from a finished step to fill the panel's handles and connect the tap.
// It only refers to components on the step's nodes and owns nothing.
struct StepParts {
    ui::Image& face;
    ui::Image& border;
    ui::Button& button;
};

StepParts AddStep(engine::Node& panel, const char* name, const char* icon, const char* term, float x,
                  const std::string& sprite) {
    engine::Node& node = panel.AddChild(name);
    PlaceTopLeft(node, x, kStepTop, kStepWidth, kStepHeight);
    // Added directly and not through AddPicture, which would turn off the raycast target under the
    // button.
    auto& face = node.AddComponent<ui::Image>();
    face.SetSprite(sprite);
    auto& button = node.AddComponent<ui::Button>();
    engine::Node& iconNode = node.AddChild("Icon");
    // Centres the icon vertically: (56 - 28) / 2 puts it 14 units below the button's top.
    PlaceTopLeft(iconNode, 6, (kStepHeight - 28.0f) / 2.0f, 28, 28);
    AddPicture(iconNode, icon);
    engine::Node& labelNode = node.AddChild("Label");
    // The left inset clears the icon, which ends at 6 + 28 = 34, leaving a gap of 4 units.
    labelNode.AddComponent<ui::RectTransform>().Stretch({38.0f, 2.0f}, {-6.0f, -2.0f});
    quest_widgets::LabelOn(labelNode, term, 16.0f);
    auto* label = labelNode.GetComponent<ui::Text>();
    label->wrap = true;
    // Long single words (German) shrink rather than leave the button.
    label->minFontSize = 8.0f;
    return {face, AddBorder(node, "Border", "UI/Button Frame", 3.0f), button};
}

engine::Node& AddArrow(engine::Node& panel, const char* name, float x) {
    ui::Text& arrow = AddText(panel, name, x, kStepTop, kArrowWidth, kStepHeight, 24, ui::TextAlign::MiddleCenter);
    arrow.SetText("\u2192");
    return arrow.GetNode();
}

// `inset` from the parent's edges, with a background of its own when it stands alone.
GettingStartedInfo& BuildStepsPanel(engine::Node& parent, const char* name, const char* titleTerm, float inset,
                                    const ui::Color* background, const engine::AssetBinder& binder) {
    engine::Node& node = parent.AddChild(name);
    // The vertical inset is half the horizontal one, the same rule as for the footer bar. With
    // kBarInset the first-time panel therefore covers exactly the area of the bar it replaces: 8
    // units in at the sides, 4 at top and bottom.
    node.AddComponent<ui::RectTransform>().Stretch({inset, inset / 2.0f}, {-inset, -inset / 2.0f});
    if (background) {
        AddBackground(node, *background);
    }
    // The panel component has to exist before its buttons, because each step takes its first
    // sprite from the panel's ActiveButtonSprite.
    auto& panel = node.AddComponent<GettingStartedInfo>();
    AddTerm(AddText(node, "Title", 12, 4, 500, 22, 17), titleTerm);

    // Each step begins one button and one arrow after the last: 12 + 148 + 28 = 188, then 364. The
    // last button ends at 512, level with the right edge of the title, and the arrows fill the
    // gaps at 160 and 336.
    const float second = 12.0f + kStepWidth + kArrowWidth;
    const float third = second + kStepWidth + kArrowWidth;
    const StepParts learn =
        AddStep(node, "LearnMoveButton", "Sub Menu Moves Icon", "TUT/TUT_TaskLearnMove", 12, panel.ActiveButtonSprite);
    const StepParts equip = AddStep(node, "EquipGearButton", "Sub Menu Loadout Icon", "TUT/TUT_TaskEquipGear", second,
                                    panel.ActiveButtonSprite);
    const StepParts enchant = AddStep(node, "EnchantGearButton", "Sub Menu Enchants Icon",
                                      "TUT/TUT_TaskEnchantGear", third, panel.ActiveButtonSprite);
    panel.Step1ToStep2Arrow = &AddArrow(node, "Step1ToStep2Arrow", 12.0f + kStepWidth);
    panel.Step2ToStep3Arrow = &AddArrow(node, "Step2ToStep3Arrow", second + kStepWidth);

    panel.LearnMoveButtonImage = &learn.face;
    panel.EquipGearButtonImage = &equip.face;
    panel.EnchantGearButtonImage = &enchant.face;
    panel.LearnMoveBorder = &learn.border;
    panel.EquipGearBorder = &equip.border;
    panel.EnchantGearBorder = &enchant.border;
    // The panel is passed along as the receiver because the footer holds two panels of this class,
    // and a tap must reach the one its button belongs to.
    quest_widgets::OnTap<GettingStartedInfo, &GettingStartedInfo::OnMovesButtonSelected>(learn.button, panel);
    quest_widgets::OnTap<GettingStartedInfo, &GettingStartedInfo::OnGearButtonSelected>(equip.button, panel);
    quest_widgets::OnTap<GettingStartedInfo, &GettingStartedInfo::OnEnchantButtonSelected>(enchant.button, panel);
    BindAs(panel, binder);
    // Hidden by its own flag, so switching on the footer or the bar does not bring it up; the
    // switcher has to show it.
    node.SetActive(false);
    return panel;
}

// A child of a layout row: the row places it, at its own size.
engine::Node& AddRowChild(engine::Node& row, const char* name, float w, float h) {
    engine::Node& node = row.AddChild(name);
    PlaceTopLeft(node, 0, 0, w, h);
    return node;
}

CurrentQuestingInfo& BuildQuestingPanel(engine::Node& bar, const engine::AssetBinder& binder) {
    engine::Node& node = bar.AddChild("CurrentQuestingInfo");
    node.AddComponent<ui::RectTransform>().Stretch();
    auto& panel = node.AddComponent<CurrentQuestingInfo>();

    engine::Node& rowNode = node.AddChild("Horz");
    PlaceTopLeft(rowNode, 10, 4, 416, 48);
    auto& row = rowNode.AddComponent<ui::HorizontalLayoutGroup>();
    row.spacing = 6.0f;
    row.childAlignment = ui::TextAlign::MiddleLeft;
    // With size control and forced expansion off, the row only positions its children and leaves
    // their sizes alone. A change to the name box's width thus moves the children after it and is
    // not overwritten by the layout.
    row.childControlWidth = false;
    row.childControlHeight = false;
    row.childForceExpandWidth = false;
    row.childForceExpandHeight = false;
    panel.Horz = &row;

    panel.Icon = &AddPicture(AddRowChild(rowNode, "Icon", 44, 44), "Sub Menu Quests Icon");
    engine::Node& box = AddRowChild(rowNode, "QuestDescriptionRect", CurrentQuestingInfo::kMinNameWidth, 48);
    panel.QuestDescriptionRect = box.GetComponent<ui::RectTransform>();
    ui::Text& title = AddText(box, "Title", 0, 0, CurrentQuestingInfo::kMaxNameWidth, 20, 15);
    title.color = {0.85f, 0.8f, 0.6f, 1.0f};
    panel.TitleParams = &AddTerm(title, "QST/QST_FooterTier");
    ui::Text& name = AddText(box, "QuestLineName", 0, 20, CurrentQuestingInfo::kMinNameWidth, 28, 19);
    name.SetBold(true);
    panel.QuestLineNameText = &name;
    panel.QuestLineNameLocalize = &AddTerm(name, "");
    panel.QuestParams = &AddTerm(AddText(rowNode, "QuestText", 0, 0, 110, 48, 16), "QST/QST_FooterQuest");
    AddPicture(AddRowChild(rowNode, "PotionsIcon", 26, 26), "Sub Menu Potions Icon");
    panel.ActivePotionsText = &AddText(rowNode, "ActivePotionsText", 0, 0, 40, 48, 18);
    panel.ActivePotionsText->SetText("0");

    engine::Node& questsNode = node.AddChild("QuestsButton");
    // The row beside it ends at 10 + 416 = 426, so the button keeps a gap of 6 units.
    PlaceTopLeft(questsNode, 432, 8, 84, 80);
    ui::Button& quests = quest_widgets::ButtonOn(questsNode, "QST/QST_FooterQuestsButton", 18.0f).button;
    quest_widgets::OnTap<CurrentQuestingInfo, &CurrentQuestingInfo::OnDungeonButtonSelected>(quests, panel);

    panel.BorderImage = &AddBorder(node, "BorderImage", "UI/Panel Frame", 0.0f);
    // The border is both transparent and inactive, so its node must be switched on as well as its
    // alpha raised before it can be seen.
    panel.BorderImage->GetNode().SetActive(false);
    BindAs(panel, binder);
    node.SetActive(false);
    return panel;
}

// An icon and a text beside it, on the questing panel's second line.
ui::Text& AddFactor(engine::Node& panel, const char* name, const char* icon, float x) {
    // The icon's node is named after the text, such as "AttackFactorTextIcon". At x = 12 the text
    // runs from 44 to 134, clear of the second factor at 146, and the icons at 58 lie below the
    // row, which ends at 52.
    engine::Node& iconNode = panel.AddChild(std::string(name) + "Icon");
    PlaceTopLeft(iconNode, x, 58, 26, 26);
    AddPicture(iconNode, icon);
    return AddText(panel, name, x + 32, 56, 90, 30, 18);
}

}  // namespace

// The returned switcher is a component of the footer node, so the reference must not outlive that
// node. The makers run during this call, with the bar as the parent for their panels.
CurrentCombatInfo& BuildCombatFooter(engine::Node& footer, const engine::AssetBinder& binder,
                                     const CombatFooterOptions& options) {
    // Built switched off, so that every component first enables bound.
    const bool wasActive = footer.activeSelf();
    footer.SetActive(false);
    // The switcher sits on the footer and not on the bar, because it hides the bar and must stay
    // enabled to show it again.
    auto& info = footer.AddComponent<CurrentCombatInfo>();

    engine::Node& bar = footer.AddChild("FooterRect");
    auto& barRect = bar.AddComponent<ui::RectTransform>();
    barRect.Stretch({kBarInset, kBarInset / 2.0f}, {-kBarInset, -kBarInset / 2.0f});
    AddBackground(bar, kBarColour);
    info.FooterRect = &barRect;

    CurrentQuestingInfo& questing = BuildQuestingPanel(bar, binder);
    info.CurrentQuestingInfoPrefab = &questing;
    info.GettingStartedPrefab =
        &BuildStepsPanel(bar, "GettingStartedInfo", "TUT/TUT_GettingStartedTitle", 0.0f, nullptr, binder);
    // The maker is tested first because calling an empty std::function throws. A panel it returns
    // is switched off here whatever state it was left in, and a null result leaves the handle
    // empty. The tower and event-dungeon makers below follow the same rules.
    if (options.DungeonInfoMaker) {
        if (engine::Node* dungeon = options.DungeonInfoMaker(bar)) {
            dungeon->SetActive(false);
            info.CurrentDungeonInfoPrefab = dungeon;
        }
    }
    if (options.TowerInfoMaker) {
        if (engine::Node* tower = options.TowerInfoMaker(bar)) {
            tower->SetActive(false);
            info.CurrentTowerInfoPrefab = tower;
        }
    }
    if (options.EventDungeonInfoMaker) {
        if (engine::Node* eventDungeon = options.EventDungeonInfoMaker(bar)) {
            eventDungeon->SetActive(false);
            info.CurrentEventDungeonInfoPrefab = eventDungeon;
        }
    }

    // A child of the footer rather than of the bar: the bar is hidden exactly when this panel
    // shows, and a panel inside it would vanish too.
    info.FirstTimeStartedPrefab = &BuildStepsPanel(footer, "FirstTimeStartedInfo", "TUT/TUT_FirstStepsTitle", kBarInset,
                                                   &kFirstTimeColour, binder);

    // The factor scripts stay live while the questing panel is hidden, so
    // its texts are current when it shows.
    engine::Node& questingNode = questing.GetNode();
    auto& attack = footer.AddComponent<CurrentAttackFactorScript>();
    attack.AttackFactorText = &AddFactor(questingNode, "AttackFactorText", "Str Icon", 12);
    BindAs(attack, binder);
    auto& defense = footer.AddComponent<CurrentDefenseFactorScript>();
    defense.DefenseFactorText = &AddFactor(questingNode, "DefenseFactorText", "Defend Icon", 146);
    BindAs(defense, binder);

    // Bound last, once the panel handles are filled, and before the footer is switched back on, so
    // that the first decision finds both panels and state.
    BindAs(info, binder);
    bar.SetActive(false);
    footer.SetActive(wasActive);
    return info;
}

}  // namespace vr
