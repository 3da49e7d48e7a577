/*
 * Turns dropped or batch-picked gear into progress for the item in the forge and raises that
 * item's rarity once the progress reaches the configured count. A drop either becomes the forging
 * item or is fed to it, while a fill feeds several inventory items at once; both routes end in the
 * same rarity step. The state lives in shared variables and in the active character's lists and is
 * read afresh on each call. Refresh requests for loadout and inventory are held back to the end of
 * a drop or fill, so their listeners work from the finished state.
 */
#include "forge/ForgeHandlers.h"

#include "app/AppAudioShell.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/CheckedMath.h"
#include "common/EnumNames.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/render/AudioSource.h"
#include "progress/records/Achievement.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vr {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string RarityName(Rarity rarity) {
    return std::string(EnumToName(RarityNames, rarity));
}

// Compares the items themselves, not the pointers, so a second object that equals a held item
// counts as held. Empty entries are skipped, but the item passed in must not be null.
bool Holds(const std::vector<std::shared_ptr<InstancedItem>>& list,
           const std::shared_ptr<InstancedItem>& item) {
    return std::any_of(list.begin(), list.end(),
                       [&item](const auto& held) { return held && *held == *item; });
}

// Item id, "Rarity", "Level", "Tier", then the given flags.
std::vector<AnalyticsParameter> ItemParameters(const InstancedItem& item) {
    return {
        {std::string(cloud::ParameterNames::ItemId), item.IdKey},
        {"Rarity", RarityName(item.Rarity)},
        {"Level", static_cast<std::int64_t>(item.Level)},
        {"Tier", static_cast<std::int64_t>(item.Tier)},
    };
}

// An unbound event is skipped, so a handler still runs through its remaining steps when an asset
// is absent.
void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

template <class Event, class... Args>
void Raise(Event* event, const Args&... args) {
    if (event) {
        event->Raise(args...);
    }
}

}  // namespace

std::int32_t ForgeValue(const InstancedItem& item) {
    // An item without progress still counts as 1. Progress 3 at level 5 gives 3 + 5 - 1 = 7;
    // progress 0 at level 1 gives 1.
    const std::int64_t q = std::max<std::int32_t>(item.rarityUpgradeProgress, 1);
    // Summed in 64 bits, because progress near the 32-bit limit plus a level would overflow before
    // the cap below could act.
    const std::int64_t value = item.Level >= 2 ? q + item.Level - 1 : q;
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, kMaxInt32));
}

void ForgeHandlers::Bind(engine::AssetBinder& b) {
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SO_CurrentlyForgingItem", SO_CurrentlyForgingItem);
    b.Field("SE_ForgedItemUpdated", SE_ForgedItemUpdated);
    b.Field("SE_ForgingItemUpdated", SE_ForgingItemUpdated);
    b.Field("SE_FillForgingItemSuccess", SE_FillForgingItemSuccess);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_ForgeConfig", SO_ForgeConfig);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_RequestUpdateInventoryItems", SE_RequestUpdateInventoryItems);
    b.Field("SE_RequestUpdateLoadout", SE_RequestUpdateLoadout);
    b.Field("SlottedItemUpdatedEvent", SlottedItemUpdatedEvent);
    // The spelling is part of the name the field is bound by; changing it here alone would part
    // the field from its asset.
    b.Field("SE_ReqeustRemoveItemFromLoadout", SE_ReqeustRemoveItemFromLoadout);
    b.Field("SE_LootItemRemovalSuccess", SE_LootItemRemovalSuccess);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
    b.Field("SE_RequestCalculateStatInstances", SE_RequestCalculateStatInstances);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
}

std::shared_ptr<PlayerCharacter> ForgeHandlers::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

std::shared_ptr<InstancedItem> ForgeHandlers::Forging() const {
    return SO_CurrentlyForgingItem ? SO_CurrentlyForgingItem->Value : nullptr;
}

// Without a config the count is 0, so a forging item whose progress is not negative steps up at
// the first feed.
std::int32_t ForgeHandlers::Threshold() const {
    return SO_ForgeConfig && SO_ForgeConfig->Value ? SO_ForgeConfig->Value->UpgradeRequiredCount : 0;
}

ForgeHandlers::Place ForgeHandlers::Where(const std::shared_ptr<InstancedItem>& item) const {
    const auto pc = Active();
    if (!pc || !item) {
        return Place::None;
    }
    // The inventory is asked first, so an item found in both lists counts as an inventory item.
    if (Holds(pc->inventory, item)) {
        return Place::Inventory;
    }
    return Holds(pc->CombinedGearLoadout(), item) ? Place::Loadout : Place::None;
}

void ForgeHandlers::OnAddItemToForge(const std::shared_ptr<InstancedItem>& item) {
    if (!item) {
        return;
    }
    const auto forging = Forging();
    // A forging item the character no longer holds (sold, or another
    // character's) would swallow what is fed to it: it is replaced instead.
    if (!forging || !forging->LootForgingMatch(*item) || item->ForgeLock || Where(forging) == Place::None) {
        // Placing an item consumes nothing, so it need not be held at this point; its place only
        // decides which refreshes follow.
        SetForgingItem(item);
        return;
    }
    const Place from = Where(item);
    if (from == Place::None) {
        // Progress for an item the character does not hold would be a gift.
        Raise(SE_LootItemRemovalSuccess, false);
        return;
    }
    FeedItem(item, from);
}

void ForgeHandlers::SetForgingItem(const std::shared_ptr<InstancedItem>& item) {
    bool inventoryRefresh = false;
    bool loadoutRefresh = false;
    const auto old = Forging();
    if (old) {
        // An item in the forge stays in its list, so the list of the outgoing item needs a refresh
        // as well as that of the new one.
        const Place oldPlace = Where(old);
        inventoryRefresh = oldPlace == Place::Inventory;
        loadoutRefresh = oldPlace == Place::Loadout;
    }
    if (SO_CurrentlyForgingItem) {
        SO_CurrentlyForgingItem->Value = item;
    }
    Raise(SE_ForgingItemUpdated, item);
    const Place place = Where(item);
    const bool fromLoadout = place == Place::Loadout;
    // The flags gather both places: swapping two inventory items asks for one refresh, swapping an
    // inventory item for an equipped one asks for both, once each.
    inventoryRefresh = inventoryRefresh || place == Place::Inventory;
    loadoutRefresh = loadoutRefresh || fromLoadout;
    Raise(SE_LootItemRemovalSuccess, true);
    try {
        auto parameters = ItemParameters(*item);
        parameters.emplace_back("IsReplacement", TrueFalse(old != nullptr));
        parameters.emplace_back("IsFromLoadout", TrueFalse(fromLoadout));
        AnalyticsManager::LogEvent("ForgeAddItem", parameters);
    } catch (const std::exception&) {
        // Analytics never stops the forge.
    }
    if (loadoutRefresh) {
        Raise(SE_RequestUpdateLoadout);
    }
    if (inventoryRefresh) {
        Raise(SE_RequestUpdateInventoryItems);
    }
}

// Erases at most one entry, the first that equals the item, and does nothing if there is none. The
// events are left to the callers, which raise them after the list has changed.
void ForgeHandlers::RemoveFromInventory(const std::shared_ptr<InstancedItem>& item) const {
    const auto pc = Active();
    if (!pc) {
        return;
    }
    auto& list = pc->inventory;
    const auto at =
        std::find_if(list.begin(), list.end(), [&item](const auto& held) { return held && *held == *item; });
    if (at != list.end()) {
        list.erase(at);
    }
}

// Expects a matching forging item and a place other than None, both checked by OnAddItemToForge.
// With a threshold of 10 and progress 4, an item worth 3 brings it to 7 and the change is only
// announced; another worth 3 reaches 10 and starts the rarity step.
void ForgeHandlers::FeedItem(const std::shared_ptr<InstancedItem>& item, Place from) {
    const auto forging = Forging();
    bool inventoryRefresh = false;
    bool loadoutRefresh = false;
    forging->rarityUpgradeProgress = WrapAdd32(forging->rarityUpgradeProgress, ForgeValue(*item));
    const bool fedFromLoadout = from == Place::Loadout;
    if (from == Place::Inventory) {
        RemoveFromInventory(item);
        Raise(SE_LootItemRemovalSuccess, true);
        Raise(SE_InstancedItemRemoved, item);
        inventoryRefresh = true;
    } else {
        // The loadout is not changed here but by whoever hears this request, which is why it goes
        // out before the success and removal events.
        Raise(SE_ReqeustRemoveItemFromLoadout, item);
        Raise(SE_LootItemRemovalSuccess, true);
        Raise(SE_InstancedItemRemoved, item);
        loadoutRefresh = true;
    }
    // Two answers are kept apart: the consumed item is reported with the place it came from, while
    // the upgrade also counts as from the loadout when the upgraded item itself is equipped.
    bool fromLoadout = fedFromLoadout;
    // Only the branch below the threshold announces the forging item, since UpgradeRarity
    // announces the emptied forge itself.
    if (forging->rarityUpgradeProgress < Threshold()) {
        Raise(SE_ForgingItemUpdated, forging);
    } else if (const auto stepped = UpgradeRarity()) {
        const Place place = Where(stepped);
        if (place == Place::Inventory) {
            inventoryRefresh = true;
        } else if (place == Place::Loadout) {
            loadoutRefresh = true;
            Raise(SlottedItemUpdatedEvent, stepped);
            fromLoadout = true;
        }
        PlayForgeSound();
        auto parameters = ItemParameters(*stepped);
        parameters.emplace_back("IsFromLoadout", TrueFalse(fromLoadout));
        AnalyticsManager::LogEvent("ForgeRarityUpgrade", parameters);
    }
    auto consumed = ItemParameters(*item);
    consumed.emplace_back("IsFromLoadout", TrueFalse(fedFromLoadout));
    AnalyticsManager::LogEvent("ForgeConsumeItem", consumed);
    if (loadoutRefresh) {
        Raise(SE_RequestUpdateLoadout);
    }
    if (inventoryRefresh) {
        Raise(SE_RequestUpdateInventoryItems);
    }
}

void ForgeHandlers::PlayForgeSound() const {
    PlaySoundEffect(ForgeItemAudio.Get(), SO_PlayerSettings);
}

// Runs after the rarity was raised and so looks at the new one. The catalogue entry is found by
// slot, then by IdKey; the first group with that slot decides, and if the item is not in it
// nothing is awarded.
void ForgeHandlers::AwardStat(InstancedItem& item) const {
    if ((item.Rarity != Rarity::Epic && item.Rarity != Rarity::Legendary) || !SO_SlottedGear ||
        !SO_SlottedGear->Values()) {
        return;
    }
    for (const auto& group : *SO_SlottedGear->Values()) {
        if (!group || group->Slot != item.Slot) {
            continue;
        }
        for (const auto& entry : group->Items()) {
            if (!entry || entry->IdKey != item.IdKey) {
                continue;
            }
            const Stat stat =
                item.Rarity == Rarity::Epic ? entry->AwardedEpicStat : entry->AwardedLegendaryStat;
            const auto& stats = item.AppliedStats();
            // A stat the item already carries is not added a second time, whatever its values are.
            const bool held =
                std::any_of(stats.begin(), stats.end(), [stat](const BaseStat& s) { return s.Stat == stat; });
            if (stat != Stat::NotSet && !held) {
                const auto pc = Active();
                const std::int64_t level = pc ? pc->CurrentLevel : 0;
                // The last value follows the character: level 12 gives 10 * 12 = 120, and without
                // an active character it is 0.
                item.AppliedStats().emplace_back(stat, 1, 10 * level);
            }
            return;
        }
        return;
    }
}

std::shared_ptr<InstancedItem> ForgeHandlers::UpgradeRarity() {
    const auto item = Forging();
    if (!item) {
        return nullptr;
    }
    // Counting up by one relies on consecutive Rarity values that end with Inconceivable; the
    // check keeps the cast from running past it.
    if (item->Rarity != Rarity::Inconceivable) {
        item->Rarity = static_cast<Rarity>(static_cast<int>(item->Rarity) + 1);
    }
    // Progress starts over at 1, so a surplus is dropped: reaching 12 with a threshold of 10
    // carries nothing into the next rarity.
    item->rarityUpgradeProgress = 1;
    if (item->Rarity == Rarity::Inconceivable) {
        Raise(SE_RequestIncrementDaily, DailyAchCat::ForgeToInconc, std::int64_t{1});
    }
    AwardStat(*item);
    // Goes out while the item is still in the forge. The variable is cleared next, before the
    // announcement with none, so that listeners of the latter find the forge empty.
    Raise(SE_ForgedItemUpdated, item);
    if (SO_CurrentlyForgingItem) {
        SO_CurrentlyForgingItem->Value = nullptr;
    }
    Raise(SE_ForgingItemUpdated, std::shared_ptr<InstancedItem>());
    // Where reads the character's lists and not the forge variable, so it still finds the item
    // after the clearing. The list sent for recalculation is a fresh copy and includes a stat just
    // awarded.
    if (Where(item) == Place::Loadout) {
        auto stats = std::make_shared<std::vector<Stat>>();
        for (const BaseStat& stat : item->AppliedStats()) {
            stats->push_back(stat.Stat);
        }
        Raise(SE_RequestCalculateStatInstances, stats);
        const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
        if (party && party->AutoEnchant) {
            Raise(SE_AutoEnchantUpdated);
        }
    }
    return item;
}

void ForgeHandlers::OnFillCurrentlyForgingItem() {
    const auto forging = Forging();
    if (!forging || Where(forging) == Place::None) {
        Raise(SE_FillForgingItemSuccess, false);
        return;
    }
    const auto pc = Active();
    // Candidates are gathered in their own list because RemoveFromInventory erases from
    // pc->inventory, which must not happen while that list is being walked.
    std::vector<std::shared_ptr<InstancedItem>> candidates;
    if (pc) {
        for (const auto& item : pc->inventory) {
            if (item && !item->ForgeLock && forging->LootForgingMatch(*item)) {
                candidates.push_back(item);
            }
        }
    }
    // Items of equal level keep their inventory order, so the choice among them is predictable.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a->Level < b->Level; });
    if (candidates.empty()) {
        Raise(SE_FillForgingItemSuccess, false);
        AnalyticsManager::LogEvent("ForgeFillItem", std::vector<AnalyticsParameter>{
                                                        {"Rarity", RarityName(forging->Rarity)},
                                                        {"Success", "False"},
                                                    });
        return;
    }
    // Threshold 10 and progress 4 leave 6 needed. Candidates worth 1, 2 and 5 bring that to 5, 3
    // and -2, so all three are taken and progress ends at 12.
    std::int64_t needed = static_cast<std::int64_t>(Threshold()) - forging->rarityUpgradeProgress;
    std::int64_t taken = 0;
    for (const auto& candidate : candidates) {
        const std::int32_t value = ForgeValue(*candidate);
        forging->rarityUpgradeProgress = WrapAdd32(forging->rarityUpgradeProgress, value);
        RemoveFromInventory(candidate);
        Raise(SE_LootItemRemovalSuccess, true);
        Raise(SE_InstancedItemRemoved, candidate);
        ++taken;
        needed -= value;
        // Tested after taking, so at least one candidate is consumed and the last one may
        // overshoot.
        if (needed <= 0) {
            break;
        }
    }
    std::shared_ptr<InstancedItem> result = forging;
    if (forging->rarityUpgradeProgress < Threshold()) {
        Raise(SE_ForgingItemUpdated, forging);
    } else if (const auto stepped = UpgradeRarity()) {
        result = stepped;
        const bool inLoadout = Where(stepped) == Place::Loadout;
        if (inLoadout) {
            Raise(SlottedItemUpdatedEvent, stepped);
        }
        auto parameters = ItemParameters(*stepped);
        parameters.emplace_back("IsFromLoadout", TrueFalse(inLoadout));
        AnalyticsManager::LogEvent("ForgeRarityUpgrade", parameters);
        if (inLoadout) {
            Raise(SE_RequestUpdateLoadout);
        }
    }
    // Due on every path that gets here, since at least one candidate has left the inventory; the
    // loadout request above is needed only for an equipped forging item.
    Raise(SE_RequestUpdateInventoryItems);
    AnalyticsManager::LogEvent("ForgeFillItem", std::vector<AnalyticsParameter>{
                                                    {"Rarity", RarityName(result->Rarity)},
                                                    {std::string(cloud::ParameterNames::Quantity), taken},
                                                    {"Success", "True"},
                                                });
}

void ForgeHandlers::OnForgingItemReset() {
    // Kept so that its place can be looked up after the clearing. With nothing in the forge Where
    // gives None and no request goes out.
    const auto old = Forging();
    if (SO_CurrentlyForgingItem) {
        SO_CurrentlyForgingItem->Value = nullptr;
    }
    const Place place = Where(old);
    if (place == Place::Inventory) {
        Raise(SE_RequestUpdateInventoryItems);
    } else if (place == Place::Loadout) {
        Raise(SE_RequestUpdateLoadout);
    }
}

}  // namespace vr
