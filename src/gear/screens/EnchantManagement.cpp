/*
 * Builds the enchant page and keeps its grid in step with the published enchants. The page is
 * assembled and bound while switched off; enabling it starts the listeners and asks for the list,
 * and each list that arrives replaces all cells. During a drag a new list only sets a flag, and
 * the end of the drag turns that flag into a fresh request. The aliases at the end join fields of
 * different components to one event, without which tiles, slots and manager would not hear each
 * other.
 */
#include "gear/screens/EnchantManagement.h"

#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/screens/EnchantItemWidget.h"
#include "gear/screens/EnchantSlotZone.h"
#include "gear/screens/EnchantsStatusWidget.h"
#include "gear/screens/LoadoutScreen.h"
#include "gear/screens/SellForGoldScript.h"
#include "common/EnumNames.h"
#include "platform/engine/Node.h"
#include "gear/screens/InstancedEnchantDetailModalView.h"
#include "gear/screens/LightningBoltWidget.h"
#include "platform/ui/LightningBoltRenderer.h"
#include "progression/records/BaseStat.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <map>
#include <string>

namespace vr {

namespace {

// Shared by the slots and the grid, so changing it also changes how many rows the slots take and
// moves everything that is placed below them.
constexpr int kColumns = 6;
constexpr float kCell = 62.0f;  // seven rows of forty fit above the footer
constexpr float kGap = 6.0f;
// Six slots and their gaps across the slots' area (the page less 10 on each side), stopping short of the page's
// information button.
constexpr float kSlotWidth = (520.0f - (info_button::kClearance - 10.0f) - (kColumns + 1) * kGap) / kColumns;
constexpr float kSlotHeight = 62.0f;
// The vertical positions depend on each other. Twelve slots make two rows from 10 down, ending at
// 10 + 62 + 6 + 62 = 140, where this row starts; its boxes end at 190, the sell zone runs from 196
// to 238 and the grid starts at 246. A taller slot or box means moving all that follows.
constexpr float kStatRowTop = 140.0f;
constexpr float kStatBox = 50.0f;
constexpr float kStatBoxWidth = 56.0f;
constexpr float kSellTop = 196.0f;
constexpr float kSellHeight = 42.0f;
constexpr float kGridTop = 246.0f;
// A tile covers 55.8 of its cell's 62, so the backing stays visible as a rim.
constexpr float kTileScale = 0.9f;
constexpr ui::Color kBacking{0.16f, 0.17f, 0.23f, 1.0f};

using page_parts::PlaceTopLeft;

ui::Text& AddLabel(engine::Node& parent, const char* name, float size, ui::TextAlign align) {
    engine::Node& node = parent.AddChild(name);
    node.AddComponent<ui::RectTransform>().Stretch({4.0f, 4.0f}, {-4.0f, -4.0f});
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = align;
    text.color = {0.95f, 0.93f, 0.88f, 1.0f};
    // Labels take no pointer hits, so a tap or drag on the text goes to the tile or slot that
    // carries it.
    text.raycastTarget = false;
    return text;
}

// Placed by its centre, so its world position is the middle a bolt aims at.
ui::RectTransform& PlaceCentred(engine::Node& node, float left, float top, float w, float h) {
    auto& rt = node.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({w, h});
    // The anchor is the parent's top left corner and y grows upwards, hence the minus. A node 62
    // high with its top at 68 gets y = -(68 + 31) = -99.
    rt.SetAnchoredPosition({left + w / 2.0f, -(top + h / 2.0f)});
    return rt;
}

// Fills row by row from the index alone. Six cells and five gaps take 402 of 520, so kGridLeft is
// 59; index 8 is column 2 of row 1, at left 59 + 2 * 68 = 195 and top 68.
engine::Node& AddCell(engine::Node& grid, int index) {
    // Centred in the page's 520-pixel band.
    constexpr float kGridLeft = (520.0f - kColumns * kCell - (kColumns - 1) * kGap) / 2.0f;
    const float left = kGridLeft + static_cast<float>(index % kColumns) * (kCell + kGap);
    const float top = static_cast<float>(index / kColumns) * (kCell + kGap);
    engine::Node& cell = grid.AddChild("Cell " + std::to_string(index));
    PlaceTopLeft(cell, left, top, kCell, kCell);
    auto& backing = cell.AddComponent<ui::Image>();
    backing.skin = ui::ImageSkin::Panel;
    backing.color = kBacking;
    backing.raycastTarget = false;
    return cell;
}

}  // namespace

void EnchantManagement::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("EnchantsUpdatedGameEvent", EnchantsUpdatedGameEvent);
    b.Field("SE_EnchantItemDragging", SE_EnchantItemDragging);
    b.Field("SE_CombineEnchantsSuccess", SE_CombineEnchantsSuccess);
    b.Field("SE_RequestEnchantItems", SE_RequestEnchantItems);
}

void EnchantManagement::Awake() {
    const engine::Handle<EnchantManagement> self(*this);
    listeners_.Add(&EnchantsUpdatedGameEvent,
                   [self](const ListRef<std::shared_ptr<InstancedEnchantItem>>& list) {
                       if (self)
                           self->OnEnchantsUpdated(list);
                   });
    listeners_.Add(&SE_EnchantItemDragging, [self](bool dragging) {
        if (self)
            self->OnEnchantItemDragging(dragging);
    });
    // A combine changes amounts without needing new tiles: each one reads its record again. A
    // failed combine changes nothing here.
    listeners_.Add(&SE_CombineEnchantsSuccess, [self](bool success) {
        if (!self || !success)
            return;
        for (EnchantItemWidget* tile : self->Tiles())
            tile->UpdateVisual();
    });
}

void EnchantManagement::OnEnable() {
    SubMatrixScreen::OnEnable();
    // Listening starts before the request, because the list may be published while the request is
    // still being raised and would otherwise be missed.
    listeners_.Enable();
    if (SE_RequestEnchantItems) {
        SE_RequestEnchantItems->Raise();
    }
}

void EnchantManagement::OnDisable() {
    listeners_.Disable();
    SubMatrixScreen::OnDisable();
}

// Without a config this is 0, which only means no empty cells; the enchants in the list are shown
// regardless.
int EnchantManagement::Capacity() const {
    return SO_VersionConfig && SO_VersionConfig->Value
               ? SO_VersionConfig->Value->InventoryConfig.BaseEnchantsMax
               : 0;
}

void EnchantManagement::OnEnchantsUpdated(const ListRef<std::shared_ptr<InstancedEnchantItem>>& list) {
    // The list itself is not kept, only the fact that one came. Three lists during one drag lead
    // to a single request afterwards, which brings the state of that moment.
    if (enchantItemBeingDragged_) {
        doRefreshEnchants_ = true;
        return;
    }
    engine::Node* grid = GridView.Get();
    if (!grid) {
        return;
    }
    // Destroyed cells can stay among the children for a while, which is why Tiles() passes over
    // those that are pending.
    for (const auto& cell : grid->Children()) {
        cell->Destroy();
    }
    // Done before the list is checked, so the slots are redrawn even when the list is null and the
    // grid is left bare.
    for (const auto& slot : Slots) {
        if (slot)
            slot->UpdateVisual();
    }
    if (!list) {
        return;
    }
    int index = 0;
    for (const auto& enchant : *list) {
        engine::Node& cell = AddCell(*grid, index++);
        engine::Node& tileNode = cell.AddChild("Enchant");
        // Switched on once bound, so its listeners find their events.
        tileNode.SetActive(false);
        auto& rt = tileNode.AddComponent<ui::RectTransform>();
        rt.Stretch();
        rt.SetLocalScale({kTileScale, kTileScale});
        // The widget raises this canvas's sorting order while the tile is dragged; without it the
        // tile could slide beneath later cells.
        tileNode.AddComponent<ui::Canvas>();
        tileNode.AddComponent<ui::Image>().color = {0.30f, 0.24f, 0.45f, 1.0f};
        auto& tile = tileNode.AddComponent<EnchantItemWidget>();
        tileNode.AddComponent<ui::Button>().onClick.AddListener(
            [t = engine::Handle<EnchantItemWidget>(tile)] {
                if (t)
                    t->OnTap();
            });
        tile.StatText = &AddLabel(tileNode, "Stat", 20.0f, ui::TextAlign::UpperCenter);
        tile.EnchantText = &AddLabel(tileNode, "Amount", 28.0f, ui::TextAlign::LowerCenter);
        // Has to come before the tile is switched on, and gives it both its events and the maker
        // of its detail modal.
        if (BindTile) {
            BindTile(tile);
        }
        // Writes the amount and stat into the two labels, so it must follow their creation.
        tile.SetEnchant(enchant);
        tileNode.SetActive(true);
    }
    // Goes on from the last tile. With 14 enchants and a capacity of 40, cells 14 to 39 are added
    // empty; with more enchants than capacity the loop adds none and no enchant is cut off.
    for (; index < Capacity(); ++index) {
        AddCell(*grid, index);
    }
}

void EnchantManagement::OnEnchantItemDragging(bool dragging) {
    // Both flags are cleared before the request goes out: the list may come back inside the raise,
    // and a drag flag still set would hold it back again.
    enchantItemBeingDragged_ = dragging;
    if (!dragging && doRefreshEnchants_) {
        doRefreshEnchants_ = false;
        if (SE_RequestEnchantItems) {
            SE_RequestEnchantItems->Raise();
        }
    }
}

// Goes through the live cells in grid order; empty ones have no "Enchant" child and are skipped.
// The pointers are for immediate use, as the next rebuild destroys the tiles behind them.
std::vector<EnchantItemWidget*> EnchantManagement::Tiles() const {
    std::vector<EnchantItemWidget*> tiles;
    if (engine::Node* grid = GridView.Get()) {
        for (const auto& cell : grid->Children()) {
            if (cell->IsDestroyPending())
                continue;
            if (engine::Node* node = cell->Find("Enchant")) {
                if (auto* tile = node->GetComponent<EnchantItemWidget>())
                    tiles.push_back(tile);
            }
        }
    }
    return tiles;
}

EnchantManagement& InstallEnchantScreen(engine::Node& page, const engine::AssetBinder& binder,
                                        const EnchantScreenOptions& options) {
    const bool wasActive = page.activeSelf();
    // Off while it is being built, so no component wakes with unbound fields. In particular,
    // OnEnable would find no request event to raise and the grid would stay empty.
    page.SetActive(false);
    auto& screen = page.AddComponent<EnchantManagement>();
    engine::Node& slots = page.AddChild("Slots");
    slots.AddComponent<ui::RectTransform>().Stretch({10.0f, 0.0f}, {-10.0f, -10.0f});
    const auto openDetail = GearDetailOpener(page, binder, options.Stats, SubscreenName::EnchantsScreen);
    int index = 0;
    for (const auto& [kind, term] : kLoadoutSlotTerms) {
        engine::Node& node = slots.AddChild("EnchantSlot " + std::string(EnumToName(LootSlotNames, kind)));
        // The order of kLoadoutSlotTerms decides the place: index 7 lands in column 1 of row 1, 68
        // below the top of the slots' area.
        const int column = index % kColumns;
        const int row = index / kColumns;
        ++index;
        PlaceCentred(node, kGap + static_cast<float>(column) * (kSlotWidth + kGap),
                     static_cast<float>(row) * (kSlotHeight + kGap), kSlotWidth, kSlotHeight);
        auto& backing = node.AddComponent<ui::Image>();
        backing.skin = ui::ImageSkin::Panel;
        backing.color = kBacking;
        // The slot's redraw shows and hides a bonus slot through this group; a bonus slot without
        // one would stay visible while closed.
        if (IsBonusLoadoutSlot(kind)) {
            node.AddComponent<ui::CanvasGroup>();
        }
        auto& zone = node.AddComponent<EnchantSlotZone>();
        zone.Slot = kind;
        zone.EmptyTerm = term;
        engine::Node& icon = node.AddChild("Icon");
        PlaceTopLeft(icon, 4.0f, (kSlotHeight - 30.0f) / 2.0f, 30.0f, 30.0f);
        auto& iconImage = icon.AddComponent<ui::Image>();
        iconImage.raycastTarget = false;
        icon.SetActive(false);
        zone.Icon = engine::Handle<ui::Image>(&iconImage);
        ui::Text& label = AddLabel(node, "Label", 12.0f, ui::TextAlign::MiddleCenter);
        // Starts right of the icon, which stands at 4 and is 30 wide. The slot's redraw sets this
        // again, depending on whether an item is shown.
        label.GetNode().GetComponent<ui::RectTransform>()->Stretch({34.0f, 2.0f}, {-2.0f, -2.0f});
        label.minFontSize = 8.0f;
        zone.Label = &label;
        zone.OpenItemDetail = openDetail;
        node.AddComponent<ui::Button>().onClick.AddListener([z = engine::Handle<EnchantSlotZone>(zone)] {
            if (z)
                z->OnTapped();
        });
        engine::AssetBinder forZone = binder.ForComponent(zone.TypeName());
        zone.Bind(forZone);
        screen.Slots.emplace_back(zone);
    }
    engine::Node& statRow = page.AddChild("StatRow");
    statRow.AddComponent<ui::RectTransform>().Stretch({10.0f, 0.0f}, {-10.0f, -kStatRowTop});
    std::map<Stat, engine::Handle<engine::Node>> boxes;
    int column = 0;
    for (const auto& [name, stat] : StatNames) {
        // Skipped before column is advanced, so the unset stat leaves no hole in the row.
        if (stat == Stat::NotSet)
            continue;
        engine::Node& box = statRow.AddChild("StatBox " + std::string(name));
        // As wide as the longest abbreviation needs, a little flatter to leave room for the sell zone.
        PlaceCentred(box, kGap + static_cast<float>(column++) * (kStatBoxWidth + 7.0f), 0.0f, kStatBoxWidth, kStatBox);
        auto& backing = box.AddComponent<ui::Image>();
        backing.skin = ui::ImageSkin::Panel;
        backing.color = kBacking;
        backing.raycastTarget = false;
        ui::Text& label = AddLabel(box, "Abbr", 18.0f, ui::TextAlign::MiddleCenter);
        label.SetText(std::string(name));
        label.SetBold(true);
        // The stat's colour as a strip: dark colours would not read as text on the dark box.
        engine::Node& strip = box.AddChild("Colour");
        auto& stripRect = strip.AddComponent<ui::RectTransform>();
        stripRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        stripRect.SetPivot({0.5f, 0.0f});
        // With the anchors spanning the box, the width is the box's less 16, or 8 free on each
        // side. The strip is 6 high and its lower edge stands 7 above the bottom of the box.
        stripRect.SetSizeDelta({-16.0f, 6.0f});
        stripRect.SetAnchoredPosition({0.0f, 7.0f});
        auto& stripImage = strip.AddComponent<ui::Image>();
        stripImage.skin = ui::ImageSkin::Plain;
        stripImage.color = options.Stats.ColourOf(stat);
        stripImage.raycastTarget = false;
        // The bolt looks up its target by stat in this map, which is handed over once all boxes
        // exist.
        boxes[stat] = engine::Handle<engine::Node>(box);
    }
    BuildSellZone(page, binder, "EnchantSellZone", kSellTop, kSellHeight, "GEAR/GEAR_SellEnchantZone");
    engine::Node& grid = page.AddChild("EnchantGrid");
    grid.AddComponent<ui::RectTransform>().Stretch({10.0f, 0.0f}, {-10.0f, -kGridTop});
    screen.GridView = engine::Handle<engine::Node>(grid);
    // Shared, because the template must outlive this function: BindTile holds it, and so does the
    // modal maker of each tile.
    auto modal = std::make_shared<ModalTemplate<InstancedEnchantDetailModalView>>(
        MakeEnchantDetailModalTemplate(page.GetScene(), binder));
    // The binder is captured by value since this runs again for each tile of every rebuild, long
    // after the installation has returned.
    screen.BindTile = [binder, modal](EnchantItemWidget& tile) {
        engine::AssetBinder forTile = binder.ForComponent(tile.TypeName());
        tile.Bind(forTile);
        tile.ItemDetailViewModalPrefab = [modal] { return modal->Instantiate(); };
    };
    // Below the grid's seventh row, above the footer.
    BuildEnchantsStatus(page, binder, 18.0f, 26.0f, kGridTop + 7.0f * (kCell + kGap) - 2.0f, 24.0f);
    // Last on the page, so the bolt is drawn over the slots, row and grid.
    engine::Node& boltNode = page.AddChild("LightningBolt");
    boltNode.AddComponent<ui::RectTransform>().Stretch();
    auto& renderer = boltNode.AddComponent<ui::LightningBoltRenderer>();
    auto& bolt = boltNode.AddComponent<LightningBoltWidget>();
    bolt.Renderer = engine::Handle<ui::LightningBoltRenderer>(renderer);
    bolt.StatBoxes = std::move(boxes);
    bolt.Stats = options.Stats;
    bolt.ThunderAudio = options.ThunderAudio;
    engine::AssetBinder forBolt = binder.ForComponent(bolt.TypeName());
    bolt.Bind(forBolt);
    engine::AssetBinder forScreen = binder.ForComponent(screen.TypeName());
    screen.Bind(forScreen);
    // If the page was active, this is the moment its components wake and the first list is
    // requested, so all binding has to be done by now.
    page.SetActive(wasActive);
    return screen;
}

void AddEnchantScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           EnchantScreenOptions options) {
    // Binder and options are copied into the maker, which runs whenever the navigation builds the
    // page. A maker already set for this screen is replaced.
    navigation.Makers[SubscreenName::EnchantsScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        return InstallEnchantScreen(page, binder, options);
    };
}

// Each key is a component's TypeName and the field name it passes to Bind, so renaming either
// breaks the link without a compile error.
void AddEnchantScreenAliases(engine::AssetAliases& aliases) {
    // A tile hears the other tiles' drags and answers on the zones' event.
    aliases.Add("EnchantItemWidget.EnchantSelectedGameEvent", "EnchantItemSelectedGameEvent");
    // With both fields on one event, a tile that offers itself is gathered by the dragged tile in
    // the same way as a slot.
    aliases.Add("EnchantItemWidget.OtherDropZoneEvent", "DropZoneGameEvent");
    // The manager's names for the tile's requests.
    aliases.Add("EnchantItemWidget.AddEnchantToSlottedItemGameEvent", "SlottedItemEnchantGameEvent");
    aliases.Add("EnchantItemWidget.SE_SellEnchantItemForGold", "SellEnchantGameEvent");
    aliases.Add("InstancedEnchantDetailModalView.SE_SellEnchantForGold", "SellEnchantGameEvent");
    aliases.Add("EnchantManagement.SE_RequestEnchantItems", "SE_RequestUpdateEnchants");
    aliases.Add("EnchantsStatusWidget.SE_EnchantsUpdatedGameEvent", "EnchantsUpdatedGameEvent");
    aliases.Add("EnchantSlotZone.SE_RequestPlayButtonTap", "SE_RequestPlayButtonTap");
    AddSellZoneAliases(aliases);
}

}  // namespace vr
