/*
 * Sells an owned gear item for gold or for party renown, then takes it out of the active
 * character's gear. Both sale paths run in the same order: check what the sale needs, claim the
 * item in the shared record of sold items, pay, hand over to the common removal step, and raise
 * the balance events last. The claim cannot be undone, so it has to stay the last check before
 * paying. Each event pointer may be null, in which case that notification is skipped.
 */
#include "gear/ItemSaleHandlers.h"

#include "gear/records/GearSalePrice.h"
#include "app/navigation/TapSound.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"

#include <algorithm>
#include <cmath>

namespace vr {

void ItemSaleHandlers::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_ReqeustRemoveItemFromLoadout", SE_ReqeustRemoveItemFromLoadout);
    b.Field("SE_RequestUpdateInventoryItems", SE_RequestUpdateInventoryItems);
    b.Field("SE_LootItemRemovalSuccess", SE_LootItemRemovalSuccess);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
}

// Hands out shared ownership, so a caller's character stays alive during a sale even if the
// variable is given another one meanwhile.
std::shared_ptr<PlayerCharacter> ItemSaleHandlers::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

float ItemSaleHandlers::GetGoldPriceMod(Rarity rarity) const {
    const auto& config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    return config ? RarityModifierOf(config->SellForGoldConfig.priceModifiers, rarity) : 1.0f;
}

// Without a config the empty table leaves the modifier at 1; without an active character the level
// is 0 and so is the price. With a modifier of 1.5, a level 10 character and a level 7 item it is
// 105.
std::int32_t ItemSaleHandlers::getGoldPriceForGear(const InstancedItem& item) const {
    const auto pc = Active();
    const auto& config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    return GoldSalePrice(item, config ? config->SellForGoldConfig.priceModifiers : std::vector<RarityFloatModifier>{},
                                 pc ? pc->CurrentLevel : 0);
}

// True also records the sale, and the record is shared by both kinds: an item sold for gold is
// refused for renown later, and the other way round. The item is not const because a blank
// UniqueId is filled in here.
bool ItemSaleHandlers::FirstSale(InstancedItem& item) {
    if (sold_.FirstSale(item)) {
        return true;
    }
    Debug::LogWarningFormat("The item {0} ({1}) was sold already; nothing paid", item.IdKey, item.UniqueId);
    return false;
}

void ItemSaleHandlers::OnSellItem(const std::shared_ptr<InstancedItem>& item) {
    const auto pc = Active();
    // FirstSale stands last so that a call without a character does not use up the item's one
    // sale.
    if (!pc || !item || !FirstSale(*item)) {
        return;
    }
    // A price that floors to 0 does not stop the sale: the item is still removed. A modifier of
    // 0.1 at levels 3 and 3 gives 0.9, which pays 0.
    const std::int32_t price = getGoldPriceForGear(*item);
    pc->goldEarned.SetValue(pc->goldEarned.Value() + BigInteger(price));
    PlayTapSound(GoldAudio.Get(), SO_PlayerSettings);
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::GoldEarned, price);
    }
    // Runs after the gold is credited and before the two gold events, so those are raised with the
    // total already raised and the inventory already updated.
    ProcessItemSold(item);
    if (SE_GoldBalanceUpdated) {
        SE_GoldBalanceUpdated->Raise();
    }
    if (SE_GoldEarnedUpdated) {
        SE_GoldEarnedUpdated->Raise();
    }
}

void ItemSaleHandlers::OnSellItemForRenown(const std::shared_ptr<InstancedItem>& item) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto& config = SO_VersionConfig ? SO_VersionConfig->Value : nullptr;
    // Needs no active character, as renown belongs to the party; without one the removal step only
    // raises its events.
    if (!party || !config || !item || item->Rarity != Rarity::Inconceivable) {
        return;
    }
    // One full upgrade is enough to count as ultimate: at 5 bolts per upgrade, 4 bolts give level
    // 0 and the Inconceivable row, 5 bolts give level 1 and the ultimate row.
    const RenownEarningType type =
        item->GetUltimateUpgradeLevel(config->SpecialsConfig.EveBoltsPerGearUpgrade) >= 1
            ? RenownEarningType::SellUltimateItem
            : RenownEarningType::SellInconceivableItem;
    const auto& table = config->RenownConfig.RenownEarningTable;
    const auto row = std::find_if(table.begin(), table.end(),
                                  [type](const RenownEarningAmount& r) { return r.EarningType == type; });
    // The row is looked up before the item is claimed, so an item whose earning type has no row
    // stays unsold and can still go for gold.
    if (row == table.end() || !FirstSale(*item)) {
        return;
    }
    party->Renown = WrapAdd32(party->Renown, row->Amount);
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::RenownReward, 0);
    }
    ProcessItemSold(item);
    if (SE_RenownUpdated) {
        SE_RenownUpdated->Raise();
    }
}

// Shared end of both sales. It neither pays nor checks the sold record, and it dereferences the
// item, which must not be null.
void ItemSaleHandlers::ProcessItemSold(const std::shared_ptr<InstancedItem>& item) {
    if (const auto pc = Active()) {
        const auto inInventory =
            std::find_if(pc->inventory.begin(), pc->inventory.end(),
                         [&item](const auto& held) { return held && held->Equals(*item); });
        // The loadout is searched only when the inventory does not hold the item, and at most one
        // inventory entry is erased.
        if (inInventory != pc->inventory.end()) {
            pc->inventory.erase(inInventory);
        } else {
            const auto loadout = pc->CombinedGearLoadout();
            const bool equipped = std::any_of(loadout.begin(), loadout.end(), [&item](const auto& held) {
                return held && held->Equals(*item);
            });
            // Equipped gear is not removed here; the event asks its listeners to do it.
            if (equipped && SE_ReqeustRemoveItemFromLoadout) {
                SE_ReqeustRemoveItemFromLoadout->Raise(item);
            }
        }
    }
    // These three events are raised whether the item was found in the inventory, in the loadout or
    // in neither.
    if (SE_RequestUpdateInventoryItems) {
        SE_RequestUpdateInventoryItems->Raise();
    }
    if (SE_LootItemRemovalSuccess) {
        SE_LootItemRemovalSuccess->Raise(true);
    }
    if (SE_InstancedItemRemoved) {
        SE_InstancedItemRemoved->Raise(item);
    }
}

}  // namespace vr
