/*
 * Draws one reward record as a tile and answers a tap on it. BuildRewardTile assembles the nodes
 * and binds the events; UpdateVisual then asks the record for its typed reward, has
 * MakeRewardSubTile draw it under RewardContainer, and starts the listeners that keep the no-room
 * marker current. A record without a typed reward turns the tile into an invisible gap instead.
 * OnButtonSelected looks the reward type up in the shared DetailModals map and pushes the
 * resulting modal on a named sub-screen's stack or on the general one. Item must be set before
 * UpdateVisual, and ShowRecord gives a drawn tile another record.
 */
#include "loot/screens/RewardHistoryItemWidget.h"

#include "app/navigation/SubscreenName.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/KeyReward.h"
#include "events/records/EventCollectibleReward.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/RewardRoom.h"
#include "loot/records/TypedRewards.h"
#include "tower/records/TowerTreasureReward.h"
#include "loot/screens/RewardDataWidgets.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>

namespace vr {

namespace {

// Upper bound for taps: OnButtonSelected opens nothing for a type whose value lies above this one.
constexpr int kHighestRewardType = static_cast<int>(RewardType::EventCollectible);

// Pictures of the types whose reward names none of its own.
const std::map<RewardType, std::string>& TypeIcons() {
    // Built on the first call and shared afterwards, so iterators from two calls belong to the
    // same map and may be compared.
    static const std::map<RewardType, std::string> icons{
        {RewardType::Gold, "Gold Icon 40x40"},
        {RewardType::Xp, "XP Icon 40x40"},
        {RewardType::Element, "Gem Green"},
        {RewardType::Everlerium, "Ruby Icon"},
        {RewardType::EveBolt, "Ultra Icon 40x40"},
        {RewardType::Renown, "Power Icon"},
        {RewardType::Enchant, "Enchant Icon 40x40"},
        {RewardType::GameSpeed, "Speed Icon 40x40"},
        {RewardType::BankRoll, "D20 Icon"},
        {RewardType::PPBonus, "Power Icon"},
        {RewardType::Collectible, "Collectable Notice Icon"},
        {RewardType::EventCollectible, "Event Notice Icon"},
        {RewardType::TowerTreasure, "Treasure StarMap"},
        {RewardType::AccessKey, "Key Notice Icon"},
    };
    return icons;
}

// Plain pointers to the parts MakeSubTile has just added to the tree; nothing here deletes them.
struct SubTile {
    engine::Node* node = nullptr;
    ui::Image* icon = nullptr;
    ui::Text* amount = nullptr;
};

// Builds the bare picture and amount that the type's case then fills in. The anchors give the icon
// the band from 0.3 to 0.95 of the height and the amount the band from 0.02 to 0.3, so the two do
// not overlap at any tile size.
SubTile MakeSubTile(engine::Node& container, RewardType type) {
    SubTile tile;
    engine::Node& node = container.AddChild("RewardData");
    node.AddComponent<ui::RectTransform>().Stretch();
    engine::Node& icon = node.AddChild("Icon");
    auto& iconRect = icon.AddComponent<ui::RectTransform>();
    iconRect.SetAnchors({0.15f, 0.3f}, {0.85f, 0.95f});
    iconRect.SetSizeDelta({0.0f, 0.0f});
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    // Neither the icon nor the amount takes raycasts, so a tap on them is left to the tile's
    // button.
    image.raycastTarget = false;
    // A type without an entry, such as Gear or TreasureChest, leaves the sprite unset here.
    const auto found = TypeIcons().find(type);
    if (found != TypeIcons().end()) {
        image.SetSprite(found->second);
    }
    engine::Node& amount = node.AddChild("Amount");
    auto& amountRect = amount.AddComponent<ui::RectTransform>();
    amountRect.SetAnchors({0.0f, 0.02f}, {1.0f, 0.3f});
    amountRect.SetSizeDelta({0.0f, 0.0f});
    auto& text = amount.AddComponent<ui::Text>();
    text.SetFontSize(17.0f);
    text.alignment = ui::TextAlign::MiddleCenter;
    text.color = {0.96f, 0.93f, 0.84f, 1.0f};
    text.raycastTarget = false;
    tile.node = &node;
    tile.icon = &image;
    tile.amount = &text;
    return tile;
}

// Data is the component that draws, Reward the record type it expects. A reward of another type
// makes the cast yield null, so Data gets a null reward rather than a wrong one. The fields are
// assigned before UpdateVisual, which draws from them.
template <class Data, class Reward>
void DrawAmount(const SubTile& tile, const std::shared_ptr<IReward>& reward) {
    auto& data = tile.node->AddComponent<Data>();
    // Named for what it shows, so a script finds a kind of reward in a strip.
    tile.node->SetName(data.TypeName());
    data.AmountImage = tile.icon;
    data.AmountText = tile.amount;
    data.reward = std::dynamic_pointer_cast<Reward>(reward);
    data.UpdateVisual();
}

}  // namespace

// Compares whole names without trimming, so "huntscreen" finds HuntScreen while the same word with
// a leading space finds nothing.
std::optional<SubscreenName> SubscreenFromText(const std::string& text) {
    if (text.find_first_not_of(" \t") == std::string::npos) {
        return std::nullopt;
    }
    // The scan covers 1 up to HuntScreen: the value 0 is not returned, and a sub-screen numbered
    // above HuntScreen would not be found.
    for (int value = 1; value <= static_cast<int>(SubscreenName::HuntScreen); ++value) {
        const auto name = static_cast<SubscreenName>(value);
        const std::string_view known = SubscreenNameText(name);
        // The sizes must be compared first, because this form of std::equal takes the second
        // range's length on trust and would read past a shorter text.
        if (known.size() == text.size() &&
            std::equal(known.begin(), known.end(), text.begin(), [](char a, char b) {
                // std::tolower is undefined for negative values, which a plain char can hold,
                // hence the casts.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            return name;
        }
    }
    return std::nullopt;
}

// The sub-tile starts with its type's icon, and the cases below only refine it. A null or
// mismatched reward therefore still gives a node, drawn with whatever the case can do without the
// record.
engine::Node& MakeRewardSubTile(engine::Node& container, RewardType type, const std::shared_ptr<IReward>& reward) {
    SubTile tile = MakeSubTile(container, type);
    switch (type) {
        case RewardType::Gold:
            DrawAmount<GoldRewardData, GoldReward>(tile, reward);
            break;
        case RewardType::Xp:
            DrawAmount<XPRewardData, XPReward>(tile, reward);
            break;
        case RewardType::Renown:
            DrawAmount<RenownRewardData, RenownReward>(tile, reward);
            break;
        case RewardType::Element:
            DrawAmount<ElementRewardData, ElementReward>(tile, reward);
            break;
        case RewardType::Everlerium:
            DrawAmount<EverleriumRewardData, EverleriumReward>(tile, reward);
            break;
        case RewardType::EveBolt:
            DrawAmount<EveBoltRewardData, EveBoltReward>(tile, reward);
            break;
        // The number under gear is the item's level, not a count: a level 12 item shows "12".
        // Without an item both picture and text stay unset.
        case RewardType::Gear: {
            const auto gear = std::dynamic_pointer_cast<GearReward>(reward);
            if (gear && gear->Item) {
                tile.icon->SetSprite(gear->Item->IconName());
                tile.amount->SetText(std::to_string(gear->Item->Level));
            }
            break;
        }
        case RewardType::Enchant: {
            tile.node->SetName("EnchantItemData");
            auto& data = tile.node->AddComponent<EnchantItemData>();
            data.EnchantImage = tile.icon;
            data.EnchantAmount = tile.amount;
            data.Reward = std::dynamic_pointer_cast<EnchantReward>(reward);
            data.UpdateVisual();
            break;
        }
        case RewardType::AccessKey: {
            const auto key = std::dynamic_pointer_cast<KeyReward>(reward);
            // An empty icon name would replace the type's icon with nothing useful, so the type's
            // icon stays.
            if (key && key->Item && !key->Item->IconName.empty()) {
                tile.icon->SetSprite(key->Item->IconName);
            }
            // Named for what it shows, so a key can be told from other tiles.
            tile.node->SetName("KeyRewardData");
            auto& data = tile.node->AddComponent<KeyRewardData>();
            data.KeyImage = tile.icon;
            data.KeyName = tile.amount;
            data.SetReward(key);
            data.UpdateVisual();
            break;
        }
        case RewardType::Collectible: {
            // The collectible's own picture, and how many when more than one.
            const auto collectible = std::dynamic_pointer_cast<CollectibleReward>(reward);
            if (collectible && collectible->Item && !collectible->Item->iconName.empty()) {
                tile.icon->LoadSprite(collectible->Item->iconName);
            }
            // A quantity of 1 leaves the text unset; 3 shows "3".
            if (collectible && collectible->quantity > 1) {
                tile.amount->SetText(std::to_string(collectible->quantity));
            }
            break;
        }
        case RewardType::EventCollectible: {
            auto& data = tile.node->AddComponent<EventCollectibleItemData>();
            data.Icon = tile.icon;
            data.item = std::dynamic_pointer_cast<EventCollectibleReward>(reward);
            data.UpdateVisual();
            // Written after UpdateVisual, so the count is the last thing set on the tile.
            if (data.item && data.item->quantity > 1) {
                tile.amount->SetText(std::to_string(data.item->quantity));
            }
            break;
        }
        case RewardType::TowerTreasure: {
            // The treasure's own picture over the type's.
            tile.node->SetName("TowerTreasureData");
            auto& data = tile.node->AddComponent<TowerTreasureData>();
            data.Icon = tile.icon;
            data.SetItem(std::dynamic_pointer_cast<TowerTreasureReward>(reward));
            data.UpdateVisual();
            break;
        }
        case RewardType::TreasureChest: {
            auto& chest = tile.node->AddComponent<ChestRewardData>();
            chest.Icon = tile.icon;
            chest.QuantityText = tile.amount;
            chest.reward = std::dynamic_pointer_cast<TreasureChestReward>(reward);
            chest.UpdateVisual();
            break;
        }
        // Types with an icon but no case, such as GameSpeed, BankRoll and PPBonus, end here with
        // their type's picture and no amount.
        default:
            break;
    }
    return *tile.node;
}

// The strings are lookup keys, not just labels: AddRewardScreenAliases redirects some of them to
// differently named events, so renaming a key here means changing its alias too.
void RewardHistoryItemWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_AddModalViewStackToScreen", SE_AddModalViewStackToScreen);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_EnchantsUpdatedGameEvent", SE_EnchantsUpdatedGameEvent);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
}

// Clearing the flag along with the listeners lets the next ListenForRoom call enable them again;
// left set, it would make that call return early.
void RewardHistoryItemWidget::OnDisable() {
    listeners_.Disable();
    listening_ = false;
}

// Both listeners are added together whichever flag is set, and each checks the type of the current
// Item when its event arrives. A tile that ShowRecord moves from gear to an enchant thus needs no
// new registration.
void RewardHistoryItemWidget::ListenForRoom(bool gear, bool enchants) {
    // Only gear and enchants carry a room marker, so a tile of another type does not start
    // listening.
    if (listening_ || (!gear && !enchants)) {
        return;
    }
    if (listeners_.Empty()) {
        // The callbacks hold a handle instead of this, so they can test whether the widget still
        // exists before touching it.
        const engine::Handle<RewardHistoryItemWidget> self(*this);
        listeners_.Add(&SE_InventoryUpdatedGameEvent, [self](const auto&) {
            if (self && self->Item && self->Item->RewardType == RewardType::Gear) {
                self->UpdateHighlight();
            }
        });
        listeners_.Add(&SE_EnchantsUpdatedGameEvent, [self](const auto&) {
            if (self && self->Item && self->Item->RewardType == RewardType::Enchant) {
                self->UpdateHighlight();
            }
        });
    }
    listeners_.Enable();
    listening_ = true;
}

// Adds a sub-tile without removing an earlier one, so calling it twice on one container would
// stack two pictures. ShowRecord clears the container first for that reason.
void RewardHistoryItemWidget::UpdateVisual() {
    engine::Node* container = RewardContainer.Get();
    const std::shared_ptr<IReward> reward = Item ? Item->RewardItem() : nullptr;
    // Reached both for a null Item and for a record whose typed reward is null, including the
    // default Item of a fresh tile.
    if (!reward) {
        Debug::Log("REWaRD ITEM IS NULL");
        if (engine::Node* marker = Highlight.Get()) {
            marker->SetActive(false);
        }
        // A gap of the grid: nothing drawn, nothing to tap.
        if (ui::Button* button = InfoButton.Get()) {
            // The path for a real reward does not switch the button or the panel back on, which is
            // why a tile drawn as a gap cannot be reused for a reward.
            button->SetInteractable(false);
            if (auto* panel = button->GetNode().GetComponent<ui::Image>()) {
                panel->color.a = 0.0f;
                panel->raycastTarget = false;
            }
        }
        return;
    }
    if (container) {
        MakeRewardSubTile(*container, Item->RewardType, reward);
    }
    ListenForRoom(Item->RewardType == RewardType::Gear, Item->RewardType == RewardType::Enchant);
    UpdateHighlight();
}

// Retires the old pictures before UpdateVisual adds the new one. Destroy takes effect later, so
// the list of children can be walked while its entries are being destroyed.
void RewardHistoryItemWidget::ShowRecord(std::shared_ptr<RewardHistoryItem> record) {
    Item = std::move(record);
    if (engine::Node* container = RewardContainer.Get()) {
        for (const auto& child : container->Children()) {
            // Off at once: the new picture is drawn in this frame, before the old one goes.
            child->SetActive(false);
            child->Destroy();
        }
    }
    UpdateVisual();
}

// Answers for gear and enchants only. It also returns false without a character or an Item, and
// HighlightShown reads false as no room, so an unredeemed gear reward is marked while no character
// is set.
bool RewardHistoryItemWidget::HasSpace() const {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!pc || !Item) {
        return false;
    }
    // Counted anew on each call, so the marker reflects the character's state at that moment; a
    // missing version config is passed on as null.
    const RewardRoom room = RewardRoom::Of(pc, SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
    switch (Item->RewardType) {
        case RewardType::Gear:
            return room.FreeInventory > 0;
        case RewardType::Enchant:
            return room.FreeEnchants > 0;
        default:
            return false;
    }
}

// The type test comes first because HasSpace returns false for other types too, which would mark
// gold as having no room. With no free inventory, unredeemed gear is marked and redeemed gear is
// not; UnavailableOverride marks both.
bool RewardHistoryItemWidget::HighlightShown() const {
    if (!Item || (Item->RewardType != RewardType::Gear && Item->RewardType != RewardType::Enchant) ||
        !Item->RewardItem()) {
        return false;
    }
    return UnavailableOverride || (!Item->Redeemed() && !HasSpace());
}

void RewardHistoryItemWidget::UpdateHighlight() {
    if (engine::Node* marker = Highlight.Get()) {
        marker->SetActive(HighlightShown());
    }
}

// The tap event is raised before the reward is looked up, so it also goes out for a tile that has
// no modal to open. DisableInfoModal suppresses both.
void RewardHistoryItemWidget::OnButtonSelected() {
    if (DisableInfoModal) {
        return;
    }
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    const std::optional<SubscreenName> screen = SubscreenFromText(ScreenModal);
    if (!Item || static_cast<int>(Item->RewardType) > kHighestRewardType || !DetailModals) {
        return;
    }
    const auto maker = DetailModals->find(Item->RewardType);
    const std::shared_ptr<IReward> reward = Item->RewardItem();
    // A type can be present in the map with an empty maker, and calling an empty std::function
    // throws, so both are checked.
    if (maker == DetailModals->end() || !maker->second || !reward) {
        return;
    }
    IModalView* modal = maker->second(reward);
    if (!modal) {
        return;
    }
    // A blank or unknown ScreenModal gives no screen, and the modal then goes to the general
    // stack.
    if (screen && SE_AddModalViewStackToScreen) {
        SE_AddModalViewStackToScreen->Raise(modal, *screen, true);
    } else if (SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(modal, true);
    }
}

RewardHistoryItemWidget& BuildRewardTile(engine::Node& parent, const engine::AssetBinder& binder,
                                         const RewardTileOptions& options) {
    engine::Node& root = parent.AddChild("RewardTile");
    const bool wasActive = root.activeSelf();
    // Kept inactive while it is put together, so the components do not go live before their
    // handles, options and events are set.
    root.SetActive(false);
    auto& rect = root.AddComponent<ui::RectTransform>();
    rect.SetSizeDelta({options.Size, options.Size});
    auto& element = root.AddComponent<ui::LayoutElement>();
    element.preferredWidth = options.Size;
    element.preferredHeight = options.Size;
    auto& panel = root.AddComponent<ui::Image>();
    panel.color = {0.28f, 0.26f, 0.36f, 1.0f};
    panel.skin = ui::ImageSkin::Panel;
    auto& tile = root.AddComponent<RewardHistoryItemWidget>();
    auto& button = root.AddComponent<ui::Button>();
    // The listener holds a handle for the same reason as the room callbacks: the tile may be gone
    // when the click arrives.
    button.onClick.AddListener([self = engine::Handle<RewardHistoryItemWidget>(tile)] {
        if (self) {
            self->OnButtonSelected();
        }
    });
    engine::Node& container = root.AddChild("RewardContainer");
    container.AddComponent<ui::RectTransform>().Stretch({4.0f, 4.0f}, {-4.0f, -4.0f});
    engine::Node& marker = root.AddChild("Highlight");
    auto& markerRect = marker.AddComponent<ui::RectTransform>();
    // The marker covers the top 30 percent of the tile, above the amount text.
    markerRect.SetAnchors({0.0f, 0.7f}, {1.0f, 1.0f});
    markerRect.SetSizeDelta({0.0f, 0.0f});
    marker.AddComponent<ui::Image>().color = {0.55f, 0.12f, 0.12f, 0.9f};
    engine::Node& markerLabel = marker.AddChild("Label");
    markerLabel.AddComponent<ui::RectTransform>().Stretch();
    auto& markerText = markerLabel.AddComponent<ui::Text>();
    markerText.SetFontSize(14.0f);
    markerText.alignment = ui::TextAlign::MiddleCenter;
    markerText.color = {1.0f, 0.95f, 0.9f, 1.0f};
    markerText.raycastTarget = false;
    markerLabel.AddComponent<ui::LocalizedText>().SetTerm("REW/REW_NoRoom");
    // Hidden until UpdateHighlight finds a reason to show it.
    marker.SetActive(false);

    tile.RewardContainer = engine::Handle<engine::Node>(container);
    tile.Highlight = engine::Handle<engine::Node>(marker);
    tile.InfoButton = &button;
    tile.DetailModals = options.DetailModals;
    tile.ScreenModal = options.ScreenModal;
    tile.DisableInfoModal = options.DisableInfoModal;
    // The binder is narrowed to the tile's type name, so aliases written for this component can
    // apply to its fields.
    engine::AssetBinder forTile = binder.ForComponent(tile.TypeName());
    tile.Bind(forTile);
    // Restores the earlier state rather than forcing true.
    root.SetActive(wasActive);
    return tile;
}

}  // namespace vr
