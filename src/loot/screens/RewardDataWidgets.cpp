/*
 * Turns typed rewards into the text and pictures of their tiles. A component's reward is set
 * first, then UpdateVisual reads it and writes through the widget handles, skipping those that are
 * unset. Amounts, chests, treasures and collectibles are handled within the call, while an
 * enchant's picture is shown from a callback once its sprite arrives.
 */
#include "loot/screens/RewardDataWidgets.h"

#include "tower/records/TowerTreasureReward.h"

#include "common/VaultreachNumberFormatter.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "events/records/PlayerEvent.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiSystem.h"
#include "platform/engine/Node.h"
#include "gear/records/InstancedEnchantItem.h"
#include "progression/StatTables.h"
#include "platform/ui/Text.h"

namespace vr {

std::string ShortRewardAmountText(std::int32_t amount) {
    // Zero and negative amounts take this branch too.
    if (amount <= 1000) {
        return std::to_string(amount);
    }
    return VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(amount, 4, false);
}

template <class Reward, bool ShortForm, ComponentName Name>
void AmountRewardData<Reward, ShortForm, Name>::UpdateVisual() {
    // With no reward the earlier text stays; it is not cleared.
    if (!reward || !AmountText) {
        return;
    }
    AmountText->SetText(ShortForm ? ShortRewardAmountText(reward->Amount) : std::to_string(reward->Amount));
}

// The template's body lives in this source file, so each alias in the header needs its
// instantiation here, with the same arguments, or code calling UpdateVisual elsewhere fails to
// link.
template class AmountRewardData<GoldReward, true, "GoldRewardData">;
template class AmountRewardData<XPReward, true, "XPRewardData">;
template class AmountRewardData<RenownReward, true, "RenownRewardData">;
template class AmountRewardData<ElementReward, false, "ElementRewardData">;
template class AmountRewardData<EverleriumReward, false, "EverleriumRewardData">;
template class AmountRewardData<EveBoltReward, false, "EveBoltRewardData">;

void ChestRewardData::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
}

std::string ChestRewardData::IconAddress() const {
    if (!reward) {
        return RedChest;
    }
    switch (reward->Category) {
        case ChestCategory::Party:
            return PurpleChest;
        case ChestCategory::Gacha: {
            // A missing status or event counts as no boost. The comparison is strict: a boost of
            // 1.0 keeps the plain green chest, 1.5 gives the doubled one.
            const bool boosted = SO_PlayerEventStatus && SO_PlayerEventStatus->PlayerEvent &&
                                 SO_PlayerEventStatus->PlayerEvent->EventChestBoost > 1.0f;
            return boosted ? TwoXGreenChest : GreenChest;
        }
        case ChestCategory::Character:
        // Categories without a case of their own also get the red chest.
        default:
            return RedChest;
    }
}

void ChestRewardData::UpdateVisual() {
    // IconAddress would answer with the red chest here, so leaving early keeps an empty component
    // from showing one.
    if (!reward) {
        return;
    }
    if (Icon) {
        Icon->SetSprite(IconAddress());
    }
    if (QuantityText) {
        QuantityText->SetText(std::to_string(reward->Quantity));
    }
}

void TowerTreasureData::UpdateVisual() {
    // A treasure without a picture name leaves the current picture in place.
    if (reward && reward->Item && !reward->Item->IconName.empty() && Icon) {
        Icon->LoadSprite(reward->Item->IconName);
    }
}

void EnchantItemData::UpdateVisual() {
    const InstancedEnchantItem* enchant = Reward ? Reward->Item.get() : nullptr;
    // Unlike the amount and chest components, a missing enchant blanks the text, and the picture
    // below is hidden as well.
    if (EnchantAmount) {
        EnchantAmount->SetText(enchant ? std::to_string(enchant->Amount) : std::string());
    }
    if (ui::Image* image = EnchantImage.Get()) {
        const std::string sprite = enchant ? StatIconFilename::GetStatIconFilename(enchant->Stat) : std::string();
        // Hidden until the stat's picture arrives, so no other picture shows meanwhile.
        image->GetNode().SetActive(false);
        ui::UiSystem* system = ui::UiSystem::Of(GetEngine());
        if (!sprite.empty() && system) {
            // The sprite may arrive after the tile is gone, so the callback holds a handle to the
            // image and checks it. If no sprite comes, the image stays hidden.
            system->Sprites().Request(sprite, [shown = engine::Handle<ui::Image>(image)](const ui::Sprite* arrived) {
                if (shown && arrived) {
                    shown->SetSprite(arrived->address);
                    shown->GetNode().SetActive(true);
                }
            });
        }
    }
}

void EventCollectibleItemData::UpdateVisual() {
    // Each link down to the picture's name is checked before loading; if one is missing, the
    // picture is left unchanged.
    if (item && item->Item && !item->Item->iconName.empty() && Icon) {
        Icon->LoadSprite(item->Item->iconName);
    }
}

}  // namespace vr
