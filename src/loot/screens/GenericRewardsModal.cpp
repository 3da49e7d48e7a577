/*
 * Shows a list of rewards as a grid of tiles and lets the player collect or sell the whole list.
 * Collecting and selling are requests raised as events: the modal sets a waiting flag, listens for
 * the answer, and closes, or after a refused collection shows a banner for a while. Meanwhile
 * rewards collected or removed elsewhere are erased from the list, and the modal closes once the
 * list is empty. The two waiting flags block a second request, and UpdateCollectButton combines
 * them with the free room to decide whether Collect can be pressed.
 */
#include "loot/screens/GenericRewardsModal.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/KeyReward.h"
#include "loot/records/TypedRewards.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

namespace {

bool Holds(const std::vector<std::shared_ptr<RewardHistoryItem>>& list, RewardType type) {
    return CountOfType(list, type) > 0;
}

}  // namespace

void GenericRewardsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_RemoveModal", SE_RemoveModal);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_RedeemRewards", SE_RedeemRewards);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    b.Field("SE_SellRewardsSuccess", SE_SellRewardsSuccess);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_EnchantsUpdatedGameEvent", SE_EnchantsUpdatedGameEvent);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
}

// The listeners are only prepared here, in groups that live for different times. The reward and
// removal listeners run while the modal is enabled, the room listeners only while the list holds
// gear or enchants, and the two answer listeners from a request on. The callbacks hold a handle
// and test it, so an event raised after the modal is gone is ignored.
void GenericRewardsModal::Awake() {
    const engine::Handle<GenericRewardsModal> self(*this);
    listeners_.Add(&SE_IRewardCollected, [self](const std::shared_ptr<IReward>& reward) {
        if (self) {
            self->OnIRewardCollected(reward);
        }
    });
    listeners_.Add(&SE_InstancedEnchantRemoved, [self](const std::shared_ptr<InstancedEnchantItem>& enchant) {
        if (self) {
            self->OnInstancedEnchantRemoved(enchant);
        }
    });
    listeners_.Add(&SE_InstancedItemRemoved, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self) {
            self->OnInstancedItemRemoved(item);
        }
    });
    roomListeners_.Add(&SE_InventoryUpdatedGameEvent, [self](const auto&) {
        if (self) {
            self->OnInventoryUpdated();
        }
    });
    roomListeners_.Add(&SE_EnchantsUpdatedGameEvent, [self](const auto&) {
        if (self) {
            self->OnEnchantsUpdated();
        }
    });
    collectAnswer_.Add(&SE_RedeemPendingRewardsResponse, [self](RedeemRewardResponse response) {
        if (self) {
            self->OnRedeemResponse(response);
        }
    });
    sellAnswer_.Add(&SE_SellRewardsSuccess, [self](bool) {
        if (self) {
            self->OnSellAnswer();
        }
    });
}

void GenericRewardsModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

// Besides ending every listener group, this clears both waiting flags. An answer can no longer
// arrive once its listener is off, so a flag left set would block Collect and Sell when the modal
// is enabled again.
void GenericRewardsModal::OnDisable() {
    listeners_.Disable();
    roomListeners_.Disable();
    collectAnswer_.Disable();
    sellAnswer_.Disable();
    awaitingCollect_ = false;
    awaitingSell_ = false;
    ModalView::OnDisable();
}

void GenericRewardsModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_GenericRewards");
}

// A missing asset is passed on as null, so RewardRoom::Of has to cope with no character and no
// config.
RewardRoom GenericRewardsModal::Room() const {
    return RewardRoom::Of(SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr,
                          SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr);
}

bool GenericRewardsModal::ListFits() const {
    return RewardsFit(RewardHistoryItems, Room());
}

// Rebuilds the whole view from RewardHistoryItems, so it can be called again whenever the list
// changes. With an empty list it clears the grid and lays out nothing, and it leaves the room
// listeners and the Sell button as they were.
void GenericRewardsModal::UpdateVisual() {
    if (engine::Node* grid = RewardGrid.Get()) {
        for (const auto& child : grid->Children()) {
            child->Destroy();
        }
    }
    if (ui::LocalizedText* header = HeaderLocalize.Get(); header && !IsBlankText(HeaderTerm)) {
        header->SetTerm(HeaderTerm);
        for (const VrcParamValue& param : LocParams) {
            header->SetParameter(param.Key, param.Value);
            if (ui::LocalizedText* description = DescriptionLocalize.Get()) {
                description->SetParameter(param.Key, param.Value);
            }
        }
    }
    if (ui::LocalizedText* description = DescriptionLocalize.Get()) {
        description->GetNode().SetActive(!IsBlankText(DescriptionTerm));
        if (!IsBlankText(DescriptionTerm)) {
            description->SetTerm(DescriptionTerm);
        }
    }
    // The tiles' nodes were destroyed above, so the references to them are dropped before anything
    // can use them.
    tiles_.clear();
    if (ui::LocalizedText* single = SingleItemLocalize.Get()) {
        single->GetNode().SetActive(false);
    }
    engine::Node* grid = RewardGrid.Get();
    if (!RewardHistoryItems.empty() && grid && RewardTilePrefab) {
        // The last argument is true only for two or more rewards that do not fit together; a
        // single reward passes false even when there is no room for it.
        tiles_ = LayOutRewardGrid(*grid, RewardHistoryItems, RewardTilePrefab,
                                  RewardHistoryItems.size() > 1 && !ListFits());
        // A lone access key also shows the name of its key under the description. The line was
        // hidden above, so it stays hidden for other rewards and for a key whose record has no
        // typed item.
        if (RewardHistoryItems.size() == 1) {
            const auto& record = RewardHistoryItems.front();
            if (record && record->RewardType == RewardType::AccessKey) {
                const auto key = std::dynamic_pointer_cast<KeyReward>(record->RewardItem());
                ui::LocalizedText* single = SingleItemLocalize.Get();
                if (key && key->Item && single) {
                    single->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(key->Item->DisplayNameKey));
                    single->GetNode().SetActive(true);
                }
            }
        }
        const bool gear = Holds(RewardHistoryItems, RewardType::Gear);
        const bool enchants = Holds(RewardHistoryItems, RewardType::Enchant);
        // Switched off before the test, so a rebuild whose last gear or enchant has left the list
        // also stops listening for changes of room.
        roomListeners_.Disable();
        if (gear || enchants) {
            roomListeners_.Enable();
        }
        if (ui::Button* sell = SellButton.Get()) {
            sell->GetNode().SetActive(gear || enchants);
        }
    }
    UpdateCollectButton();
}

void GenericRewardsModal::UpdateCollectButton() {
    // Whether the button can be pressed depends on the room and on both waiting flags, but its
    // sprite depends on the room alone. A list that fits therefore keeps the blue sprite while a
    // request is running.
    const bool fits = ListFits();
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(fits && !awaitingCollect_ && !awaitingSell_);
    }
    if (ui::Image* image = CollectButtonImage.Get()) {
        image->SetSprite(fits ? CollectButtonBlue : CollectButtonDisabled);
    }
}

// The overrides of a type go only when all its rewards fit: with 3 gear in the list, 2 free slots
// change nothing and 3 clear them. Collect is refreshed in either case, since it depends on the
// room for the whole list and not on this one type.
void GenericRewardsModal::ClearOverrides(RewardType type, std::int64_t free) {
    if (free >= CountOfType(RewardHistoryItems, type)) {
        ClearUnavailableOverrides(tiles_, type);
    }
    UpdateCollectButton();
}

void GenericRewardsModal::OnInventoryUpdated() {
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return;
    }
    ClearOverrides(RewardType::Gear, Room().FreeInventory);
}

void GenericRewardsModal::OnEnchantsUpdated() {
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return;
    }
    ClearOverrides(RewardType::Enchant, Room().FreeEnchants);
}

// Turning the buttons off is unconditional, but turning them on sends Collect through
// UpdateCollectButton, because the list may still not fit. The waiting flags must be cleared
// before a call with true, or Collect stays off.
void GenericRewardsModal::SetButtonsUsable(bool usable) {
    if (ui::Button* sell = SellButton.Get()) {
        sell->SetInteractable(usable);
    }
    if (!usable) {
        if (ui::Button* collect = CollectButton.Get()) {
            collect->SetInteractable(false);
        }
    } else {
        UpdateCollectButton();
    }
}

void GenericRewardsModal::RemoveSelf() {
    RaiseIf(SE_RemoveModal, static_cast<IModalView*>(this));
}

void GenericRewardsModal::OnCollectButtonSelected() {
    if (awaitingCollect_ || awaitingSell_) {
        return;
    }
    SetButtonsUsable(false);
    // With nothing to redeem no request is sent, and the press simply closes the modal.
    if (RewardHistoryItems.empty()) {
        OnXButtonSelected();
        return;
    }
    PlayTap();
    // The flag and the listener must be in place before the raise, since the answer may come from
    // inside it; OnRedeemResponse drops an answer that finds the flag unset.
    awaitingCollect_ = true;
    collectAnswer_.Enable();
    // The request carries its own copy of the list, so erasing collected rewards from
    // RewardHistoryItems does not change the vector being redeemed. The records themselves are
    // shared.
    RaiseIf(SE_RedeemRewards, std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(RewardHistoryItems));
}

// Success closes the modal. A refusal shows the banner with the matching term and keeps both
// buttons off until the banner goes.
void GenericRewardsModal::OnRedeemResponse(RedeemRewardResponse response) {
    if (!awaitingCollect_) {
        return;
    }
    awaitingCollect_ = false;
    // Leaves at the end of this frame: unregistering inside the raise is refused.
    StartRoutine([](GenericRewardsModal& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        // A new collection may have started before the frame ended; its flag is then set again and
        // its listener must stay.
        if (!self.awaitingCollect_) {
            self.collectAnswer_.Disable();
        }
    }(*this));
    if (response == RedeemRewardResponse::Success) {
        OnXButtonSelected();
        AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "Rewards_Collect");
        return;
    }
    if (ui::LocalizedText* text = RedeemFailedText.Get()) {
        text->SetTerm(RefusedCollectionTerm(response));
    }
    if (engine::Node* banner = RedeemFailedView.Get()) {
        banner->SetActive(true);
    }
    StartRoutine([](GenericRewardsModal& self) -> engine::Routine {
        co_await engine::WaitForSeconds{kBannerSeconds};
        if (engine::Node* banner = self.RedeemFailedView.Get()) {
            banner->SetActive(false);
        }
        // The waiting flag was cleared when the answer came, so Collect returns here if the list
        // fits by now.
        self.SetButtonsUsable(true);
    }(*this));
}

void GenericRewardsModal::OnSellButtonSelected() {
    if (awaitingCollect_ || awaitingSell_) {
        return;
    }
    PlayTap();
    SetButtonsUsable(false);
    // As with collecting, the flag and the listener come before the raise, so an answer given
    // during it is not missed.
    awaitingSell_ = true;
    sellAnswer_.Enable();
    RaiseIf(SE_SellRewardsForGold,
            std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(RewardHistoryItems));
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "Rewards_Sell");
}

// Any answer closes the modal, as the event's bool is not looked at. The listener is not disabled
// here but in OnDisable; the cleared flag makes a further answer harmless until then.
void GenericRewardsModal::OnSellAnswer() {
    if (!awaitingSell_) {
        return;
    }
    awaitingSell_ = false;
    OnXButtonSelected();
}

void GenericRewardsModal::OnXButtonSelected() {
    PlayTap();
    LogClosedByButton("MODAL_GenericRewards");
    RemoveSelf();
}

void GenericRewardsModal::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    Debug::Log("OnIRewardCollected");
    if (!RewardHistoryItems.empty() && reward) {
        Debug::Log("COunt > 0");
        // Matched by identity: the record must hold the very object that was collected, so an
        // equal reward in another object stays. Asking for RewardItem may parse the record's JSON
        // on first use.
        const auto removed = std::erase_if(RewardHistoryItems, [&reward](const auto& record) {
            return record && record->RewardItem() == reward;
        });
        if (removed > 0) {
            Debug::Log("Item Collected");
            UpdateVisual();
        }
    }
    // Tested even when this call removed nothing, so a modal whose list is already empty closes on
    // any collected reward.
    if (RewardHistoryItems.empty()) {
        RemoveSelf();
    }
}

void GenericRewardsModal::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (!enchant) {
        return;
    }
    Debug::LogFormat("Enchant Removed: {0}", static_cast<int>(enchant->Stat));
    if (!RewardHistoryItems.empty()) {
        // Matched by value, unlike collected rewards: the removed enchant may be a different
        // object from the one in the record. Every record whose enchant compares equal is erased,
        // not just the first.
        const auto removed = std::erase_if(RewardHistoryItems, [&enchant](const auto& record) {
            if (!record || record->RewardType != RewardType::Enchant) {
                return false;
            }
            const auto typed = std::dynamic_pointer_cast<EnchantReward>(record->RewardItem());
            return typed && typed->Item && *typed->Item == *enchant;
        });
        Debug::LogFormat("found iten {0}", static_cast<std::int64_t>(removed));
        // An emptied list skips the rebuild, since the modal is about to close.
        if (removed > 0 && !RewardHistoryItems.empty()) {
            UpdateVisual();
        }
    }
    if (RewardHistoryItems.empty()) {
        RemoveSelf();
    }
}

void GenericRewardsModal::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    if (!item) {
        return;
    }
    if (!RewardHistoryItems.empty()) {
        // Gear is matched by value too, and the type test comes first, so records of other kinds
        // are never typed here.
        const auto removed = std::erase_if(RewardHistoryItems, [&item](const auto& record) {
            if (!record || record->RewardType != RewardType::Gear) {
                return false;
            }
            const auto typed = std::dynamic_pointer_cast<GearReward>(record->RewardItem());
            return typed && typed->Item && *typed->Item == *item;
        });
        if (removed > 0 && !RewardHistoryItems.empty()) {
            UpdateVisual();
        }
    }
    if (RewardHistoryItems.empty()) {
        // Closes through the same path as the close button, so the tap and the closing log entry
        // come with it.
        OnXButtonSelected();
    }
}

namespace {

const ui::Color kText{0.95f, 0.93f, 0.88f, 1.0f};

engine::Node& Band(engine::Node& parent, const char* name, float top, float height, float inset = 24.0f) {
    engine::Node& node = parent.AddChild(name);
    page_parts::PlaceBand(node, top, height, inset);
    return node;
}

ui::LocalizedText& TermText(engine::Node& node, const char* term, float size) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = ui::TextAlign::MiddleCenter;
    text.color = kText;
    text.raycastTarget = false;
    // Rich text is off, so markup inside a term or a parameter is shown as plain characters.
    text.richText = false;
    auto& localized = node.AddComponent<ui::LocalizedText>();
    localized.SetTerm(term);
    return localized;
}

template <class F>
ui::Button& FooterButton(engine::Node& parent, const char* name, const char* term, ui::Vec2 min, ui::Vec2 max,
                         ui::Color colour, F&& onClick) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    rect.SetAnchors(min, max);
    // Both callers pass anchors with a height of 0, so the offsets alone set the vertical extent:
    // from 24 to 84 pixels above the panel's lower edge, 60 in all.
    rect.SetOffsetMin({0.0f, 24.0f});
    rect.SetOffsetMax({0.0f, 84.0f});
    auto& image = node.AddComponent<ui::Image>();
    image.color = colour;
    auto& button = node.AddComponent<ui::Button>();
    button.onClick.AddListener(std::forward<F>(onClick));
    engine::Node& label = node.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch();
    TermText(label, term, 22.0f);
    return button;
}

}  // namespace

ModalTemplate<GenericRewardsModal> MakeGenericRewardsModalTemplate(
    engine::Scene& scene, const engine::AssetBinder& binder,
    std::shared_ptr<const RewardDetailModals> detailModals) {
    // The builder keeps copies of the binder and of the shared pointer to the detail modals, so
    // both outlive this call and serve each instance made later.
    return {scene, "GenericRewardsModal", [binder, detailModals](engine::Node& root) -> GenericRewardsModal& {
                auto& modal = BuildModalFrame<GenericRewardsModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.2f}, {0.94f, 0.8f});
                const engine::Handle<GenericRewardsModal> self(modal);

                // Tops and heights are chosen so the bands do not meet: the header takes 20 to 64,
                // the description 70 to 130, the single item 134 to 164 and the grid 170 to 420.
                modal.HeaderLocalize = &TermText(Band(panel, "Header", 20.0f, 44.0f, 56.0f), "", 28.0f);
                modal.DescriptionLocalize = &TermText(Band(panel, "Description", 70.0f, 60.0f), "", 19.0f);
                modal.SingleItemLocalize = &TermText(Band(panel, "SingleItem", 134.0f, 30.0f), "", 20.0f);

                engine::Node& grid = Band(panel, "RewardGrid", 170.0f, 250.0f);
                auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
                // Five cells a row: a list of three reads reward, gap, reward, gap, reward on one line.
                layout.cellSize = {76.0f, 76.0f};
                // A full row is 5 * 76 + 4 * 4 = 396 pixels wide. Three rows take 3 * 76 + 2 * 8 =
                // 244 pixels, which just fits the band's height of 250, so 15 tiles fit without
                // overflowing.
                layout.spacing = {4.0f, 8.0f};
                layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
                layout.constraintCount = 5;
                layout.childAlignment = ui::TextAlign::UpperCenter;
                modal.RewardGrid = engine::Handle<engine::Node>(grid);
                RewardTileOptions tiles;
                tiles.DetailModals = detailModals;
                // Must equal the grid's cell size, so the tiles fill their cells.
                tiles.Size = 76.0f;
                modal.RewardTilePrefab = RewardTileMakerFor(binder, std::move(tiles));

                // Lies within the grid's band, at 300 to 370, so while it is active it shares that
                // space with the tiles.
                engine::Node& banner = Band(panel, "RedeemFailedView", 300.0f, 70.0f);
                modal.RedeemFailedText = &BuildRefusedCollectionBanner(banner, kText);
                modal.RedeemFailedView = engine::Handle<engine::Node>(banner);

                // Collect gets plain white because UpdateCollectButton shows its state by swapping
                // the sprite, whereas Sell is coloured here. The anchors put Sell at 6 to 46
                // percent of the panel's width and Collect at 54 to 94.
                ui::Button& collect = FooterButton(panel, "CollectButton", "REW/REW_Collect", {0.54f, 0.0f},
                                                   {0.94f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, [self] {
                                                       if (self) {
                                                           self->OnCollectButtonSelected();
                                                       }
                                                   });
                modal.CollectButton = &collect;
                // Kept apart from the button, so UpdateCollectButton can change the sprite without
                // looking up the component.
                modal.CollectButtonImage = collect.GetNode().GetComponent<ui::Image>();
                ui::Button& sell = FooterButton(panel, "SellButton", "REW/REW_Sell", {0.06f, 0.0f},
                                                {0.46f, 0.0f}, {0.62f, 0.45f, 0.16f, 1.0f}, [self] {
                                                    if (self) {
                                                        self->OnSellButtonSelected();
                                                    }
                                                });
                modal.SellButton = &sell;
                // Hidden until UpdateVisual finds gear or an enchant in the list.
                sell.GetNode().SetActive(false);

                AddCornerCloseButton(panel, [self] {
                    if (self) {
                        self->OnXButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
