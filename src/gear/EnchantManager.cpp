/*
 * Keeps the active character's enchant list, the stats of the equipped items and the pending
 * rewards in step as events come in. A handler first changes the stat or the gold, then takes the
 * enchant off the list, then raises its events, and ends in the refill, which draws on the reward
 * history and sends the list out. With auto-enchant on, the refill and the auto-enchant pass call
 * each other until a round takes or applies nothing. SE_InstancedEnchantRemoved is both raised and
 * heard here, so the list must be up to date before it is raised.
 */
#include "gear/EnchantManager.h"

#include "app/navigation/TapSound.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/EnumNames.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/GearManager.h"
#include "gear/PendingRewards.h"
#include "gear/SlottedItem.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"

#include <algorithm>

namespace vr {

namespace {

// Lives for the whole program because the methods below bind a const reference to either this or
// the loaded configuration; a temporary would cost a copy.
const GearLevelingConfig kNoLeveling{};

// A null pointer equals nothing, not even another null, so the searches below skip null entries
// and never match a null argument.
bool SameEnchant(const EnchantManager::Enchant& a, const EnchantManager::Enchant& b) {
    return a && b && *a == *b;
}

// Removes every enchant equal to `enchant`; how many went.
std::size_t RemoveAll(std::vector<EnchantManager::Enchant>& list, const EnchantManager::Enchant& enchant) {
    const auto before = list.size();
    std::erase_if(list, [&enchant](const auto& held) { return SameEnchant(held, enchant); });
    return before - list.size();
}

void RemoveFirst(std::vector<EnchantManager::Enchant>& list, const EnchantManager::Enchant& enchant) {
    // Takes out one entry at most: a second equal one stays, and a list without a match is left as
    // it was.
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&enchant](const auto& held) { return SameEnchant(held, enchant); });
    if (at != list.end()) {
        list.erase(at);
    }
}

// The first enchant entry of the history whose reward holds the enchant.
std::shared_ptr<RewardHistoryItem> EntryOf(RewardHistory& history, const EnchantManager::Enchant& enchant) {
    // Returns a shared pointer of its own, not a reference into the history, so a caller can erase
    // the entry from the history while still holding it.
    for (const auto& entry : history.historyItems) {
        if (!entry) {
            continue;
        }
        const auto reward = EnchantRewardOf(*entry);
        if (reward && SameEnchant(reward->Item, enchant)) {
            return entry;
        }
    }
    return nullptr;
}

// Points into the item itself, so a write through it changes the item. Null means that the item
// does not carry this stat and cannot take an enchant of it.
BaseStat* FirstStat(InstancedItem& item, Stat stat) {
    for (BaseStat& applied : item.appliedStats) {
        if (applied.Stat == stat) {
            return &applied;
        }
    }
    return nullptr;
}

}  // namespace

// The strings are the lookup keys of the assets. AddGearAliases redirects
// "EnchantManager.SE_RequestUpdateEnchantItems" by the same text, so a rename here has to be made
// there too. GoldAudio is not bound here; InstallGear sets it.
void EnchantManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    b.Field("SO_EnchantFactor", SO_EnchantFactor);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_CombineTwoEnchants", SE_CombineTwoEnchants);
    b.Field("SlottedItemEnchantGameEvent", SlottedItemEnchantGameEvent);
    b.Field("SE_RequestUpdateEnchantFactor", SE_RequestUpdateEnchantFactor);
    b.Field("SE_RequestUpdateEnchantItems", SE_RequestUpdateEnchantItems);
    b.Field("SellEnchantGameEvent", SellEnchantGameEvent);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("EnchantsUpdatedGameEvent", EnchantsUpdatedGameEvent);
    b.Field("SE_EnchantItemActionFailed", SE_EnchantItemActionFailed);
    b.Field("SE_InstancedItemEnchanted", SE_InstancedItemEnchanted);
    b.Field("SE_StatFilledOnItem", SE_StatFilledOnItem);
    b.Field("SE_RequestCalculateStatInstance", SE_RequestCalculateStatInstance);
    b.Field("SE_EnchantedGear", SE_EnchantedGear);
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SE_EnchantFactorUpdated", SE_EnchantFactorUpdated);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
}

void EnchantManager::OnEnable() {
    // Filled only while the table is empty: adding again on a later enable would run each handler
    // twice for one event.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_CombineTwoEnchants, [this](const Enchant& target, const Enchant& consumed) {
            OnCombineTwoEnchants(target, consumed);
        });
        listeners_.Add(&SlottedItemEnchantGameEvent, [this](SlottedItem* slot, const Enchant& enchant) {
            OnEnchantSlottedItem(slot, enchant);
        });
        listeners_.Add(&SE_RequestUpdateEnchantFactor, [this] { UpdateEnchantFactor(); });
        listeners_.Add(&SE_RequestUpdateEnchantItems, [this] { UpdateEnchants(); });
        listeners_.Add(&SellEnchantGameEvent, [this](const Enchant& enchant) { OnSellEnchant(enchant); });
        listeners_.Add(&SE_AutoEnchantUpdated, [this] { OnAutoEnchantUpdated(); });
        listeners_.Add(&SE_InstancedEnchantRemoved,
                       [this](const Enchant& enchant) { OnInstancedEnchantRemoved(enchant); });
    }
    listeners_.Enable();
}

void EnchantManager::OnDisable() {
    listeners_.Disable();
}

// Handlers keep the returned pointer to their end, so the character stays alive even if a listener
// changes the active one midway.
std::shared_ptr<PlayerCharacter> EnchantManager::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

// Borrowed from the holder, which owns the record; fetch it again in each method instead of
// storing it.
const VersionConfig* EnchantManager::Config() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
}

bool EnchantManager::AutoEnchantOn() const {
    return SO_CharacterParty && SO_CharacterParty->Value && SO_CharacterParty->Value->AutoEnchant;
}

void EnchantManager::Raise(GameEvent* event) const {
    if (event) {
        event->Raise();
    }
}

void EnchantManager::Refused(const Enchant& enchant) const {
    if (SE_EnchantItemActionFailed) {
        SE_EnchantItemActionFailed->Raise(enchant);
    }
}

// The tutorial flag is read but not set here, so the event goes out after each success until
// something else sets the flag.
void EnchantManager::AnnounceEnchantedGear(const PlayerCharacter& pc) const {
    if (!pc.tutorialStatus.EnchantedGear()) {
        Raise(SE_EnchantedGear);
    }
}

void EnchantManager::UpdateEnchants() {
    const auto pc = Active();
    if (!pc) {
        // A null list tells the listeners that there is no character, so they do not go on showing
        // the last one's enchants.
        if (EnchantsUpdatedGameEvent) {
            EnchantsUpdatedGameEvent->Raise(nullptr);
        }
        return;
    }
    const VersionConfig* config = Config();
    // With 18 enchants held and a base of 20 there is room for two more. Without a configuration
    // the capacity passed is 0.
    const auto taken =
        TakePendingEnchants(SO_RewardHistory ? SO_RewardHistory->Value().get() : nullptr, pc->enchants.size(),
                            config ? config->InventoryConfig.BaseEnchantsMax : 0);
    pc->enchants.insert(pc->enchants.end(), taken.begin(), taken.end());
    if (!taken.empty()) {
        Raise(SE_RewardHistoryUpdated);
        // New enchants may be used up at once. If one is, OnAutoEnchantUpdated calls this method
        // again to fill the freed places; each such round uses up at least one enchant, so the
        // pending ones run out and the calls end.
        if (AutoEnchantOn()) {
            OnAutoEnchantUpdated();
        }
    }
    // Raised even when nothing was taken, since callers come here after removing an enchant and
    // rely on it to publish the shorter list.
    if (EnchantsUpdatedGameEvent) {
        EnchantsUpdatedGameEvent->Raise(ListRef<Enchant>(pc, &pc->enchants));
    }
}

void EnchantManager::UpdateEnchantFactor() {
    const auto pc = Active();
    std::int64_t sum = 0;
    if (pc) {
        for (const auto& item : pc->CombinedGearLoadout()) {
            if (GearManager::IsEmptyPosition(item)) {
                continue;
            }
            for (const BaseStat& stat : item->appliedStats) {
                // Adds up each stat of each equipped item, whatever its kind. Two items with 30
                // and 50 and a modifier of 0.5 give a factor of 40. The sum stops at the 64-bit
                // limit instead of wrapping round.
                sum = SaturatingAdd64(sum, stat.current);
            }
        }
    }
    const VersionConfig* config = Config();
    if (SO_EnchantFactor) {
        // Without a character or a configuration the factor becomes 0 instead of keeping its old
        // value. Sums above 16,777,216 may be rounded by the conversion to float.
        SO_EnchantFactor->Value =
            (config ? config->PowerRatingConfig.EnchantFactorModifier : 0.0f) * static_cast<float>(sum);
    }
    Raise(SE_EnchantFactorUpdated);
}

EnchantManager::Enchant EnchantManager::EnchantItem(const std::shared_ptr<InstancedItem>& item,
                                                    const Enchant& enchant) {
    // Changes the stat only: taking the enchant off the character's list is left to the caller.
    // With a null item or enchant the lookup is skipped and the call ends as a refusal.
    BaseStat* stat = item && enchant ? FirstStat(*item, enchant->Stat) : nullptr;
    const VersionConfig* config = Config();
    const GearLevelingConfig& leveling = config ? config->GearLevelingConfig : kNoLeveling;
    const std::int64_t cap = stat ? leveling.GetGearMaxStatValue(*item, stat->Stat) : 0;
    // Also guarantees that the room left is above zero, which the clamp below needs, as its upper
    // bound may not lie under its lower one.
    if (!stat || stat->current >= cap) {
        Refused(enchant);
        return nullptr;
    }
    // What does not fit under the cap is lost with the enchant.
    const std::int64_t applied = std::clamp<std::int64_t>(enchant->Amount, 0, cap - stat->current);
    // With a cap of 100, a current value of 95 and an amount of 8, 5 is added and 3 is lost. A
    // negative amount adds nothing.
    stat->current += applied;
    if (SE_InstancedItemEnchanted) {
        SE_InstancedItemEnchanted->Raise(item, stat->Stat);
    }
    // Quantity is the full amount and AppliedAmount the part that fitted; their difference is what
    // the cap cost.
    AnalyticsManager::LogEvent("Enchant_AddToItem",
                               {{"Stat", std::string(EnumToName(StatNames, enchant->Stat))},
                                {std::string(cloud::ParameterNames::Quantity), enchant->Amount},
                                {"GearId", item->IdKey},
                                {"AppliedAmount", applied}});
    if (SE_RequestIncrementDaily) {
        SE_RequestIncrementDaily->Raise(DailyAchCat::EnchantsDropped, 1);
    }
    // A stat already at its cap was refused above, so this fires for the enchant that fills it,
    // not for later tries.
    if (stat->current >= cap && SE_StatFilledOnItem) {
        SE_StatFilledOnItem->Raise(item);
    }
    return enchant;
}

void EnchantManager::OnEnchantLoadoutItem(const std::shared_ptr<InstancedItem>& item,
                                          const Enchant& enchant) {
    const auto pc = Active();
    // EnchantItem has already raised the refusal, so nothing more is raised here and the enchant
    // stays on the list.
    if (!pc || !EnchantItem(item, enchant)) {
        return;
    }
    RemoveFirst(pc->enchants, enchant);
    if (SE_RequestCalculateStatInstance) {
        SE_RequestCalculateStatInstance->Raise(enchant->Stat);
    }
    AnnounceEnchantedGear(*pc);
    if (SE_InstancedEnchantRemoved) {
        SE_InstancedEnchantRemoved->Raise(enchant);
    }
    // The refill comes before the factor because it may auto-enchant further gear, and the factor
    // has to count those stats too.
    UpdateEnchants();
    UpdateEnchantFactor();
}

void EnchantManager::OnEnchantSlottedItem(SlottedItem* slot, const Enchant& enchant) {
    if (!slot || GearManager::IsEmptyPosition(slot->Item)) {
        Refused(enchant);
        return;
    }
    OnEnchantLoadoutItem(slot->Item, enchant);
}

// Leaves the enchant on the character's list and raises no stat or history event;
// OnAutoEnchantUpdated does that once for the whole batch. Finding no item with room is a normal
// outcome and raises no refusal.
bool EnchantManager::AutoEnchantIfPossible(const Enchant& enchant) {
    const auto pc = Active();
    if (!pc || !enchant) {
        return false;
    }
    const VersionConfig* config = Config();
    const GearLevelingConfig& leveling = config ? config->GearLevelingConfig : kNoLeveling;
    std::shared_ptr<InstancedItem> target;
    for (const auto& item : pc->CombinedGearLoadout()) {
        if (GearManager::IsEmptyPosition(item)) {
            continue;
        }
        const BaseStat* stat = FirstStat(*item, enchant->Stat);
        // The same test as in EnchantItem, so the item chosen is one it accepts. If the first item
        // stands at 50 of 50 and the second at 60 of 80, the second is taken.
        if (stat && stat->current < leveling.GetGearMaxStatValue(*item, stat->Stat)) {
            target = item;
            break;
        }
    }
    if (!target) {
        return false;
    }
    if (!EnchantItem(target, enchant)) {
        Debug::Log("Enchant item failed");
        return false;
    }
    // Without the mark, an enchant that is still a pending reward could be handed out again after
    // its use.
    if (SO_RewardHistory) {
        if (const auto entry = EntryOf(*SO_RewardHistory->Value(), enchant)) {
            MarkRedeemed(*entry);
        }
    }
    AnnounceEnchantedGear(*pc);
    return true;
}

void EnchantManager::OnAutoEnchantUpdated() {
    const auto pc = Active();
    if (!pc || !AutoEnchantOn()) {
        return;
    }
    // A copy: the listeners of the raises below may look at the list.
    const std::vector<Enchant> walk = pc->enchants;
    // Collected first and removed later, so the stat requests, removals and history marks are each
    // handled in one pass.
    std::vector<Enchant> applied;
    for (const auto& enchant : walk) {
        if (enchant && AutoEnchantIfPossible(enchant)) {
            applied.push_back(enchant);
        }
    }
    if (applied.empty()) {
        return;
    }
    // Keeps each stat once: three applied enchants of two stats lead to two recalculations, not
    // three.
    std::vector<Stat> stats;
    for (const auto& enchant : applied) {
        if (std::find(stats.begin(), stats.end(), enchant->Stat) == stats.end()) {
            stats.push_back(enchant->Stat);
        }
    }
    if (SE_RequestCalculateStatInstance) {
        for (const Stat stat : stats) {
            SE_RequestCalculateStatInstance->Raise(stat);
        }
    }
    // The pointers in `applied` are its own, so erasing from the character's list neither frees
    // these enchants nor shifts what the loop reads.
    for (const auto& enchant : applied) {
        RemoveFirst(pc->enchants, enchant);
    }
    if (SO_RewardHistory) {
        bool marked = false;
        // Goes through the whole history, whereas EntryOf stops at the first match, so further
        // entries holding an applied enchant are marked as well.
        for (const auto& entry : SO_RewardHistory->Value()->historyItems) {
            const auto reward = entry ? EnchantRewardOf(*entry) : nullptr;
            if (reward && std::any_of(applied.begin(), applied.end(),
                                      [&reward](const Enchant& e) { return SameEnchant(e, reward->Item); })) {
                MarkRedeemed(*entry);
                marked = true;
            }
        }
        if (marked) {
            Raise(SE_RewardHistoryUpdated);
        }
    }
    // Comes after the removal above, so this component's own listener normally finds nothing left
    // to erase and starts no extra refill.
    if (SE_InstancedEnchantRemoved) {
        for (const auto& enchant : applied) {
            SE_InstancedEnchantRemoved->Raise(enchant);
        }
    }
    AnnounceEnchantedGear(*pc);
    // Fills the places just freed, which may start another round; `applied` being empty is what
    // ends the chain.
    UpdateEnchants();
    UpdateEnchantFactor();
}

void EnchantManager::OnCombineTwoEnchants(const Enchant& target, const Enchant& consumed) {
    // The target is changed in place and keeps its position in the list, while the consumed
    // enchant leaves both list and history. Identity is tested by pointer and by value, since two
    // objects can describe the same enchant.
    const auto pc = Active();
    // An enchant is never added to itself.
    if (!pc || !target || !consumed || target->Stat != consumed->Stat || target == consumed ||
        *target == *consumed) {
        Refused(consumed);
        return;
    }
    target->AddItem(*consumed);
    RemoveFirst(pc->enchants, consumed);
    if (SO_RewardHistory) {
        RewardHistory& history = *SO_RewardHistory->Value();
        // Erased here, not marked as redeemed as elsewhere. The comparison is by pointer, so other
        // entries with an equal enchant stay.
        if (const auto entry = EntryOf(history, consumed)) {
            std::erase(history.historyItems, entry);
            Raise(SE_RewardHistoryUpdated);
        }
    }
    if (SE_InstancedEnchantRemoved) {
        SE_InstancedEnchantRemoved->Raise(consumed);
    }
    // Logged after AddItem, so the quantity is the target's amount once combined, not the part
    // added.
    AnalyticsManager::LogEvent("Enchant_Combine",
                               {{"Stat", std::string(EnumToName(StatNames, target->Stat))},
                                {std::string(cloud::ParameterNames::Quantity), target->Amount}});
    UpdateEnchants();
}

void EnchantManager::OnSellEnchant(const Enchant& enchant) {
    const auto pc = Active();
    if (!pc || !enchant) {
        return;
    }
    // Has to stay ahead of the payment: a second sell event for the same enchant then ends here,
    // before gold, sound or metric.
    if (!sold_.FirstSale(*enchant)) {
        Debug::LogWarningFormat("The enchant {0} was sold already; nothing paid", enchant->UniqueId);
        return;
    }
    const VersionConfig* config = Config();
    const std::int32_t price =
        enchant->GetGoldSellingPrice(config ? config->SellForGoldConfig.EnchantPriceFactor : 0.0f);
    // The sum is kept as a BigInteger, so a 32-bit price can be added again and again without
    // overflow.
    pc->goldEarned.SetValue(pc->goldEarned.Value() + BigInteger(price));
    PlayTapSound(GoldAudio.Get(), SO_PlayerSettings);
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::GoldEarned, price);
    }
    RemoveFirst(pc->enchants, enchant);
    // A sold enchant still pending as a reward must not come back with the next refill.
    if (SO_RewardHistory) {
        if (const auto entry = EntryOf(*SO_RewardHistory->Value(), enchant)) {
            MarkRedeemed(*entry);
        }
    }
    // The gold events wait until the payment, the removal and the history mark are done, so
    // listeners read the final state.
    Raise(SE_GoldBalanceUpdated);
    Raise(SE_GoldEarnedUpdated);
    if (SE_InstancedEnchantRemoved) {
        SE_InstancedEnchantRemoved->Raise(enchant);
    }
    UpdateEnchants();
}

void EnchantManager::OnInstancedEnchantRemoved(const Enchant& enchant) {
    const auto pc = Active();
    // Serves removals announced from elsewhere. After this component's own raises the enchant is
    // usually gone already, and the count of 0 avoids a needless refill.
    if (pc && enchant && RemoveAll(pc->enchants, enchant) > 0) {
        UpdateEnchants();
    }
}

}  // namespace vr
