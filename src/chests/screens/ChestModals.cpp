/*
 * Builds two separate modals: one shows the rewards inside an opened chest, the other shows a
 * chest that is itself a reward. In the first, collecting and selling go out as events, and tiles
 * disappear when events report a reward collected or an item or enchant removed; once the chest's
 * reward list is empty, the chest leaves its pool and the modal closes. The second raises a
 * collect request and closes when an equal reward is reported as collected. Both listen only while
 * enabled, so Bind has to fill their tables first.
 */
#include "chests/screens/ChestModals.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/PurchasedChestsManager.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/RewardRoom.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

namespace {

// Lists the reward types whose tiles open an information modal. DressTile turns it off for the
// rest, so a new type has no details until it is added here.
bool IsDetailType(RewardType type) {
    return type == RewardType::Gear || type == RewardType::Enchant || type == RewardType::Collectible ||
           type == RewardType::TreasureChest || type == RewardType::EventCollectible;
}

// Removes the widgets that match and returns how many went; the chest's own reward list is not
// touched. Since erase returns the next position, the iterator moves on only when a tile stays:
// with A, B, A and a match on A, the first A goes, B stays, the last A goes, and the result is 2.
// Tiles that are already destroyed or have no Item are kept.
template <class F>
std::size_t RemoveTiles(RewardTiles& tiles, F&& matches) {
    std::size_t removed = 0;
    for (auto at = tiles.begin(); at != tiles.end();) {
        RewardHistoryItemWidget* tile = at->Get();
        if (tile && tile->Item && matches(*tile->Item)) {
            tile->GetNode().Destroy();
            at = tiles.erase(at);
            ++removed;
        } else {
            ++at;
        }
    }
    return removed;
}

}  // namespace

void ChestRewardsModal::Bind(engine::AssetBinder& b) {
    BindBase(b);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SE_SellPurchasedChestRewards", SE_SellPurchasedChestRewards);
    b.Field("SE_RedeemPurchasedChestRewards", SE_RedeemPurchasedChestRewards);
    // The string chooses what is bound, not the member's name. RedeemAnswer and SaleAnswer are
    // named differently from their events, so search for both names when following an answer.
    b.Field("SE_ChestRewardResponse", RedeemAnswer);
    b.Field("SE_SellRewardsSuccess", SaleAnswer);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& item) { OnInstancedItemRemoved(item); });
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& r) { OnIRewardCollected(r); });
        listeners_.Add(&SE_InstancedEnchantRemoved,
                       [this](const std::shared_ptr<InstancedEnchantItem>& e) { OnInstancedEnchantRemoved(e); });
    }
}

void ChestRewardsModal::OnEnable() {
    RewardsModalBase::OnEnable();
    listeners_.Enable();
}

void ChestRewardsModal::OnDisable() {
    listeners_.Disable();
    RewardsModalBase::OnDisable();
}

// Hands out the live vector for changing, so a removal through it alters the owner's pool itself.
// Null means that the character or the pool variable is missing.
std::vector<std::shared_ptr<PurchasedChest>>* ChestRewardsModal::Pool() const {
    switch (Variant) {
        case ChestCategory::Character: {
            const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
            return pc ? &pc->purchasedChests : nullptr;
        }
        case ChestCategory::Party: return SO_PartyChests ? &SO_PartyChests->Value()->RoyalChests() : nullptr;
        case ChestCategory::Gacha: return SO_GachaChests ? &SO_GachaChests->Value()->Chests() : nullptr;
    }
    return nullptr;
}

// Has to stay in step with Pool(): the event returned here is the one that the list of the same
// variant redraws on.
GameEvent* ChestRewardsModal::PoolEvent() const {
    switch (Variant) {
        case ChestCategory::Character: return SE_PurchasedChestCountUpdated;
        case ChestCategory::Party: return SE_PartyPurchasedChestsUpdated;
        case ChestCategory::Gacha: return SE_GachaChestsUpdated;
    }
    return nullptr;
}

void ChestRewardsModal::RaisePoolEvent() const {
    if (GameEvent* event = PoolEvent()) {
        event->Raise();
    }
}

// The event comes after the removal, so a listener that reads the pool sees the new state: with
// three royal chests, the list redraws with two. It is raised even if there was nothing to remove.
void ChestRewardsModal::RemoveChestFromPool() {
    if (auto* pool = Pool(); pool && Item) {
        RemoveChest(*pool, Item.get());
    }
    RaisePoolEvent();
}

const std::vector<std::shared_ptr<RewardHistoryItem>>* ChestRewardsModal::Rewards() const {
    return Item ? &Item->Rewards() : nullptr;
}

// tile.Item must already be set, as it is read without a check.
void ChestRewardsModal::DressTile(RewardHistoryItemWidget& tile, std::size_t index) {
    tile.DisableInfoModal = !IsDetailType(tile.Item->RewardType);
    // Named by place, so a script (or a test) can tap the n-th reward.
    tile.GetNode().SetName("Reward " + std::to_string(index));
}

// Only asks for the rewards. Tiles and chest stay as they are until the events about the collected
// rewards arrive.
void ChestRewardsModal::RequestCollect() {
    RaiseIf(SE_RedeemPurchasedChestRewards, Item);
}

void ChestRewardsModal::RequestSell() {
    RaiseIf(SE_SellPurchasedChestRewards, Item);
}

// A sale that did not go through leaves the chest and its rewards in the pool, so it can be tried
// again.
void ChestRewardsModal::AfterSold(bool sold) {
    if (sold) {
        RemoveChestFromPool();
    }
}

void ChestRewardsModal::OnCloseButtonSelected() {
    PlayTap();
    // Nothing has left the pool, but the row that opened this modal locked its button. The event
    // makes the list build new rows, which frees the chest for another tap.
    RaisePoolEvent();
    RemoveSelf();
}

// Decides by the chest's reward list, not by the number of tiles. Nothing here takes records out
// of that list, so it must already be up to date when the event arrives. If one of three rewards
// is gone, two remain and the modal redraws; when the last is gone, the chest leaves the pool and
// the modal closes. An event about something else removes no tile and changes nothing while
// rewards remain.
void ChestRewardsModal::AfterTilesRemoved(std::size_t removed) {
    if (!Item) {
        return;
    }
    if (Item->Rewards().empty()) {
        RemoveChestFromPool();
        RemoveSelf();
        return;
    }
    if (removed > 0) {
        UpdateVisual();
    }
}

void ChestRewardsModal::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    // Matches the same reward object, not an equal one, so two identical rewards lose one tile at
    // a time. The null test keeps an empty event from matching records that have no reward item.
    const std::size_t removed = RemoveTiles(
        Tiles(), [&](RewardHistoryItem& record) { return reward && record.RewardItem() == reward; });
    AfterTilesRemoved(removed);
}

// Covers gear that leaves by another way than this modal, such as a sale from its own details.
void ChestRewardsModal::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    const std::size_t removed = RemoveTiles(Tiles(), [&](RewardHistoryItem& record) {
        if (!item || record.RewardType != RewardType::Gear) {
            return false;
        }
        const auto gear = std::dynamic_pointer_cast<GearReward>(record.RewardItem());
        // Compared by value, because the event may carry a different object for the same item. The
        // cast is checked too, since the type tag alone does not prove what the record holds.
        return gear && gear->Item && *gear->Item == *item;
    });
    AfterTilesRemoved(removed);
}

// The same steps as for gear, with the enchant type and its own equality. Filtering by type first
// means that other records are not asked for their reward item.
void ChestRewardsModal::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    const std::size_t removed = RemoveTiles(Tiles(), [&](RewardHistoryItem& record) {
        if (!enchant || record.RewardType != RewardType::Enchant) {
            return false;
        }
        const auto held = std::dynamic_pointer_cast<EnchantReward>(record.RewardItem());
        return held && held->Item && *held->Item == *enchant;
    });
    AfterTilesRemoved(removed);
}

ModalTemplate<ChestRewardsModal> MakeChestRewardsModalTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder,
                                                               ChestCategory variant,
                                                               std::shared_ptr<const RewardDetailModals> detailModals) {
    const std::string name = variant == ChestCategory::Party   ? "RoyalChestRewardsModal"
                             : variant == ChestCategory::Gacha ? "GachaChestRewardsModal"
                                                               : "ChestRewardsModal";
    // The function runs after this call has returned, each time a modal is made, so it keeps its
    // own copies of the binder, the detail modals and the variant.
    return {scene, name, [binder, detailModals, variant](engine::Node& root) -> ChestRewardsModal& {
                auto& modal = BuildModalFrame<ChestRewardsModal>(root, binder);
                // Pool() and PoolEvent() both depend on Variant. The default would send a royal or
                // gacha chest to the wrong pool, so it is set as soon as the modal exists.
                modal.Variant = variant;
                engine::Node& container = modal.Container->GetNode();
                modal.Container->SetAnchors({0.06f, 0.28f}, {0.94f, 0.72f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                header.SetTerm(variant == ChestCategory::Party   ? "HdrRoyalChests"
                               : variant == ChestCategory::Gacha ? "HdrGachaChests"
                                                                 : "HdrTreasureChests");
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {64.0f, -70.0f}, {-64.0f, -10.0f});

                BuildRewardsModalBodyInto(modal, container, binder, detailModals);
                // The close listener checks the handle, so a click after the modal is gone has no
                // effect.
                const auto handle = engine::Handle<ChestRewardsModal>(modal);
                AddCornerCloseButton(container, [handle] {
                    if (handle) {
                        handle->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

void ChestRewardModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_CollectIReward", SE_CollectIReward);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& r) { OnIRewardCollected(r); });
    }
}

void ChestRewardModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void ChestRewardModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

// The texts and buttons are filled in before the base class renders, so the modal does not appear
// with the values from its template.
void ChestRewardModal::RenderContents(engine::Node* parent) {
    UpdateVisual();
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent(
        "ModalView", std::vector<AnalyticsParameter>{
                         {std::string(cloud::ParameterNames::ItemName), std::string("MODAL_RewardChests")},
                         {std::string(cloud::ParameterNames::ItemId), std::to_string(Reward ? Reward->Quantity : 0)},
                     });
}

// Gives the screen that the Go button leads to. Gacha chests have none, so for them the button
// only clears the modals. The last return covers values outside the enum.
std::optional<SubscreenName> ChestRewardModal::GoScreen(ChestCategory category) {
    switch (category) {
        case ChestCategory::Character: return SubscreenName::XPUpgradesScreen;
        case ChestCategory::Party: return SubscreenName::PartyScreen;
        case ChestCategory::Gacha: return std::nullopt;
    }
    return std::nullopt;
}

// Without a reward it returns at once and leaves everything as the template set it. For three
// royal chests the details get x = 3 and y = the translated name of the party screen.
void ChestRewardModal::UpdateVisual() {
    if (!Reward) {
        return;
    }
    // These stay null for a category the switch does not know, and the checks below then leave the
    // picture, header and screen name unchanged. The sprite pointers are borrowed from the string
    // constants and used only within this call.
    const char* sprite = nullptr;
    const char* header = nullptr;
    const char* screen = nullptr;
    switch (Reward->Category) {
        case ChestCategory::Character:
            sprite = RedSprite.c_str(), header = "HdrTreasureChests", screen = "ScrnUpgrades";
            break;
        case ChestCategory::Party:
            sprite = PurpleSprite.c_str(), header = "HdrRoyalChests", screen = "ScrnParty";
            break;
        case ChestCategory::Gacha:
            sprite = GreenSprite.c_str(), header = "HdrGachaChests", screen = "HdrScrnEvents";
            break;
    }
    if (ui::Image* image = ItemImage.Get(); image && sprite) {
        image->SetSprite(sprite);
    }
    if (ui::LocalizedText* text = HeaderTextLocalize.Get(); text && header) {
        text->SetTerm(header);
    }
    if (ui::LocalizedText* details = DetailsParams.Get()) {
        details->SetParameter("x", std::to_string(Reward->Quantity));
        if (screen) {
            details->SetParameter("y", Translated(screen));
        }
    }
    // The two buttons occupy the same spot, and IsRedeemed shows exactly one of them: collect
    // before the chests are handed over, go afterwards.
    if (engine::Node* collect = CollectRect.Get()) {
        collect->SetActive(!Reward->IsRedeemed());
    }
    if (engine::Node* go = GoRect.Get()) {
        go->SetActive(Reward->IsRedeemed());
    }
}

void ChestRewardModal::OnCollectButtonSelected() {
    PlayTap();
    // Locked so that a second tap cannot send the same reward twice while the answer is pending.
    // The modal stays open until OnIRewardCollected sees that answer.
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(false);
    }
    if (Reward) {
        RaiseIf(SE_CollectIReward, std::static_pointer_cast<IReward>(Reward));
    } else {
        // With no reward there is nothing to collect and no answer would come, so the modal closes
        // right here.
        RaiseIf(SE_RemoveTopModalInStack);
    }
}

// Other rewards are announced on the same event. The cast gives null for those that are not
// chests, and the comparison by value drops chests that differ from this one. The request removes
// whatever modal is on top, so it relies on this one being there.
void ChestRewardModal::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    const auto chest = std::dynamic_pointer_cast<TreasureChestReward>(reward);
    if (chest && Reward && *chest == *Reward) {
        RaiseIf(SE_RemoveTopModalInStack);
    }
}

void ChestRewardModal::OnGoButtonSelected() {
    PlayTap();
    if (const auto screen = Reward ? GoScreen(Reward->Category) : std::nullopt) {
        // The screen is requested before the modals go. The whole stack is then removed, not just
        // this modal, so nothing is left covering the new screen; the X button takes off only the
        // top one.
        RaiseIf(SE_RequestSetSubscreenByName, *screen);
    }
    RaiseIf(SE_RemoveModalStack);
}

void ChestRewardModal::OnXButtonSelected() {
    PlayTap();
    RaiseIf(SE_RemoveTopModalInStack);
}

ModalTemplate<ChestRewardModal> MakeChestRewardModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return {scene, "ChestRewardModal", [binder](engine::Node& root) -> ChestRewardModal& {
                auto& modal = BuildModalFrame<ChestRewardModal>(root, binder);
                engine::Node& container = modal.Container->GetNode();
                modal.Container->SetAnchors({0.1f, 0.33f}, {0.9f, 0.67f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {64.0f, -70.0f}, {-64.0f, -10.0f});
                modal.HeaderTextLocalize = &header;
                engine::Node& picture = container.AddChild("ItemImage");
                picture.AddComponent<ui::RectTransform>();
                // Anchored at the top centre, the offsets make an 80 by 80 box that ends 160 below
                // the top edge.
                Place(picture, {0.5f, 1.0f}, {0.5f, 1.0f}, {-40.0f, -160.0f}, {40.0f, -80.0f});
                auto& image = picture.AddComponent<ui::Image>();
                image.preserveAspect = true;
                image.raycastTarget = false;
                modal.ItemImage = &image;
                ui::LocalizedText& details = Label(container, "Details", 20.0f, ui::TextAlign::MiddleCenter);
                details.GetNode().GetComponent<ui::Text>()->wrap = true;
                details.SetTerm("ChestRewardDetails");
                // Both parameters get a value at once, so the text has no open placeholders before
                // UpdateVisual fills it in.
                details.SetParameter("x", "0");
                details.SetParameter("y", "");
                // The text fills the space between picture and buttons: its top is 8 below the
                // picture, 168 - 160, and its bottom 16 above the button area, 96 - 80. Moving one
                // of them means adjusting these offsets.
                Place(details.GetNode(), {0.0f, 0.0f}, {1.0f, 1.0f}, {20.0f, 96.0f}, {-20.0f, -168.0f});
                modal.DetailsParams = &details;

                const auto handle = engine::Handle<ChestRewardModal>(modal);
                engine::Node& collectRect = container.AddChild("CollectRect");
                collectRect.AddComponent<ui::RectTransform>();
                Place(collectRect, {0.2f, 0.0f}, {0.8f, 0.0f}, {0.0f, 20.0f}, {0.0f, 80.0f});
                ui::Button& collect = AddButton(collectRect, "CollectButton", "DGN/DGN_Collect", {0.0f, 0.0f},
                                                {1.0f, 1.0f});
                collect.onClick.AddListener([handle] {
                    if (handle) {
                        handle->OnCollectButtonSelected();
                    }
                });
                modal.CollectRect = engine::Handle<engine::Node>(collectRect);
                modal.CollectButton = &collect;
                engine::Node& goRect = container.AddChild("GoRect");
                goRect.AddComponent<ui::RectTransform>();
                // The same place as CollectRect, which works because UpdateVisual never shows
                // both. Until it has run, the SetActive(false) below keeps this one hidden.
                Place(goRect, {0.2f, 0.0f}, {0.8f, 0.0f}, {0.0f, 20.0f}, {0.0f, 80.0f});
                ui::Button& go = AddButton(goRect, "GoButton", "Go", {0.0f, 0.0f}, {1.0f, 1.0f});
                go.onClick.AddListener([handle] {
                    if (handle) {
                        handle->OnGoButtonSelected();
                    }
                });
                modal.GoRect = engine::Handle<engine::Node>(goRect);
                modal.GoButton = &go;
                goRect.SetActive(false);
                AddCornerCloseButton(container, [handle] {
                    if (handle) {
                        handle->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
