/*
 * Changes the active character's regular and bonus gear lists and its inventory in response to
 * game events, and raises events that tell other components what changed. Requests arrive through
 * the listener table, are checked against the character, party and configuration held in shared
 * variables, then change the shared records in place. Equips and removals both finish in
 * AfterLoadoutChanged, which refreshes the values derived from gear. Equips and combines also
 * finish with an inventory refresh, so a place they free can go to a pending reward. The spark and
 * bolt handlers check the party's balance first and leave the bookkeeping to AddSparks and
 * AddBolts. Bind has to fill the fields before events can be heard or raised.
 */
#include "gear/GearManager.h"

#include "gear/LoadoutSlots.h"

#include "app/navigation/TapSound.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/EnumNames.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/PendingRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "platform/render/AudioSource.h"

#include <algorithm>

namespace vr {

namespace {

// Used when no configuration is available. Being a named constant, it lets LevelUpLootItem bind a
// reference to either this or the real configuration without copying.
const GearLevelingConfig kNoLeveling{};

// The index of the item in the list by UniqueId, or the list's size.
std::size_t IndexOf(const GearManager::ItemList& items, const InstancedItem& item) {
    // Null entries are skipped, and the first match wins if an identity occurs twice.
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] && items[i]->Equals(item)) {
            return i;
        }
    }
    // The size serves as "not found", so callers must compare the result with size() before using
    // it as an index.
    return items.size();
}

bool Holds(const GearManager::ItemList& items, const InstancedItem& item) {
    return IndexOf(items, item) < items.size();
}

// Erases at most one entry and does nothing when the item is absent. Later entries move down by
// one, so this suits the inventory and the regular loadout but not bonusGear, where the index
// itself names the slot.
void RemoveFrom(GearManager::ItemList& items, const InstancedItem& item) {
    const std::size_t at = IndexOf(items, item);
    if (at < items.size()) {
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// Lists which stats the item carries, without their values, so that they can be named in a
// recalculation request.
std::vector<Stat> StatsOf(const InstancedItem& item) {
    std::vector<Stat> stats;
    for (const BaseStat& stat : item.appliedStats) {
        stats.push_back(stat.Stat);
    }
    return stats;
}

// A fill that applied nothing is logged too, with Success "False" and quantity 0.
void LogFill(std::string_view name, const InstancedItem& item, std::int64_t amount) {
    AnalyticsManager::LogEvent(name, {{"GearId", item.IdKey},
                                      {"Success", amount > 0 ? "True" : "False"},
                                      {std::string(cloud::ParameterNames::Quantity), amount}});
}

// The character's own list, kept alive by the character.
ListRef<std::shared_ptr<InstancedItem>> ItemListRef(const std::shared_ptr<PlayerCharacter>& pc,
                                                    GearManager::ItemList& list) {
    return {pc, &list};
}

}  // namespace

// Each string is the name under which the asset stores the field, so the unusual spelling in
// SE_ReqeustRemoveItemFromLoadout has to stay as it is on both sides. DropGearAudio and
// CharacterSpecialPowers are not bound here and must be set by whoever creates the component.
void GearManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    b.Field("SO_GearFactor", SO_GearFactor);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_AssignLootItemGameEvent", SE_AssignLootItemGameEvent);
    b.Field("SE_CombineTwoItems", SE_CombineTwoItems);
    b.Field("SE_RequestUpdateInventoryItems", SE_RequestUpdateInventoryItems);
    b.Field("SE_RequestUpdateLoadout", SE_RequestUpdateLoadout);
    b.Field("SE_ReqeustRemoveItemFromLoadout", SE_ReqeustRemoveItemFromLoadout);
    b.Field("SE_RequestUpdateGearFactor", SE_RequestUpdateGearFactor);
    b.Field("SE_RequestUpdateSlottedItem", SE_RequestUpdateSlottedItem);
    b.Field("SE_AddSparkToGear", SE_AddSparkToGear);
    b.Field("SE_AddBoltToGear", SE_AddBoltToGear);
    b.Field("SE_ConvertSparksToBolts", SE_ConvertSparksToBolts);
    b.Field("SE_FillSparksInGear", SE_FillSparksInGear);
    b.Field("SE_FillBoltsInGear", SE_FillBoltsInGear);
    b.Field("InventoryUpdatedGameEvent", InventoryUpdatedGameEvent);
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SE_LoadoutUpdatedGameEvent", SE_LoadoutUpdatedGameEvent);
    b.Field("SlottedItemUpdatedEvent", SlottedItemUpdatedEvent);
    b.Field("SE_SlottedItemReset", SE_SlottedItemReset);
    b.Field("SE_LootItemRemovalSuccess", SE_LootItemRemovalSuccess);
    b.Field("SE_CombineInventoryItemsSuccess", SE_CombineInventoryItemsSuccess);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_StatsUpdated", SE_StatsUpdated);
    b.Field("SE_RequestCalculateStatInstances", SE_RequestCalculateStatInstances);
    b.Field("SE_RequestUpdateEnchantFactor", SE_RequestUpdateEnchantFactor);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
    b.Field("SE_GearFactorUpdated", SE_GearFactorUpdated);
    b.Field("SE_EquippedGear", SE_EquippedGear);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_EverleriumBalanceUpdated", SE_EverleriumBalanceUpdated);
    b.Field("SE_EveBoltsBalanceUpdated", SE_EveBoltsBalanceUpdated);
    b.Field("SE_InstancedSpecialUpdated", SE_InstancedSpecialUpdated);
    b.Field("SE_UltimateModUpdated", SE_UltimateModUpdated);
}

void GearManager::OnEnable() {
    // The table is filled only the first time. Later enables reuse the same entries, because
    // adding them again would make one event run its handler twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_AssignLootItemGameEvent,
                       [this](const auto& item, LootSlot slot) { OnAssignLootItemToLoadout(item, slot); });
        listeners_.Add(&SE_CombineTwoItems,
                       [this](const auto& a, const auto& b) { OnCombineTwoInventoryItems(a, b); });
        listeners_.Add(&SE_RequestUpdateInventoryItems, [this] { UpdateInventory(); });
        listeners_.Add(&SE_RequestUpdateLoadout, [this] { UpdateLoadout(); });
        listeners_.Add(&SE_ReqeustRemoveItemFromLoadout,
                       [this](const auto& item) { RemoveItemFromGearLoadout(item); });
        listeners_.Add(&SE_RequestUpdateGearFactor, [this] { UpdateGearFactor(); });
        listeners_.Add(&SE_RequestUpdateSlottedItem,
                       [this](const auto& item) { OnRequestUpdateSlottedItem(item); });
        listeners_.Add(&SE_AddSparkToGear,
                       [this](const auto& item, int amount) { OnAddSparksToGearRequested(item, amount); });
        listeners_.Add(&SE_AddBoltToGear,
                       [this](const auto& item, int amount) { OnAddBoltsToGearRequested(item, amount); });
        listeners_.Add(&SE_ConvertSparksToBolts, [this](int sparks) { OnConvertSparksToBolts(sparks); });
        listeners_.Add(&SE_FillSparksInGear, [this](const auto& item) { OnFillSparksInGear(item); });
        listeners_.Add(&SE_FillBoltsInGear, [this](const auto& item) { OnFillBoltsInGear(item); });
    }
    listeners_.Enable();
}

// The entries stay in the table, which is what lets the next OnEnable skip adding them.
void GearManager::OnDisable() {
    listeners_.Disable();
}

std::shared_ptr<PlayerCharacter> GearManager::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

std::shared_ptr<CharacterParty> GearManager::Party() const {
    return SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
}

// The pointer is borrowed from the shared variable and can be null. Methods here fetch it anew on
// each call and do not store it, so a replaced configuration is picked up by the next request.
const VersionConfig* GearManager::Config() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
}

bool GearManager::AutoEnchantOn() const {
    const auto party = Party();
    return party && party->AutoEnchant;
}

// A blank IdKey counts as empty as well as a null pointer, because a loaded file can give a
// default record for a vacant position.
bool GearManager::IsEmptyPosition(const std::shared_ptr<InstancedItem>& item) {
    return !item || IsBlankText(item->IdKey);
}

// Builds a new list of shared pointers: changing the list leaves the character alone, but changing
// an item in it changes the equipped item. Entries are non-null and have an IdKey, so callers use
// them without checking.
GearManager::ItemList GearManager::EquippedItems(const PlayerCharacter& pc) const {
    ItemList items;
    for (const auto& item : pc.CombinedGearLoadout()) {
        if (!IsEmptyPosition(item)) {
            items.push_back(item);
        }
    }
    return items;
}

void GearManager::PlayDropSound() {
    PlayTapSound(DropGearAudio.Get(), SO_PlayerSettings);
}

// An event field left unbound is skipped quietly. The helpers below follow the same rule, so a
// scene may leave out events it does not need.
void GearManager::Raise(GameEvent* event) const {
    if (event) {
        event->Raise();
    }
}

void GearManager::RaiseItem(GameEventInstancedItem* event, const std::shared_ptr<InstancedItem>& item) const {
    if (event) {
        event->Raise(item);
    }
}

// Wraps a fresh copy of the stats, so a listener that keeps the list is not affected by what the
// caller does with its own vector later.
void GearManager::RaiseStats(GameEventOfStatList* event, const std::vector<Stat>& stats) const {
    if (event) {
        event->Raise(std::make_shared<std::vector<Stat>>(stats));
    }
}

void GearManager::Answer(GameEventBool* event, bool outcome) const {
    if (event) {
        event->Raise(outcome);
    }
}

// ---------------------------------------------------------------------------
// Inventory and loadout.

void GearManager::UpdateInventory() {
    const auto pc = Active();
    // With no active character a null list is still raised, so that listeners are told there is
    // nothing to show.
    if (!pc) {
        if (InventoryUpdatedGameEvent) {
            InventoryUpdatedGameEvent->Raise(nullptr);
        }
        return;
    }
    const VersionConfig* config = Config();
    // Passes the current inventory size and the configured maximum along with the reward history.
    // Without a configuration the maximum passed is 0.
    const auto taken =
        TakePendingGear(SO_RewardHistory ? SO_RewardHistory->Value().get() : nullptr, pc->inventory.size(),
                        config ? config->InventoryConfig.BaseInventoryMax : 0);
    for (const auto& item : taken) {
        // Gear read from a reward has no catalogue link yet.
        if (SO_SlottedGear && !item->BaseItem) {
            item->BaseItem = SO_SlottedGear->GetBySlotAndId(item->Slot, item->IdKey);
        }
        pc->inventory.push_back(item);
    }
    // Raised only when gear was actually taken, while the inventory event below is raised on every
    // call.
    if (!taken.empty()) {
        Raise(SE_RewardHistoryUpdated);
    }
    // Hands out the character's own list rather than a copy, tied to the character's lifetime.
    // Listeners therefore see later changes to the inventory through the same reference.
    if (InventoryUpdatedGameEvent) {
        InventoryUpdatedGameEvent->Raise(ItemListRef(pc, pc->inventory));
    }
}

void GearManager::UpdateLoadout() {
    if (!SE_LoadoutUpdatedGameEvent) {
        return;
    }
    const auto pc = Active();
    // Unlike the inventory event, this one carries a separate list built for the call, so later
    // equips do not show up in it. It is null when there is no active character.
    SE_LoadoutUpdatedGameEvent->Raise(pc ? std::make_shared<ItemList>(pc->CombinedGearLoadout()) : nullptr);
}

// Merges item2 into item1 and returns the stats that changed, which callers use to ask for
// recalculation. Both items must be non-null, and the callers must already have checked that they
// match. The last parameter is not used: whether item1 is equipped is looked up in the loadout
// instead.
std::vector<Stat> GearManager::LevelUpLootItem(const std::shared_ptr<InstancedItem>& item1,
                                               const std::shared_ptr<InstancedItem>& item2,
                                               bool /*inLoadout*/) {
    const auto pc = Active();
    const VersionConfig* config = Config();
    const GearLevelingConfig& leveling = config ? config->GearLevelingConfig : kNoLeveling;
    // The level is added before the caps are read below, so GetGearMaxStatValue sees item1 at its
    // combined level.
    item1->Level = WrapAdd32(item1->Level, item2->Level);
    std::vector<Stat> changed;
    for (const BaseStat& s2 : item2->appliedStats) {
        const auto s1 = std::find_if(item1->appliedStats.begin(), item1->appliedStats.end(),
                                     [&s2](const BaseStat& s) { return s.Stat == s2.Stat; });
        // A stat that only item2 has is lost in the merge; item1 never gains a new kind of stat.
        if (s1 == item1->appliedStats.end()) {
            continue;
        }
        const std::int64_t cap = leveling.GetGearMaxStatValue(*item1, s2.Stat);
        s1->max = cap;
        // The new value is the sum less one, limited by the cap. With 40 and 30 the result is 69
        // under a cap of 100, and 60 under a cap of 60. The addition saturates, so two huge values
        // cannot wrap round to a negative one.
        s1->current = std::min(cap, SaturatingAdd64(s1->current, s2.current) - 1);
        changed.push_back(s2.Stat);
    }
    // Auto enchant is only concerned with equipped gear, so merging two inventory items does not
    // raise the event.
    if (pc && AutoEnchantOn() && Holds(EquippedItems(*pc), *item1)) {
        Raise(SE_AutoEnchantUpdated);
    }
    // In both kinds of combine the consumed item comes from the inventory, so this is the only
    // list it has to leave.
    if (pc) {
        RemoveFrom(pc->inventory, *item2);
    }
    RaiseItem(SE_InstancedItemRemoved, item2);
    return changed;
}

void GearManager::OnCombineTwoInventoryItems(const std::shared_ptr<InstancedItem>& item1,
                                             const std::shared_ptr<InstancedItem>& item2) {
    const auto pc = Active();
    // An item is never fed to itself, and only what the inventory holds is consumed.
    const bool allowed = pc && item1 && item2 && !item1->Equals(*item2) && Holds(pc->inventory, *item1) &&
                         Holds(pc->inventory, *item2) && item1->LootLevelingMatch(*item2);
    // A refused request changes no item but still gets its answer and an inventory refresh below,
    // so the screen that asked is not left waiting.
    if (allowed) {
        const std::vector<Stat> stats = LevelUpLootItem(item1, item2, false);
        // The list is empty when the two items share no stat, and then there is nothing to
        // recalculate.
        if (!stats.empty()) {
            RaiseStats(SE_RequestCalculateStatInstances, stats);
        }
        PlayDropSound();
        AnalyticsManager::LogEvent("GearLeveled", {{std::string(cloud::ParameterNames::ItemId), item1->IdKey},
                                                   {"Level", item1->Level},
                                                   {"Location", "Inventory"}});
    }
    Answer(SE_CombineInventoryItemsSuccess, allowed);
    // Runs after item2 has left, so the place it freed is already counted when pending rewards are
    // taken.
    UpdateInventory();
}

// Equips an inventory item in one of three ways: it merges into a matching occupant, swaps with a
// different one, or fills an empty slot. Every refusal happens before any list or item is changed
// and is answered with false.
void GearManager::OnAssignLootItemToLoadout(const std::shared_ptr<InstancedItem>& newItem, LootSlot slot) {
    const auto pc = Active();
    const auto party = Party();
    const bool slotOpen = LoadoutSlotOpen(party.get(), slot);
    // Only an item of the inventory can be equipped.
    if (!pc || !newItem || !slotOpen || !Holds(pc->inventory, *newItem)) {
        Answer(SE_LootItemRemovalSuccess, false);
        return;
    }
    std::shared_ptr<InstancedItem> occupant;
    if (IsBonusSlot(slot)) {
        const std::size_t position = slot == LootSlot::Eleven ? 0 : 1;
        // The bonus list can be shorter than two entries or hold empty ones, so the position is
        // checked before it is read.
        if (position < pc->bonusGear.size() && !IsEmptyPosition(pc->bonusGear[position])) {
            occupant = pc->bonusGear[position];
        }
    } else {
        // Regular gear has no fixed positions. The occupant is the item whose own Slot equals that
        // of the new item, wherever it stands in the list.
        for (const auto& item : pc->gearLoadout) {
            if (item && item->Slot == newItem->Slot) {
                occupant = item;
                break;
            }
        }
    }
    // Collects the stats of whatever leaves and whatever arrives, since both change the
    // character's totals.
    std::vector<Stat> stats;
    const std::string slotName(EnumToName(LootSlotNames, slot));
    if (occupant) {
        if (occupant->LootLevelingMatch(*newItem)) {
            const VersionConfig* config = Config();
            // The limit grows with the occupant's tier. For example, tier 3 with 10 levels per
            // tier allows 30: levels 18 and 12 combine, 18 and 13 are refused. Working in 64 bits
            // keeps the product and the sum from overflowing before they are compared. Without a
            // configuration the limit is 0.
            const std::int64_t maxLevel = static_cast<std::int64_t>(occupant->Tier) *
                                          (config ? config->GearLevelingConfig.LevelMaxIncreasePerTier : 0);
            if (maxLevel < static_cast<std::int64_t>(occupant->Level) + newItem->Level) {
                Answer(SE_LootItemRemovalSuccess, false);
                return;
            }
            const std::vector<Stat> changed = LevelUpLootItem(occupant, newItem, true);
            stats.insert(stats.end(), changed.begin(), changed.end());
            RaiseItem(SlottedItemUpdatedEvent, occupant);
            AnalyticsManager::LogEvent("GearLeveled",
                                       {{std::string(cloud::ParameterNames::ItemId), occupant->IdKey},
                                        {"Level", occupant->Level},
                                        {"Location", "Loadout"}});
        } else {
            const std::vector<Stat> old = StatsOf(*occupant);
            stats.insert(stats.end(), old.begin(), old.end());
            if (IsBonusSlot(slot)) {
                // The position is cleared, not erased: erasing Eleven would move the Twelve item
                // down to index 0 and so into the wrong slot.
                pc->bonusGear[slot == LootSlot::Eleven ? 0 : 1] = nullptr;
            } else {
                RemoveFrom(pc->gearLoadout, *occupant);
            }
            // The old item goes back before AddItemToGearLoadout takes the new one out, so after a
            // swap the inventory holds as many items as before.
            pc->inventory.push_back(occupant);
            const std::vector<Stat> placed = AddItemToGearLoadout(newItem, slot);
            stats.insert(stats.end(), placed.begin(), placed.end());
            AnalyticsManager::LogEvent(
                "Gear_AddedToLoadut",
                {{"Slot", slotName}, {"NewGear", newItem->IdKey}, {"OldGear", occupant->IdKey}});
        }
        PlayDropSound();
    } else {
        const std::vector<Stat> placed = AddItemToGearLoadout(newItem, slot);
        stats.insert(stats.end(), placed.begin(), placed.end());
        AnalyticsManager::LogEvent("Gear_AddedToLoadut",
                                   {{"Slot", slotName}, {"NewGear", newItem->IdKey}, {"OldGear", ""}});
    }
    // Runs once both lists are final, so pending rewards are measured against the real number of
    // items left.
    UpdateInventory();
    // This list may name a stat twice: an occupant with A and B replaced by an item with B and C
    // gives A, B, B, C. AfterLoadoutChanged reduces it to A, B, C for the recalculation.
    RaiseStats(SE_StatsUpdated, stats);
    Answer(SE_LootItemRemovalSuccess, true);
    AfterLoadoutChanged(pc, stats);
}

// Does not look for an occupant: a bonus position is overwritten and a regular item is simply
// appended. The caller has to clear the slot first, or a bonus occupant is dropped and a regular
// slot ends up with two items.
std::vector<Stat> GearManager::AddItemToGearLoadout(const std::shared_ptr<InstancedItem>& item,
                                                    LootSlot slot) {
    const auto pc = Active();
    if (!pc || !item) {
        return {};
    }
    RemoveFrom(pc->inventory, *item);
    if (slot == LootSlot::Twelve) {
        // Pads the list so that index 1 exists. Equipping Twelve with an empty list gives a null
        // at 0 and the item at 1, which leaves Eleven vacant.
        while (pc->bonusGear.size() < 2) {
            pc->bonusGear.push_back(nullptr);
        }
        pc->bonusGear[1] = item;
    } else if (slot == LootSlot::Eleven) {
        if (pc->bonusGear.empty()) {
            pc->bonusGear.push_back(item);
        } else {
            pc->bonusGear[0] = item;
        }
    } else {
        pc->gearLoadout.push_back(item);
    }
    // The flag is only read here, so the event comes with each equip for as long as the flag stays
    // unset.
    if (!pc->tutorialStatus.EquippedGear()) {
        Raise(SE_EquippedGear);
    }
    PlayDropSound();
    RaiseItem(SlottedItemUpdatedEvent, item);
    if (AutoEnchantOn()) {
        Raise(SE_AutoEnchantUpdated);
    }
    return StatsOf(*item);
}

void GearManager::RemoveItemFromGearLoadout(const std::shared_ptr<InstancedItem>& item) {
    const auto pc = Active();
    if (!pc || !item) {
        return;
    }
    // Right for regular gear, where the item's own Slot is the one it occupies. A bonus position
    // can hold gear whose Slot differs, so the loop below replaces this with Eleven or Twelve
    // according to where the item was found.
    LootSlot emptied = item->Slot;
    if (Holds(pc->gearLoadout, *item)) {
        RemoveFrom(pc->gearLoadout, *item);
    } else {
        for (std::size_t position = 0; position < pc->bonusGear.size() && position < 2; ++position) {
            if (!IsEmptyPosition(pc->bonusGear[position]) && pc->bonusGear[position]->Equals(*item)) {
                // Set to null instead of erased, so the other bonus item keeps its position.
                pc->bonusGear[position] = nullptr;
                emptied = position == 0 ? LootSlot::Eleven : LootSlot::Twelve;
                break;
            }
        }
    }
    if (SE_SlottedItemReset) {
        SE_SlottedItemReset->Raise(emptied);
    }
    // The removed item's stats are passed on because the character's totals must now be worked out
    // without them.
    AfterLoadoutChanged(pc, StatsOf(*item));
}

// Must be called after the lists have changed, since everything here is derived from what is
// equipped now. The character must not be null; both callers have checked that.
void GearManager::AfterLoadoutChanged(const std::shared_ptr<PlayerCharacter>& pc,
                                      const std::vector<Stat>& stats) {
    UpdateGearFactor();
    Raise(SE_RequestUpdateEnchantFactor);
    // Removes duplicates while keeping first-seen order, so each stat is requested once. A linear
    // search is enough for the few stats two items carry.
    std::vector<Stat> distinct;
    for (const Stat stat : stats) {
        if (std::find(distinct.begin(), distinct.end(), stat) == distinct.end()) {
            distinct.push_back(stat);
        }
    }
    RaiseStats(SE_RequestCalculateStatInstances, distinct);
    // Replaces the character's powers with a set built for the new gear, before the time scale
    // request goes out. Without the callback the current powers stay.
    if (CharacterSpecialPowers) {
        pc->specialPowers = CharacterSpecialPowers(pc);
    }
    Raise(SE_RequestUpdateCurrentTimescale);
}

// Adds rarity modifier times level over the equipped items, then scales the sum. Modifiers 1.5 and
// 2 on levels 10 and 5 give 15 + 10 = 25, and a gear factor modifier of 0.1 makes that 2.5.
// Without a character or a configuration the factor becomes 0 instead of keeping its old value.
void GearManager::UpdateGearFactor() {
    const auto pc = Active();
    const VersionConfig* config = Config();
    float sum = 0.0f;
    if (pc && config) {
        for (const auto& item : EquippedItems(*pc)) {
            sum += RarityModifierOf(config->PowerRatingConfig.GearRarityModifiers, item->Rarity) *
                   static_cast<float>(item->Level);
        }
    }
    if (SO_GearFactor) {
        SO_GearFactor->Value = sum * (config ? config->PowerRatingConfig.GearFactorModifier : 0.0f);
    }
    Raise(SE_GearFactorUpdated);
}

// Clears every slot first and then announces the loaded items one by one, so nothing from the
// previous character stays visible, even when there is no active character now.
void GearManager::OnReloadLoadout() {
    if (SE_SlottedItemReset) {
        for (const auto& name : LootSlotNames) {
            // NotSet is an entry of the name table but not a real slot.
            if (name.Value != LootSlot::NotSet) {
                SE_SlottedItemReset->Raise(name.Value);
            }
        }
    }
    const auto pc = Active();
    if (!pc) {
        return;
    }
    // A position read back from the file as a default record is an empty one.
    for (auto& position : pc->bonusGear) {
        if (IsEmptyPosition(position)) {
            position = nullptr;
        }
    }
    for (const auto& item : EquippedItems(*pc)) {
        // Items are found and removed by UniqueId, so one loaded without it gets a new identity
        // here before it can be confused with another blank one.
        if (IsBlankText(item->UniqueId)) {
            item->UniqueId = engine::Random::Game().NewGuid();
        }
        // The link is looked up again even if one is present. An item the catalogue does not know
        // ends up without a link and is not announced, so its slot stays in the reset state.
        item->BaseItem = SO_SlottedGear ? SO_SlottedGear->GetBySlotAndId(item->Slot, item->IdKey) : nullptr;
        if (item->BaseItem) {
            RaiseItem(SlottedItemUpdatedEvent, item);
        }
    }
}

// ---------------------------------------------------------------------------
// Sparks and bolts.

void GearManager::AddSparks(const std::shared_ptr<InstancedItem>& item, int amount) {
    const auto party = Party();
    item->SparksApplied = WrapAdd32(item->SparksApplied, amount);
    party->EverleriumSpent += amount;
    const auto pc = Active();
    // Finds the power this item grants by its special power id and announces the first match, so
    // that displays of that power can follow the new spark count.
    if (pc && item->BaseItem && pc->specialPowers && SE_InstancedSpecialUpdated) {
        for (const auto& power : pc->specialPowers->Powers()) {
            if (power && power->SpecialIdKey == item->BaseItem->SpecialPowerId) {
                SE_InstancedSpecialUpdated->Raise(power);
                break;
            }
        }
    }
    Raise(SE_EverleriumBalanceUpdated);
    RaiseItem(SlottedItemUpdatedEvent, item);
}

// Has the same preconditions as AddSparks and likewise relies on its callers to check them.
void GearManager::AddBolts(const std::shared_ptr<InstancedItem>& item, int amount) {
    const auto party = Party();
    const VersionConfig* config = Config();
    const std::int32_t perUpgrade = config ? config->SpecialsConfig.EveBoltsPerGearUpgrade : 0;
    // Read before the bolts are added, so the comparison below can tell whether this amount
    // completed an upgrade. Stats are recalculated only then; bolts that fall short of the next
    // level change just the balance and the item's display.
    const std::int32_t before = item->GetUltimateUpgradeLevel(perUpgrade);
    item->BoltsApplied = WrapAdd32(item->BoltsApplied, amount);
    party->EveBoltsSpent = WrapAdd32(party->EveBoltsSpent, amount);
    if (item->GetUltimateUpgradeLevel(perUpgrade) > before) {
        RaiseItem(SE_UltimateModUpdated, item);
        RaiseStats(SE_RequestCalculateStatInstances, StatsOf(*item));
    }
    Raise(SE_EveBoltsBalanceUpdated);
    RaiseItem(SlottedItemUpdatedEvent, item);
}

// A request beyond the balance is refused whole, not cut down to what is available. Requiring a
// positive amount keeps a negative one from lowering the spent total and so handing sparks back.
void GearManager::OnAddSparksToGearRequested(const std::shared_ptr<InstancedItem>& item, int amount) {
    const auto party = Party();
    if (item && party && item->Rarity == Rarity::Inconceivable && amount > 0 &&
        party->EverleriumBalance() >= amount) {
        AddSparks(item, amount);
    }
}

void GearManager::OnAddBoltsToGearRequested(const std::shared_ptr<InstancedItem>& item, int amount) {
    const auto party = Party();
    if (item && party && item->Rarity == Rarity::Inconceivable && amount > 0 &&
        party->EveBoltsBalance() >= amount) {
        AddBolts(item, amount);
    }
}

void GearManager::OnFillSparksInGear(const std::shared_ptr<InstancedItem>& item) {
    const auto party = Party();
    const VersionConfig* config = Config();
    // Falls back to 0 without a configuration. The check below then returns early, which also
    // keeps the remainder from dividing by zero.
    const std::int32_t perLevel = config ? config->SpecialsConfig.EveSparksPerLevel : 0;
    if (!item || !party || item->Rarity != Rarity::Inconceivable || perLevel < 1) {
        return;
    }
    // Sparks missing to the next full level. At 50 per level, 120 applied leaves 30 to add, while
    // exactly 100 asks for a full 50, the whole next level.
    std::int64_t amount = perLevel - item->SparksApplied % perLevel;
    // Unlike a direct request, a fill takes what the party can afford: with 30 missing and a
    // balance of 12 it applies 12. The lower bound turns a negative balance into 0.
    amount = std::max<std::int64_t>(std::min(amount, party->EverleriumBalance()), 0);
    if (amount > 0) {
        AddSparks(item, static_cast<int>(amount));
    }
    LogFill("ForgeFillSpecial", *item, amount);
}

void GearManager::OnFillBoltsInGear(const std::shared_ptr<InstancedItem>& item) {
    const auto party = Party();
    const VersionConfig* config = Config();
    const std::int32_t perUpgrade = config ? config->SpecialsConfig.EveBoltsPerGearUpgrade : 0;
    if (!item || !party || item->Rarity != Rarity::Inconceivable || perUpgrade < 1) {
        return;
    }
    // The same rule as for sparks, with bolts per upgrade: at 20 per upgrade and 45 applied, 15
    // are missing, and a balance of 8 gives 8.
    const std::int32_t amount =
        std::max(std::min(party->EveBoltsBalance(), perUpgrade - item->BoltsApplied % perUpgrade), 0);
    if (amount > 0) {
        AddBolts(item, amount);
    }
    LogFill("ForgeFillUltimate", *item, amount);
}

void GearManager::OnConvertSparksToBolts(int sparks) {
    const auto party = Party();
    const VersionConfig* config = Config();
    const std::int32_t perBolt = config ? config->SpecialsConfig.EveSparksPerBolt : 0;
    // As perBolt is at least 1 here, the last test also turns away zero and negative requests,
    // along with those too small for a single bolt.
    if (!party || perBolt < 1 || sparks < perBolt) {
        return;
    }
    // Only sparks the party holds are turned into bolts.
    if (party->EverleriumBalance() < sparks) {
        Debug::LogWarningFormat("Refused to turn {0} sparks into bolts: the balance is {1}", sparks,
                                party->EverleriumBalance());
        return;
    }
    // Only whole bolts are made and only their sparks are charged. At 10 sparks per bolt, a
    // request for 37 gives 3 bolts and spends 30; the other 7 stay with the party.
    const std::int32_t bolts = sparks / perBolt;
    party->EverleriumSpent += static_cast<std::int64_t>(bolts) * perBolt;
    party->EveBoltsAcquired = WrapAdd32(party->EveBoltsAcquired, bolts);
    Raise(SE_EverleriumBalanceUpdated);
    Raise(SE_EveBoltsBalanceUpdated);
}

}  // namespace vr
