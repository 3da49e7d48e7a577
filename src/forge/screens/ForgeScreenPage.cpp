/*
 * Builds the forge screen's node tree in code and wires it to the scripts that run it.
 * InstallForgeScreen keeps the page inactive while it adds the slot, the two button panels, the
 * tabs, the two grids and the modal factories, stores handles to the parts the scripts need, and
 * then has the shared assets bound. Taps reach the scripts through handles that are looked up at
 * the time of the tap. AddForgeScreenMaker registers the builder with navigation, and
 * AddForgeScreenAliases maps the scripts' field names to shared events, which is how screen, slot
 * and grid come to hear each other.
 */
#include "forge/screens/ForgeScreenScript.h"

#include "app/PageParts.h"
#include "app/modals/FirstTimeModals.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "forge/screens/EverleriumDetailsModal.h"
#include "forge/screens/ForgeItemsManagement.h"
#include "forge/screens/SparkDraggableWidget.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/LoadoutScreen.h"
#include "loot/records/DropConfig.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>

#include <algorithm>
#include <tuple>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;

namespace {

constexpr ui::Color kCellColour{0.16f, 0.16f, 0.19f, 1.0f};
constexpr ui::Color kGaugeBack{0.10f, 0.10f, 0.13f, 1.0f};
constexpr ui::Color kSparkColour{0.95f, 0.62f, 0.22f, 1.0f};
constexpr ui::Color kBoltColour{0.45f, 0.70f, 1.0f, 1.0f};

// Wraps a screen method as a button callback. The closure holds a handle and looks the screen up
// when the button is tapped, so a callback that outlives the screen does nothing instead of
// calling through a dangling pointer.
template <class F>
std::function<void()> Call(const engine::Handle<ForgeScreenScript>& screen, F method) {
    return [screen, method] {
        if (ForgeScreenScript* live = screen.Get())
            (live->*method)();
    };
}

// An item tile's parts on `node`: backing in the rarity's colour, icon and level.
ForgeResultWidget& AddResultTile(engine::Node& node, const engine::AssetBinder& binder) {
    // The parts are added from back to front, because later siblings lie over earlier ones.
    // Backing and icon ignore raycasts so that a tap reaches what lies behind them.
    engine::Node& backing = node.AddChild("Rarity");
    backing.AddComponent<ui::RectTransform>().Stretch();
    auto& rarity = backing.AddComponent<ui::Image>();
    rarity.skin = ui::ImageSkin::Plain;
    rarity.raycastTarget = false;
    engine::Node& iconNode = node.AddChild("Icon");
    // The icon is inset by 10 on each side: in the slot's 120 square tile it gets 100 by 100, in
    // the 80 square forged tile 60 by 60, which leaves a rim of the rarity colour showing.
    iconNode.AddComponent<ui::RectTransform>().Stretch({10.0f, 10.0f}, {-10.0f, -10.0f});
    auto& icon = iconNode.AddComponent<ui::Image>();
    icon.raycastTarget = false;
    icon.preserveAspect = true;
    engine::Node& levelNode = node.AddChild("LevelIndicator");
    pp::PlaceTopLeft(levelNode, 0.0f, 0.0f, 40.0f, 24.0f);
    auto& level = pp::AddText(levelNode, "Level", 16.0f, ui::TextAlign::UpperLeft);
    engine::Node& full = node.AddChild("StatsFull");
    full.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {0.0f, 0.0f});
    pp::AddTermText(full, "Label", "FRG/FRG_StatsFull", 12.0f, ui::TextAlign::LowerCenter);
    auto& widget = node.AddComponent<ForgeResultWidget>();
    widget.RarityImage = engine::Handle<ui::Image>(&rarity);
    widget.ItemImage = engine::Handle<ui::Image>(&icon);
    widget.LevelText = engine::Handle<ui::Text>(&level);
    widget.LevelIndicatorPrefab = engine::Handle<engine::Node>(&levelNode);
    widget.StatsFullImage = engine::Handle<engine::Node>(&full);
    BindAs(widget, binder);
    return widget;
}

// A gauge: a dark background with a bar that grows from its left edge.
std::pair<engine::Handle<ui::RectTransform>, engine::Handle<ui::RectTransform>> AddGauge(
    engine::Node& parent, const std::string& name, float left, float top, float w, float h, ui::Color colour) {
    engine::Node& bg = parent.AddChild(name);
    auto& bgRect = pp::PlaceTopLeft(bg, left, top, w, h);
    auto& back = bg.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = kGaugeBack;
    back.raycastTarget = false;
    engine::Node& bar = bg.AddChild("Gauge");
    auto& barRect = bar.AddComponent<ui::RectTransform>();
    // Anchored to the left edge over the full height, the bar takes its height from the
    // background, and sizeDelta.x is its width outright. It starts at 0; three quarters of a 260
    // wide gauge is a sizeDelta.x of 195.
    barRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    barRect.SetPivot({0.0f, 0.5f});
    barRect.SetSizeDelta({0.0f, 0.0f});
    auto& fill = bar.AddComponent<ui::Image>();
    fill.skin = ui::ImageSkin::Plain;
    fill.color = colour;
    fill.raycastTarget = false;
    return {engine::Handle<ui::RectTransform>(&bgRect), engine::Handle<ui::RectTransform>(&barRect)};
}

// The Specials tab's name line, progress gauge and count for one kind of forge material.
struct SpecialProgressRow {
    // References to the screen's own handles, so that AddSpecialProgressRow writes straight into
    // the screen; a row must not outlive the screen. The order in the braces matters: GaugeBG and
    // Gauge have the same type, so swapping them compiles and would resize the background instead
    // of the bar.
    engine::Handle<ui::LocalizedText>& Name;
    engine::Handle<ui::RectTransform>& GaugeBG;
    engine::Handle<ui::RectTransform>& Gauge;
    engine::Handle<ui::Text>& Count;
};

// Lays out one row of 52 units: the name from top to top + 26, the gauge 18 high from top + 30,
// and the count beside it, from x 266 to the panel's right edge at 356. Rows at 0 and 54 leave 2
// units between them. Node names come from nameKind and material, so Special and Sparks give
// SpecialNameRect and SparksProgressBG.
void AddSpecialProgressRow(engine::Node& parent, const std::string& nameKind, const char* nameTerm,
                           const std::string& material, float top, ui::Color colour, SpecialProgressRow row) {
    engine::Node& nameRect = parent.AddChild(nameKind + "NameRect");
    pp::PlaceTopLeft(nameRect, 0.0f, top, 356.0f, 26.0f);
    row.Name = pp::AddTermText(nameRect, nameKind + "Name", nameTerm, 16.0f, ui::TextAlign::MiddleLeft);
    std::tie(row.GaugeBG, row.Gauge) =
        AddGauge(parent, material + "ProgressBG", 0.0f, top + 30.0f, 260.0f, 18.0f, colour);
    engine::Node& countRect = parent.AddChild(material + "ProgressRect");
    pp::PlaceTopLeft(countRect, 266.0f, top + 26.0f, 90.0f, 26.0f);
    row.Count = engine::Handle<ui::Text>(&pp::AddText(countRect, material + "Progress", 16.0f));
}

engine::Node& AddButtonAt(engine::Node& parent, const std::string& name, const std::string& term, float left,
                          float top, float w, float h, std::function<void()> onTap) {
    engine::Node& node = parent.AddChild(name);
    pp::PlaceTopLeft(node, left, top, w, h);
    pp::MakeButton(node, term, 18.0f, std::move(onTap));
    return node;
}

// One builder serves both materials: of Tile it needs a DropFailedAudio field and whatever BindAs
// asks for. The tile stretches over a holder of 84 by 84, so the holder fixes its place and size.
template <class Tile>
Tile& AddCurrencyTile(engine::Node& parent, const std::string& name, const std::string& term, float left,
                      ui::Color colour, const engine::AssetBinder& binder,
                      engine::Handle<render::AudioSource> failed) {
    engine::Node& holder = parent.AddChild(name + "Holder");
    pp::PlaceTopLeft(holder, left, 8.0f, 84.0f, 84.0f);
    engine::Node& node = holder.AddChild(name);
    // Inactive until the sound and the bindings are in place, so the widget does not start up with
    // empty fields. The SetActive(true) has to stay after BindAs.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    node.AddComponent<ui::Canvas>();
    auto& body = node.AddComponent<ui::Image>();
    body.skin = ui::ImageSkin::Panel;
    body.color = colour;
    pp::AddTermText(node, "Label", term, 18.0f);
    auto& tile = node.AddComponent<Tile>();
    tile.DropFailedAudio = failed;
    BindAs(tile, binder);
    node.SetActive(true);
    return tile;
}

ModalTemplate<FillForgeSuccessModal> MakeFillNoticeTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return ModalTemplate<FillForgeSuccessModal>(
        scene, "FillForgeSuccessModal", [binder](engine::Node& root) -> FillForgeSuccessModal& {
            auto& modal = BuildModalFrame<FillForgeSuccessModal>(root, binder);
            // The container spans 80 percent of the width and a tenth of the height, centred: 0.1
            // to 0.9 across and 0.45 to 0.55 up.
            modal.Container->SetAnchors({0.1f, 0.45f}, {0.9f, 0.55f});
            auto& panel = *modal.Container->GetNode().GetComponent<ui::Image>();
            modal.ModalContainer = engine::Handle<ui::Image>(&panel);
            pp::AddTermText(modal.Container->GetNode(), "Notice", "FRG/FRG_FillNotice", 18.0f).GetNode()
                .GetComponent<ui::Text>()->wrap = true;
            return modal;
        });
}

}  // namespace

// Adds the screen and its parts to page and returns the screen. The screen component comes first,
// because the buttons capture a handle to it; then come the parts and their handles, then the
// bindings, then the page's active state. Call it once per page, since a second call would add
// another set of nodes and components.
ForgeScreenScript& InstallForgeScreen(engine::Node& page, const engine::AssetBinder& binder,
                                      ForgeScreenOptions options) {
    // Switching the page off holds back the start-up of the components added below until their
    // fields are filled. The former state is restored rather than forced on, so a page built
    // hidden stays hidden.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    engine::Scene& scene = page.GetScene();
    auto& screen = page.AddComponent<ForgeScreenScript>();
    const engine::Handle<ForgeScreenScript> self(screen);
    auto sounds = [&page](const char* name, const char* clip) {
        auto& source = page.AddChild(name).AddComponent<render::AudioSource>();
        source.clip = clip;
        return engine::Handle<render::AudioSource>(&source);
    };
    const auto addItemAudio = sounds("AddItemAudio", "forge_add");
    const auto dropFailedAudio = sounds("DropFailedAudio", "drop_failed");

    // The slot.
    engine::Node& slotNode = page.AddChild("ForgeSlot");
    // Positions are from the page's top left. The slot covers x 24 to 144 and y 16 to 136, the
    // forged tile sits under it from y 146 to 226, the button panels start at x 164, and the tabs
    // follow at y 236.
    pp::PlaceTopLeft(slotNode, 24.0f, 16.0f, 120.0f, 120.0f);
    pp::AddPanel(slotNode, kCellColour);
    engine::Node& glow = slotNode.AddChild("ActiveEffect");
    glow.AddComponent<ui::RectTransform>().Stretch({-4.0f, -4.0f}, {4.0f, 4.0f});
    auto& glowImage = glow.AddComponent<ui::Image>();
    glowImage.color = {1.0f, 0.75f, 0.25f, 0.4f};
    glowImage.raycastTarget = false;
    glow.SetActive(false);
    engine::Node& tileNode = slotNode.AddChild("ForgingItem");
    tileNode.AddComponent<ui::RectTransform>().Stretch();
    ForgeResultWidget& slotTile = AddResultTile(tileNode, binder);
    pp::AddTermText(slotNode, "EmptyHint", "FRG/FRG_DropHere", 15.0f).GetNode().GetComponent<ui::Text>()->wrap =
        true;
    // The hint was added last and would lie over the item; as the first child it lies under the
    // tile and is covered once an item's picture is drawn.
    slotNode.Find("EmptyHint")->SetSiblingIndex(0);
    auto& slot = slotNode.AddComponent<ForgingItemWidget>();
    slot.ActiveEffect = engine::Handle<ui::Image>(&glowImage);
    slot.ForginItemWidget = engine::Handle<ForgeResultWidget>(&slotTile);
    slot.AddItemAudio = addItemAudio;
    slot.OpenItemDetail = options.OpenItemDetail;
    slotNode.AddComponent<ui::Button>().onClick.AddListener([s = engine::Handle<ForgingItemWidget>(slot)] {
        if (s)
            s->OnForgingItemButtonSelected();
    });
    BindAs(slot, binder);
    screen.ForgingItemWidgetPart = engine::Handle<ForgingItemWidget>(&slot);

    // The stepped-up item.
    engine::Node& forged = page.AddChild("ForgedItem");
    pp::PlaceTopLeft(forged, 44.0f, 146.0f, 80.0f, 80.0f);
    screen.ForgedItemWidget = engine::Handle<ForgeResultWidget>(&AddResultTile(forged, binder));

    // The forge's buttons outside Specials.
    engine::Node& forging = page.AddChild("ForgingButtons");
    pp::PlaceTopLeft(forging, 164.0f, 16.0f, 356.0f, 130.0f);
    auto& progress = pp::AddText(forging, "RarityProgress", 30.0f);
    // The panel is 130 high. The number keeps the top 50, the label takes the 24 below it (130 -
    // 50 - 56), and the buttons start at 84, so 10 units stay free between label and buttons.
    progress.GetNode().GetComponent<ui::RectTransform>()->Stretch({0.0f, 80.0f}, {0.0f, 0.0f});
    screen.RarityProgressText = engine::Handle<ui::Text>(&progress);
    pp::AddTermText(forging, "ProgressLabel", "FRG/FRG_Progress", 15.0f)
        .GetNode()
        .GetComponent<ui::RectTransform>()
        ->Stretch({0.0f, 56.0f}, {0.0f, -50.0f});
    AddButtonAt(forging, "FillButton", "FRG/FRG_Fill", 0.0f, 84.0f, 170.0f, 46.0f,
                Call(self, &ForgeScreenScript::OnFillButtonSelected));
    AddButtonAt(forging, "RecallButton", "FRG/FRG_Recall", 186.0f, 84.0f, 170.0f, 46.0f,
                Call(self, &ForgeScreenScript::OnRecallButtonSelected));
    screen.ForgingButtonsRect = engine::Handle<engine::Node>(&forging);

    // The Specials tab's progress and buttons.
    engine::Node& specials = page.AddChild("SpecialsButtons");
    // This panel lies over the same area as ForgingButtons, and the screen shows one or the other.
    // The progress rows reach down to y 106, the fill buttons run from 114 to 158 and recall from
    // 166 to 210.
    pp::PlaceTopLeft(specials, 164.0f, 8.0f, 356.0f, 214.0f);
    AddSpecialProgressRow(specials, "Special", "FRG/FRG_SpecialNameLevel", "Sparks", 0.0f, kSparkColour,
                          {screen.SpecialNameLevelParams, screen.SparksProgressBG, screen.SparksProgressGauge,
                           screen.SparksProgressText});
    AddSpecialProgressRow(specials, "Ultimate", "FRG/FRG_UltimateLevel", "Bolts", 54.0f, kBoltColour,
                          {screen.UltimateNameLevelParams, screen.BoltsProgressBG, screen.BoltsProgressGauge,
                           screen.BoltsProgressText});
    // The fill buttons' handles are kept because the screen switches them with the spark and bolt
    // balances. The recall button is not switched, so its node is dropped.
    screen.FillSparksButton = engine::Handle<ui::Button>(
        AddButtonAt(specials, "FillSparksButton", "FRG/FRG_FillSparks", 0.0f, 114.0f, 170.0f, 44.0f,
                    Call(self, &ForgeScreenScript::OnFillSparksSelected))
            .GetComponent<ui::Button>());
    screen.FillBoltsButton = engine::Handle<ui::Button>(
        AddButtonAt(specials, "FillBoltsButton", "FRG/FRG_FillBolts", 186.0f, 114.0f, 170.0f, 44.0f,
                    Call(self, &ForgeScreenScript::OnFillBoltsSelected))
            .GetComponent<ui::Button>());
    AddButtonAt(specials, "SpecialsRecallButton", "FRG/FRG_Recall", 0.0f, 166.0f, 170.0f, 44.0f,
                Call(self, &ForgeScreenScript::OnRecallButtonSelected));
    screen.SpecialsButtonsRect = engine::Handle<engine::Node>(&specials);

    // The rising text of a new special or ultimate level.
    engine::Node& upgrade = page.AddChild("UpgradeTextRect");
    auto& upgradeRect = pp::PlaceBand(upgrade, 200.0f, 30.0f);
    screen.UpgradeTextRect = engine::Handle<ui::RectTransform>(&upgradeRect);
    auto& upgradeLocalize = pp::AddTermText(upgrade, "UpgradeText", "SpecialLevel", 20.0f);
    screen.UpgradeTextLocalize = upgradeLocalize;
    screen.UpgradeText = engine::Handle<ui::Text>(upgradeLocalize.GetNode().GetComponent<ui::Text>());

    // Tabs.
    auto& management = page.AddComponent<ForgeItemsManagement>();
    const engine::Handle<ForgeItemsManagement> tabs(management);
    const std::array<std::tuple<const char*, const char*, void (ForgeItemsManagement::*)()>, 3> tabRows{{
        {"InventoryTab", "FRG/FRG_TabInventory", &ForgeItemsManagement::OnInventoryButtonSelected},
        {"LoadoutTab", "FRG/FRG_TabLoadout", &ForgeItemsManagement::OnLoadoutButtonSelected},
        {"SpecialsTab", "FRG/FRG_TabSpecials", &ForgeItemsManagement::OnSpecialsButtonSelected},
    }};
    std::array<engine::Node*, 3> highlights{};
    for (std::size_t i = 0; i < tabRows.size(); ++i) {
        const auto& [name, term, method] = tabRows[i];
        // Tabs are 164 wide with a step of 176, so they start at 12, 188 and 364 with gaps of 12,
        // and the last ends at 528. The capture copies method through an initialiser because C++17
        // does not let a lambda capture a structured binding by name.
        engine::Node& tab = AddButtonAt(page, name, term, 12.0f + static_cast<float>(i) * 176.0f, 236.0f, 164.0f,
                                        40.0f, [tabs, method = method] {
                                            if (ForgeItemsManagement* live = tabs.Get())
                                                (live->*method)();
                                        });
        engine::Node& mark = tab.AddChild("Highlight");
        auto& markRect = mark.AddComponent<ui::RectTransform>();
        markRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        markRect.SetPivot({0.5f, 0.0f});
        markRect.SetSizeDelta({-8.0f, 4.0f});
        markRect.SetAnchoredPosition({0.0f, 3.0f});
        auto& markImage = mark.AddComponent<ui::Image>();
        markImage.skin = ui::ImageSkin::Plain;
        markImage.color = {1.0f, 0.85f, 0.3f, 1.0f};
        markImage.raycastTarget = false;
        highlights[i] = &mark;
    }
    // The indexes follow tabRows, so reordering the rows means changing these three lines too;
    // otherwise a tab would light up another tab's line.
    management.InventoryButtonHighlight = engine::Handle<engine::Node>(highlights[0]);
    management.LoadoutButtonHighlight = engine::Handle<engine::Node>(highlights[1]);
    management.SpecialsButtonHightlight = engine::Handle<engine::Node>(highlights[2]);

    // The item grid.
    engine::Node& grid = page.AddChild("ForgeGrid");
    // The top inset of 286 clears the tabs, which end at 276, by 10. SpecialsGrid uses the same
    // insets because it takes this grid's place.
    grid.AddComponent<ui::RectTransform>().Stretch({12.0f, 8.0f}, {-12.0f, -286.0f});
    auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
    // Seven columns of 64 with six gaps of 8 need 496 units. The layout sets the size of each
    // cell, which is why MakeCell gives none.
    layout.cellSize = {64.0f, 64.0f};
    layout.spacing = {8.0f, 8.0f};
    layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 7;
    management.InventoryGrid = engine::Handle<engine::Node>(&grid);
    management.GridView = engine::Handle<engine::Node>(&grid);
    management.MakeCell = [](engine::Node& gridNode) -> engine::Node& {
        engine::Node& cell = gridNode.AddChild("ForgeCell");
        cell.AddComponent<ui::RectTransform>();
        auto& image = cell.AddComponent<ui::Image>();
        image.skin = ui::ImageSkin::Plain;
        image.color = kCellColour;
        image.raycastTarget = false;
        return cell;
    };
    // Captures binder by value because management can call this long after the installer has
    // returned.
    management.MakeTile = [binder](engine::Node& cell,
                                   const std::shared_ptr<InstancedItem>& item) -> InventoryItemWidget& {
        InventoryItemWidget& tile = MakeInventoryItemTile(cell, item, binder);
        // The loadout page shows the same items: the forge's own names keep a script's path unique.
        tile.GetNode().SetName("ForgeTile " + (item ? item->IdKey : std::string()));
        return tile;
    };

    // The Specials tab: the spark and bolt tiles, the balances and the tab's gear.
    engine::Node& specialsGrid = page.AddChild("SpecialsGrid");
    specialsGrid.AddComponent<ui::RectTransform>().Stretch({12.0f, 8.0f}, {-12.0f, -286.0f});
    // The tiles cover x 8 to 92 and 104 to 188, the balances and the details button start at 204,
    // and the gear area begins at y 108, 16 below the tiles.
    AddCurrencyTile<SparkDraggableWidget>(specialsGrid, "SparkTile", "FRG/FRG_Spark", 8.0f, kSparkColour, binder,
                                          dropFailedAudio);
    AddCurrencyTile<BoltDraggableWidget>(specialsGrid, "BoltTile", "FRG/FRG_Bolt", 104.0f, kBoltColour, binder,
                                         dropFailedAudio);
    engine::Node& sparkBalance = specialsGrid.AddChild("SparksBalanceRect");
    pp::PlaceTopLeft(sparkBalance, 204.0f, 8.0f, 312.0f, 26.0f);
    management.SparksBalanceParams =
        pp::AddTermText(sparkBalance, "SparksBalance", "FRG/FRG_SparksBalance", 17.0f, ui::TextAlign::MiddleLeft);
    engine::Node& boltBalance = specialsGrid.AddChild("BoltsBalanceRect");
    pp::PlaceTopLeft(boltBalance, 204.0f, 36.0f, 312.0f, 26.0f);
    management.BoltsBalanceParams =
        pp::AddTermText(boltBalance, "BoltsBalance", "FRG/FRG_BoltsBalance", 17.0f, ui::TextAlign::MiddleLeft);
    AddButtonAt(specialsGrid, "EverleriumButton", "FRG/FRG_Everlerium", 204.0f, 64.0f, 200.0f, 32.0f,
                Call(self, &ForgeScreenScript::OnEverleriumButtonSelected));
    engine::Node& specialsGear = specialsGrid.AddChild("SpecialsGear");
    specialsGear.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {0.0f, -108.0f});
    // Starts hidden because it fills the same area as ForgeGrid.
    specialsGrid.SetActive(false);
    management.SpecialsGrid = engine::Handle<engine::Node>(&specialsGrid);
    BindAs(management, binder);

    // The template sits in a shared_ptr because std::function needs a copyable closure, and copies
    // of it should share one template. The screen's function keeps it alive, and each call asks it
    // for an instance.
    auto notice = std::make_shared<ModalTemplate<FillForgeSuccessModal>>(MakeFillNoticeTemplate(scene, binder));
    screen.FillForgeSuccessModalPrefab = [notice] { return notice->Instantiate(); };
    auto everlerium =
        std::make_shared<ModalTemplate<EverleriumDetailsModal>>(MakeEverleriumDetailsTemplate(scene, binder));
    screen.EverleriumDetailsPrefab = [everlerium] { return everlerium->Instantiate(); };
    auto firstVisit = std::make_shared<ModalTemplate<FirstVisitModal>>(MakeFirstVisitModalTemplate(scene, binder, "ForgeFirstVisitModal"));
    screen.FirstVisitTutorialModal = [firstVisit] { return firstVisit->Instantiate(); };
    // The screen is bound last and the page's state is restored after that, so its start-up finds
    // both parts and assets in place.
    BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

// Navigation runs the maker later, so binder and options are captured by value. Assigning through
// the index replaces a maker already set for ForgeScreen.
void AddForgeScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         ForgeScreenOptions options) {
    navigation.Makers[SubscreenName::ForgeScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        return InstallForgeScreen(page, binder, options);
    };
}

// The first name is the one a class asks for, as class and field; the second is the asset it gets.
// Giving several classes the same second name is what connects them: the screen, the slot and the
// grid all hear SE_ForgingItemUpdated. Names without a class, such as SE_EveSparksBalanceUpdated,
// redirect one event name to another. These are plain strings the compiler does not check, so
// renaming a field in a Bind means renaming its alias here.
void AddForgeScreenAliases(engine::AssetAliases& aliases) {
    // The tracker's forge events under the screens' names.
    aliases.Add("ForgeScreenScript.ForgingItemUpdatedGameEvent", "SE_ForgingItemUpdated");
    aliases.Add("ForgingItemWidget.ForgingItemUpdatedGameEvent", "SE_ForgingItemUpdated");
    aliases.Add("ForgeItemsManagement.ForgingItemUpdatedGameEvent", "SE_ForgingItemUpdated");
    aliases.Add("ForgingItemWidget.CurrentlyForgingItem", "SO_CurrentlyForgingItem");
    // The slot answers a drag on the one drop-zone asset every tile hears.
    aliases.Add("ForgingItemWidget.DropZoneEvent", "DropZoneGameEvent");
    aliases.Add("SparkDraggableWidget.SpecialsGearSelectedGameEvent", "SE_SparkSelected");
    aliases.Add("SparkDraggableWidget.SpecialsUnselectedGameEvent", "SE_SparkUnSelected");
    aliases.Add("BoltDraggableWidget.BoltSelectedGameEvent", "SE_BoltSelected");
    aliases.Add("BoltDraggableWidget.BoltUnselectedGameEvent", "SE_BoltUnSelected");
    // The gear manager's spark and bolt requests and its slotted-item event.
    aliases.Add("ForgeScreenScript.SE_FillSparksInCurrentlyForgingItem", "SE_FillSparksInGear");
    aliases.Add("ForgeScreenScript.SE_FillBoltsInCurrentlyForgingItem", "SE_FillBoltsInGear");
    aliases.Add("ForgeScreenScript.SE_SlottedItemUpdated", "SlottedItemUpdatedEvent");
    aliases.Add("ForgeItemsManagement.SE_SlottedItemUpdated", "SlottedItemUpdatedEvent");
    // The screen raises this once for each stat entry of a worn item after an ultimate upgrade,
    // and each raise lands on the calculation request.
    aliases.Add("ForgeScreenScript.StatUpdatedGameEvent", "SE_RequestCalculateStatInstance");
    // The grid's lists come from the gear manager.
    aliases.Add("ForgeItemsManagement.InventoryItemsUpdatedGameEVent", "InventoryUpdatedGameEvent");
    aliases.Add("ForgeItemsManagement.LoadoutItemsUpdatedGameEVent", "SE_LoadoutUpdatedGameEvent");
    aliases.Add("ForgeItemsManagement.SE_RequestInventoryItems", "SE_RequestUpdateInventoryItems");
    aliases.Add("ForgeItemsManagement.SE_RequestLoadoutItems", "SE_RequestUpdateLoadout");
    // One spark and one bolt balance event, whoever changes the balance.
    aliases.Add("SE_EveSparksBalanceUpdated", "SE_SparksBalanceUpdated");
    aliases.Add("SE_EveBoltsBalanceUpdated", "SE_BoltsBalanceUpdated");
    // The gear manager's and the redemption's names for the same two balances.
    aliases.Add("SE_EverleriumBalanceUpdated", "SE_SparksBalanceUpdated");
    aliases.Add("SE_EveBoltBalanceUpdated", "SE_BoltsBalanceUpdated");
    // The notice leaves the page's stack by naming itself.
    aliases.Add("FillForgeSuccessModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
}

}  // namespace vr
