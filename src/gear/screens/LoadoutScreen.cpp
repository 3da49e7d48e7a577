/*
 * Builds the gear loadout page in code, from top to bottom: twelve slots, a sell zone, a capacity
 * gauge and the inventory grid. InstallLoadoutScreen switches the page off, adds nodes and
 * components, binds them to their events and then restores the page's active state, in that order.
 * Slots and inventory tiles share the icon and badge helpers and one detail opener. Inventory
 * cells and tiles are made later, through two functions handed to InventoryManagement.
 * AddLoadoutAliases maps field names to the assets they resolve to.
 */
#include "gear/screens/LoadoutScreen.h"

#include "gear/records/GearConfigs.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/screens/InstancedItemDetailView.h"
#include "gear/screens/InventoryStatusWidget.h"
#include "gear/screens/ItemParts.h"
#include "gear/screens/SellForGoldScript.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "framework/EndOfFrame.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"
#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"

#include <algorithm>
#include <array>

namespace vr {

namespace {


constexpr ui::Color kLabel{0.93f, 0.91f, 0.86f, 1.0f};
// Shared by the slot frames and the inventory cells, so an empty place looks the same in both.
constexpr ui::Color kEmpty{0.16f, 0.16f, 0.19f, 1.0f};

ui::Text& AddLabel(engine::Node& parent, const std::string& name, float size, ui::TextAlign align) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>().Stretch({4.0f, 2.0f}, {-4.0f, -2.0f});
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.wrap = false;
    text.color = kLabel;
    // Labels, icons and badges do not take pointer hits, so a tap or drag reaches the tile or slot
    // beneath them.
    text.raycastTarget = false;
    return text;
}

// The bottom inset can be raised to leave room for text: slots pass 20, the height of their name
// band, while inventory tiles keep 8.
engine::Handle<ui::Image> AddIcon(engine::Node& parent, float bottom = 8.0f) {
    engine::Node& node = parent.AddChild("Icon");
    node.AddComponent<ui::RectTransform>().Stretch({8.0f, bottom}, {-8.0f, -8.0f});
    auto& image = node.AddComponent<ui::Image>();
    image.raycastTarget = false;
    return engine::Handle<ui::Image>(&image);
}

struct Badges {
    engine::Handle<engine::Node> levelIndicator;
    engine::Handle<ui::Text> level;
    engine::Handle<engine::Node> statsFull;
    engine::Handle<engine::Node> forgeLock;
};

engine::Node& Corner(engine::Node& parent, const char* name, ui::Vec2 anchor, ui::Vec2 size) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({anchor.x > 0.5f ? -3.0f : 3.0f, anchor.y > 0.5f ? -3.0f : 3.0f});
    return node;
}

// A dark badge with a bold label, hidden until its item asks for it; dark,
// so its light text reads on every rarity backing.
ui::Text& TextBadge(engine::Node& parent, const char* name, const char* labelName, ui::Vec2 anchor, ui::Vec2 size,
                    float fontSize) {
    engine::Node& badge = Corner(parent, name, anchor, size);
    auto& image = badge.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.color = {0.06f, 0.06f, 0.08f, 0.85f};
    image.raycastTarget = false;
    ui::Text& text = AddLabel(badge, labelName, fontSize, ui::TextAlign::MiddleCenter);
    // A badge is just 18 or 20 units high, so its label gives up the inset that AddLabel set.
    text.GetNode().GetComponent<ui::RectTransform>()->Stretch();
    text.SetBold(true);
    badge.SetActive(false);
    return text;
}

// Puts the level at the top right, stats-full at the top left and the forge lock at the bottom
// left, so all three can show at once. They start hidden, and ShowItemParts can switch them on
// through the returned handles.
Badges AddBadges(engine::Node& parent) {
    Badges badges;
    ui::Text& level = TextBadge(parent, "LevelIndicator", "Level", {1.0f, 1.0f}, {28.0f, 20.0f}, 14.0f);
    // TextBadge returns the label, so the badge to switch, background included, is the label's
    // parent.
    badges.levelIndicator = engine::Handle<engine::Node>(level.GetNode().Parent());
    badges.level = engine::Handle<ui::Text>(level);
    ui::Text& full = TextBadge(parent, "StatsFull", "Label", {0.0f, 1.0f}, {34.0f, 18.0f}, 11.0f);
    full.color = {0.45f, 0.95f, 0.45f, 1.0f};
    full.GetNode().AddComponent<ui::LocalizedText>().SetTerm("GEAR/GEAR_StatsFull");
    badges.statsFull = engine::Handle<engine::Node>(full.GetNode().Parent());
    engine::Node& lock = Corner(parent, "ForgeLock", {0.0f, 0.0f}, {20.0f, 20.0f});
    auto& lockImage = lock.AddComponent<ui::Image>();
    lockImage.SetSprite("Locked Icon");
    lockImage.raycastTarget = false;
    lock.SetActive(false);
    badges.forgeLock = engine::Handle<engine::Node>(lock);
    return badges;
}

class LoadoutScreenScript : public SubMatrixScreen {
public:
    // This name is also the key under which the binder looks up the page's fields, and
    // GearDetailOpener uses the same string. Changing one means changing the other.
    std::string TypeName() const override { return "LoadoutScreenScript"; }
};

}  // namespace

// Builds a tile's nodes, hands their handles to the widget and binds it. The item serves just to
// name the node here: the caller must still set Item and call UpdateVisual, as InventoryManagement
// does.
InventoryItemWidget& MakeInventoryItemTile(engine::Node& cell, const std::shared_ptr<InstancedItem>& item,
                                           const engine::AssetBinder& binder,
                                           std::function<void(const std::shared_ptr<InstancedItem>&)> open) {
    engine::Node& node = cell.AddChild("Tile " + (item ? item->IdKey : std::string()));
    // Bound before it is enabled, so its listeners find their events.
    node.SetActive(false);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.Stretch();
    // In a 64 unit cell the tile is drawn at 57.6, which leaves a rim of the cell visible around
    // it.
    rect.SetLocalScale({0.9f, 0.9f});
    node.AddComponent<ui::Canvas>();
    auto& body = node.AddComponent<ui::Image>();
    body.skin = ui::ImageSkin::Plain;
    auto& tile = node.AddComponent<InventoryItemWidget>();
    tile.RarityImage = engine::Handle<ui::Image>(&body);
    tile.ItemImage = AddIcon(node);
    const Badges badges = AddBadges(node);
    tile.LevelIndicatorPrefab = badges.levelIndicator;
    tile.LevelText = badges.level;
    tile.StatsFullImage = badges.statsFull;
    tile.ForgeLock = badges.forgeLock;
    tile.OpenItemDetail = std::move(open);
    engine::AssetBinder fields = binder.ForComponent(tile.TypeName());
    tile.Bind(fields);
    node.SetActive(true);
    return tile;
}


std::function<void(const std::shared_ptr<InstancedItem>&)> GearDetailOpener(engine::Node& page,
                                                                            const engine::AssetBinder& binder,
                                                                            const StatDisplay& stats,
                                                                            SubscreenName openedOn) {
    // The template is made once, when the opener is created, and copies of the returned function
    // share it through this pointer. Each tap then makes a view from it.
    auto modal = std::make_shared<ModalTemplate<InstancedItemDetailView>>(
        MakeGearDetailModalTemplate(page.GetScene(), binder, stats));
    GameEventOfIModalViewBool* open = nullptr;
    engine::AssetBinder forOpen = binder.ForComponent("LoadoutScreenScript");
    forOpen.Field("SE_AddModalViewStack", open);
    return [modal, open, openedOn](const std::shared_ptr<InstancedItem>& item) {
        InstancedItemDetailView* view = modal->Instantiate();
        if (!view) {
            return;
        }
        // The view gets its item and origin before the event is raised, so whoever handles the
        // event receives a view that is already filled in.
        view->Item = item;
        // Opened from this page: the way to the inventory is not offered.
        view->CurrentSubscreen = [openedOn] { return openedOn; };
        if (open) {
            open->Raise(view, true);
        }
    };
}

SubMatrixScreen& InstallLoadoutScreen(engine::Node& page, const engine::AssetBinder& binder,
                                      LoadoutScreenOptions options) {
    // While the page is off, its new components are not enabled, which leaves time to bind their
    // events first. The earlier state is kept so that installing a hidden page does not show it.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<LoadoutScreenScript>();
    // Collects components with their type names, so that binding can wait until the whole page is
    // built.
    std::vector<std::pair<engine::Component*, std::string>> toBind;
    // This must come before the slots and MakeTile are set up, because each of them copies the
    // opener.
    if (!options.OpenItemDetail) {
        options.OpenItemDetail = GearDetailOpener(page, binder, options.Stats, SubscreenName::LoadoutScreen);
    }

    engine::Node& slots = page.AddChild("Loadout");
    // The bands are stacked by hand: slots from 12 to 184, sell zone from 196 to 260, gauge from
    // 268 to 298 and inventory from 310 down. A change to one height means moving those below it.
    // Two slot rows of 80 with a gap of 10 take 170 of the 172 units.
    page_parts::PlaceBand(slots, 12.0f, 172.0f);
    auto& slotGrid = slots.AddComponent<ui::GridLayoutGroup>();
    // Six across the band (the page less 12 on each side), stopping short of the page's information button.
    constexpr float kSlotGap = 6.0f;
    // Before the button's clearance is taken off, 540 - 12 - 30 leaves 498 units for six slots, or
    // 83 each; every 6 units of clearance make a slot 1 narrower.
    constexpr float kSlotWidth = (540.0f - 12.0f - info_button::kClearance - 5 * kSlotGap) / 6;
    slotGrid.cellSize = {kSlotWidth, 80.0f};
    slotGrid.spacing = {kSlotGap, 10.0f};
    slotGrid.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    slotGrid.constraintCount = 6;
    // The table's order is the order on screen: its first six entries fill the upper row and the
    // last six the lower one.
    for (const auto& [slotKind, term] : kLoadoutSlotTerms) {
        engine::Node& node =
            slots.AddChild(std::string("Slot ") + std::string(EnumToName(LootSlotNames, slotKind)));
        node.AddComponent<ui::RectTransform>();
        auto& frame = node.AddComponent<ui::Image>();
        frame.skin = ui::ImageSkin::Plain;
        frame.color = kEmpty;
        auto& slot = node.AddComponent<SlotItemScript>();
        slot.Slot = slotKind;
        // The record of what the slot holds is an asset looked up by a name built from the slot
        // kind, so a second request for that name reaches the same record, not one private to this
        // page.
        auto& slotted = page.GetScene().GetEngine().Assets().GetOrCreate<SlottedItem>(
            std::string("SlottedItem ") + std::string(EnumToName(LootSlotNames, slotKind)));
        slotted.Slot = slotKind;
        slot.Item = &slotted;
        slot.Container = engine::Handle<engine::Node>(&node);
        slot.RarityBG = engine::Handle<ui::Image>(&frame);
        engine::Node& itemRect = node.AddChild("ItemRect");
        itemRect.AddComponent<ui::RectTransform>().Stretch();
        slot.SlottedIcon = AddIcon(itemRect, 20.0f);  // above the slot name
        const Badges slotBadges = AddBadges(itemRect);
        slot.LevelIndicatorPrefab = slotBadges.levelIndicator;
        slot.LevelText = slotBadges.level;
        slot.StatsFullImage = slotBadges.statsFull;
        // The slot is given no forge-lock part, so the lock that AddBadges made is removed here.
        slotBadges.forgeLock->Destroy();
        // A dark band under the name, so it reads on light rarity backings too.
        engine::Node& band = node.AddChild("NameBand");
        auto& bandRect = band.AddComponent<ui::RectTransform>();
        // Anchored along the whole bottom edge, so the width follows the slot and just the height
        // of 20 is fixed. That matches the icon's bottom inset.
        bandRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        bandRect.SetPivot({0.5f, 0.0f});
        bandRect.SetSizeDelta({0.0f, 20.0f});
        auto& bandImage = band.AddComponent<ui::Image>();
        bandImage.skin = ui::ImageSkin::Plain;
        bandImage.color = {0.05f, 0.05f, 0.07f, 0.78f};
        bandImage.raycastTarget = false;
        ui::Text& bandLabel = AddLabel(band, "Label", 13.0f, ui::TextAlign::MiddleCenter);
        // A long slot name (Portuguese, Spanish) is drawn smaller, on one line, across nearly all the band.
        bandLabel.GetNode().GetComponent<ui::RectTransform>()->Stretch({2.0f, 2.0f}, {-2.0f, -2.0f});
        bandLabel.wrap = false;
        bandLabel.minFontSize = 8.0f;
        bandLabel.GetNode().AddComponent<ui::LocalizedText>().SetTerm(term);
        engine::Node& glow = node.AddChild("Highlight");
        // The negative inset lets the glow reach 3 units past the slot on every side. It stays
        // hidden until ActiveSlotEffect is used to show it.
        glow.AddComponent<ui::RectTransform>().Stretch({-3.0f, -3.0f}, {3.0f, 3.0f});
        auto& glowImage = glow.AddComponent<ui::Image>();
        glowImage.color = {1.0f, 0.85f, 0.3f, 0.35f};
        glowImage.raycastTarget = false;
        glow.SetActive(false);
        slot.ActiveSlotEffect = engine::Handle<ui::Image>(&glowImage);
        slot.OpenItemDetail = options.OpenItemDetail;
        // The button holds a handle to the slot, tested at each tap, instead of a bare reference
        // that could outlive it.
        node.AddComponent<ui::Button>().onClick.AddListener([s = engine::Handle<SlotItemScript>(slot)] {
            if (s)
                s->OnTapped();
        });
        toBind.emplace_back(&slot, slot.TypeName());
    }

    BuildSellZone(page, binder, "SellZone", 196.0f, 64.0f, "GEAR/GEAR_SellZone");

    engine::Node& gaugeRow = page.AddChild("InventoryStatus");
    page_parts::PlaceBand(gaugeRow, 268.0f, 30.0f);
    auto& status = gaugeRow.AddComponent<InventoryStatusWidget>();
    BuildCapacityGauge(gaugeRow, status);
    toBind.emplace_back(&status, status.TypeName());

    engine::Node& inventory = page.AddChild("Inventory");
    auto& invRect = inventory.AddComponent<ui::RectTransform>();
    // Fills the rest of the page below the gauge: 310 from the top and 12 from the other edges.
    invRect.Stretch({12.0f, 12.0f}, {-12.0f, -310.0f});
    auto& grid = inventory.AddComponent<ui::GridLayoutGroup>();
    grid.cellSize = {64.0f, 64.0f};
    grid.spacing = {8.0f, 8.0f};
    grid.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Seven cells of 64 with six gaps of 8 take 496 units, which fits the 516 left between the
    // side margins of a 540 wide page.
    grid.constraintCount = 7;
    auto& management = page.AddComponent<InventoryManagement>();
    management.GridView = engine::Handle<engine::Node>(&inventory);
    // Used for item cells and for the empty filler cells alike, so it adds nothing that depends on
    // an item.
    management.MakeCell = [](engine::Node& gridNode) -> engine::Node& {
        engine::Node& cell = gridNode.AddChild("Cell");
        cell.AddComponent<ui::RectTransform>();
        auto& image = cell.AddComponent<ui::Image>();
        image.color = kEmpty;
        image.raycastTarget = false;
        return cell;
    };
    // The binder and the opener are captured by value because tiles are made on later inventory
    // updates, after this call and its reference parameters have ended.
    management.MakeTile = [binder, open = options.OpenItemDetail](
                              engine::Node& cell,
                              const std::shared_ptr<InstancedItem>& item) -> InventoryItemWidget& {
        return MakeInventoryItemTile(cell, item, binder, open);
    };
    toBind.emplace_back(&management, management.TypeName());

    // Each component gets a binder for its own type name, so equal field names in different types
    // can resolve to different assets.
    for (auto& [component, type] : toBind) {
        engine::AssetBinder fields = binder.ForComponent(type);
        component->Bind(fields);
    }
    engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
    screen.Bind(forScreen);
    // Must stay last: if the page was on, this is where its components are enabled, and they
    // subscribe to the events bound above.
    page.SetActive(wasActive);
    return screen;
}

// Keys are a component's type name, a dot and the field name exactly as its Bind spells it. A
// field renamed there needs the same change here.
void AddLoadoutAliases(engine::AssetAliases& aliases) {
    // Every drop target answers on one asset, whatever the field is called.
    aliases.Add("SlotItemScript.DropZoneEvent", "DropZoneGameEvent");
    AddSellZoneAliases(aliases);
    aliases.Add("InventoryItemWidget.OtherDropZoneEvent", "DropZoneGameEvent");
    aliases.Add("InventoryItemWidget.InventoryItemSelectedGameEvent", "ItemSelectedGameEvent");
    aliases.Add("InventoryItemWidget.SE_AssignItemToSlot", "SE_AssignLootItemGameEvent");
    aliases.Add("InventoryItemWidget.SE_CombineTwoItemsSuccess", "SE_CombineInventoryItemsSuccess");
    // The odd capitals in the key match the field name used in Bind; the asset itself is spelled
    // differently. InventoryStatusWidget's field below maps to the same asset, so one publication
    // updates both the grid and the gauge.
    aliases.Add("InventoryManagement.InventoryUpdatedGameEVent", "InventoryUpdatedGameEvent");
    aliases.Add("InventoryManagement.SE_RequestInventoryItems", "SE_RequestUpdateInventoryItems");
    aliases.Add("SlotItemScript.SlottedItemUpdatedGameEvent", "SlottedItemUpdatedEvent");
    aliases.Add("SlotItemScript.SlottedItemResetGameEvent", "SE_SlottedItemReset");
    aliases.Add("InventoryStatusWidget.SE_InventoryUpdatedGameEvent", "InventoryUpdatedGameEvent");
}

// Registers how to build the page instead of building it now. The binder and options are copied
// into the maker, and each page gets its own copy of the options, so a default detail opener is
// made per page. A maker already registered for this screen is replaced.
void AddLoadoutScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           LoadoutScreenOptions options) {
    navigation.Makers[SubscreenName::LoadoutScreen] = [binder,
                                                       options](engine::Node& page) -> SubMatrixScreen& {
        return InstallLoadoutScreen(page, binder, options);
    };
}

}  // namespace vr
