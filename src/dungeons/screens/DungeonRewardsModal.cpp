#include "dungeons/screens/DungeonRewardsModal.h"

#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/VersionConfig.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/RewardHoldings.h"
#include "loot/records/RedeemRewardResponse.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Scene.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

using namespace dungeon_widgets;

void DungeonRewardsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_RedeemDungeonRewards", SE_RedeemDungeonRewards);
    b.Field("SE_SellRewardsForGold", SE_SellRewardsForGold);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_SellDungeonRewardsSuccess", SE_SellDungeonRewardsSuccess);
    b.Field("SE_RemoveCurrentScreenModal", RemoveCurrentModalGameEvent);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RedeemPendingRewardsResponse, [this](RedeemRewardResponse response) {
            if (response == RedeemRewardResponse::Success) {
                Answered();
            } else {
                UpdateVisual();
            }
        });
        listeners_.Add(&SE_SellDungeonRewardsSuccess, [this](bool) { Answered(); });
    }
}

void DungeonRewardsModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void DungeonRewardsModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void DungeonRewardsModal::SetHeaderText(const std::string& term) {
    if (ui::LocalizedText* header = Header.Get()) {
        header->SetTerm(term);
    }
}

void DungeonRewardsModal::DescribeReward(const RewardHistoryItem& record, ui::LocalizedText& line) {
    const std::shared_ptr<IReward>& reward = record.RewardItem();
    const auto amount = [&line](std::int64_t value) { line.SetParameter("amount", std::to_string(value)); };
    switch (record.RewardType) {
        case RewardType::Gold:
            line.SetTerm("DGN/DGN_RewardGold");
            amount(RewardHoldings::AmountOf(*reward));
            return;
        case RewardType::Xp:
            line.SetTerm("DGN/DGN_RewardXp");
            amount(RewardHoldings::AmountOf(*reward));
            return;
        case RewardType::Element:
            line.SetTerm("DGN/DGN_RewardElement");
            amount(RewardHoldings::AmountOf(*reward));
            return;
        case RewardType::Enchant:
            line.SetTerm("DGN/DGN_RewardEnchant");
            if (const auto enchant = std::dynamic_pointer_cast<EnchantReward>(reward); enchant && enchant->Item) {
                amount(enchant->Item->Amount);
            }
            return;
        case RewardType::Gear:
            line.SetTerm("DGN/DGN_RewardGear");
            if (const auto gear = std::dynamic_pointer_cast<GearReward>(reward); gear && gear->Item) {
                line.SetParameter("name", Translated(gear->Item->DisplayNameKey()));
            }
            return;
        case RewardType::Collectible:
            line.SetTerm("DGN/DGN_RewardCollectible");
            if (const auto found = std::dynamic_pointer_cast<CollectibleReward>(reward); found && found->Item) {
                line.SetParameter("name", Translated(found->Item->displayNameKey));
            }
            return;
        case RewardType::Everlerium:
            line.SetTerm("DGN/DGN_RewardEverlerium");
            amount(RewardHoldings::AmountOf(*reward));
            return;
        case RewardType::AccessKey:
            line.SetTerm("DGN/DGN_RewardKey");
            if (const auto key = std::dynamic_pointer_cast<KeyReward>(reward); key && key->Item) {
                line.SetParameter("name", Translated(key->Item->DisplayNameKey));
            }
            return;
        default:
            line.SetTerm("DGN/DGN_RewardOther");
            amount(reward ? std::max<std::int64_t>(1, RewardHoldings::AmountOf(*reward)) : 1);
            return;
    }
}

bool DungeonRewardsModal::CanCollect() const {
    if (!Dungeon || Dungeon->PendingRewards.empty()) {
        return false;
    }
    std::int64_t gear = 0;
    std::int64_t enchants = 0;
    for (const auto& record : Dungeon->PendingRewards) {
        if (record && !record->Redeemed()) {
            gear += record->RewardType == RewardType::Gear ? 1 : 0;
            enchants += record->RewardType == RewardType::Enchant ? 1 : 0;
        }
    }
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const VersionConfig* config = SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
    if (!pc) {
        return gear == 0 && enchants == 0;
    }
    const bool gearFits =
        gear == 0 || static_cast<std::int64_t>(pc->inventory.size()) + gear <= RewardHoldings::InventoryMax(config);
    const bool enchantsFit =
        enchants == 0 || static_cast<std::int64_t>(pc->enchants.size()) + enchants <= RewardHoldings::EnchantsMax(config);
    return gearFits && enchantsFit;
}

void DungeonRewardsModal::UpdateVisual() {
    if (engine::Node* list = RewardsList.Get(); list && RewardLine) {
        for (const auto& child : list->Children()) {
            child->Destroy();
        }
        if (Dungeon) {
            for (const auto& record : Dungeon->PendingRewards) {
                if (record) {
                    DescribeReward(*record, RewardLine(*list));
                }
            }
        }
    }
    if (ui::Button* collect = CollectButton.Get()) {
        collect->SetInteractable(!asked_ && CanCollect());
    }
    if (ui::Button* sell = SellButton.Get()) {
        sell->SetInteractable(!asked_ && Dungeon && !Dungeon->PendingRewards.empty());
    }
}

void DungeonRewardsModal::OnCollectSelected() {
    if (asked_ || !CanCollect() || !SE_RedeemDungeonRewards) {
        return;
    }
    asked_ = true;
    UpdateVisual();
    SE_RedeemDungeonRewards->Raise(Dungeon);
}

void DungeonRewardsModal::OnSellSelected() {
    if (asked_ || !Dungeon || Dungeon->PendingRewards.empty() || !SE_SellRewardsForGold) {
        return;
    }
    asked_ = true;
    UpdateVisual();
    SE_SellRewardsForGold->Raise(Dungeon);
}

void DungeonRewardsModal::Answered() {
    if (!asked_) {
        return;
    }
    Close();
}

void DungeonRewardsModal::Close() {
    if (IsClosing()) {
        return;
    }
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
    ModalView::Close();
    if (Closed) {
        auto closed = std::move(Closed);
        Closed = nullptr;
        closed();
    }
}

ModalTemplate<DungeonRewardsModal> MakeDungeonRewardsModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder) {
    return {scene, "DungeonRewardsModal", [binder](engine::Node& root) -> DungeonRewardsModal& {
                auto& modal = BuildModalFrame<DungeonRewardsModal>(root, binder);
                engine::Node& container = modal.Container->GetNode();
                modal.Container->SetAnchors({0.06f, 0.22f}, {0.94f, 0.78f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                header.SetTerm("DGN/DGN_Rewards");
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {10.0f, -70.0f}, {-10.0f, -10.0f});
                modal.Header = &header;

                engine::Node& list = container.AddChild("Rewards");
                list.AddComponent<ui::RectTransform>();
                Place(list, {0.0f, 0.0f}, {1.0f, 1.0f}, {24.0f, 100.0f}, {-24.0f, -80.0f});
                auto& layout = list.AddComponent<ui::VerticalLayoutGroup>();
                layout.spacing = 8.0f;
                layout.childControlHeight = false;
                layout.childForceExpandHeight = false;
    layout.childForceExpandHeight = false;
                modal.RewardsList = &list;
                modal.RewardLine = [](engine::Node& rows) -> ui::LocalizedText& {
                    ui::LocalizedText& line = Label(rows, "Reward", 22.0f, ui::TextAlign::MiddleLeft);
                    line.GetNode().GetComponent<ui::RectTransform>()->SetSizeDelta({0.0f, 36.0f});
                    return line;
                };

                const auto handle = engine::Handle<DungeonRewardsModal>(modal);
                ui::Button& collect = AddButton(container, "CollectButton", "DGN/DGN_Collect", {0.06f, 0.0f},
                                                {0.47f, 0.0f}, {0.0f, 20.0f}, {0.0f, 80.0f});
                collect.onClick.AddListener([handle] {
                    if (handle) {
                        handle->OnCollectSelected();
                    }
                });
                modal.CollectButton = &collect;
                ui::Button& sell = AddButton(container, "SellButton", "DGN/DGN_Sell", {0.53f, 0.0f}, {0.94f, 0.0f},
                                             {0.0f, 20.0f}, {0.0f, 80.0f});
                sell.onClick.AddListener([handle] {
                    if (handle) {
                        handle->OnSellSelected();
                    }
                });
                modal.SellButton = &sell;
                return modal;
            }};
}

}  // namespace vr
