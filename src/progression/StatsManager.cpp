/*
 * Computes a character's stats and, from them, its attack, defence and regeneration factors. A
 * stat is built from class, race, gear and boosts and written into the record passed in; for the
 * active character an event then leads back to OnStatUpdated, which rebuilds the factors that
 * depend on it. Results live in the character's records and in bound variables, not in this
 * object. Other characters are computed without events, so their factors need a direct call after
 * their stats. Bind has to run before OnEnable, which uses the event assets without testing them.
 */
#include "progression/StatsManager.h"

#include "buffs/records/BoostRules.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BigDecimal.h"
#include "common/CheckedMath.h"
#include "gear/records/GearLootTableItem.h"
#include "platform/engine/Asset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vr {

namespace {

// The pointer leads into the vector, so it is good only until entries are added or removed.
BaseStat* RecordOf(std::vector<BaseStat>& stats, Stat stat) {
    const auto it =
        std::find_if(stats.begin(), stats.end(), [stat](const BaseStat& s) { return s.Stat == stat; });
    return it == stats.end() ? nullptr : &*it;
}

const BaseStat* AppliedStatOf(const InstancedItem& item, Stat stat) {
    const auto it = std::find_if(item.appliedStats.begin(), item.appliedStats.end(),
                                 [stat](const BaseStat& s) { return s.Stat == stat; });
    return it == item.appliedStats.end() ? nullptr : &*it;
}

// A stat that the class or race does not list contributes 0.
float LevelAmountOf(const std::vector<BaseLevelingStat>& stats, Stat stat, std::int32_t level) {
    const auto it = std::find_if(stats.begin(), stats.end(),
                                 [stat](const BaseLevelingStat& s) { return s.Stat == stat; });
    return it == stats.end() ? 0.0f : it->GetLevelAmount(level);
}

// The character's boost of that type whose catalogue boost is bound.
const PlayerCharacterBoost* BoostOf(const PlayerCharacter& character, BoostType type) {
    if (!character.Boosts) {
        return nullptr;
    }
    // The first match wins; a second boost of the same type is ignored here, whereas the prestige
    // reward fails on one.
    for (const auto& boost : character.Boosts->items) {
        if (boost && boost->Boost && boost->Boost->BoostType == type) {
            return boost.get();
        }
    }
    return nullptr;
}

const InstancedPartyBoost* PartyBoostOf(const std::vector<InstancedPartyBoost>& boosts, BoostType type) {
    const auto it = std::find_if(boosts.begin(), boosts.end(),
                                 [type](const InstancedPartyBoost& b) { return b.BoostType == type; });
    return it == boosts.end() ? nullptr : &*it;
}

// An absent list counts as empty, so callers may pass one untested.
bool Contains(const ListRef<Stat>& stats, Stat stat) {
    return stats && std::find(stats->begin(), stats->end(), stat) != stats->end();
}

// Shared by the single-stat and the many-stat handler, so both agree on which stats trigger the
// attack and defence factors.
bool FeedsFactors(Stat stat) {
    return stat == Stat::Str || stat == Stat::Int || stat == Stat::HP || stat == Stat::Dam;
}

// A factor as a big decimal of at least 1. A float overflow reads as the
// largest double, a value that is no number as 1.
BigDecimal FactorValue(double d) {
    // Settled on the double, before the conversion, so BigDecimal is given a finite number in
    // every case. Negative infinity and 0.4 both end as 1.
    if (std::isnan(d)) {
        d = 1.0;
    } else if (std::isinf(d)) {
        d = d > 0 ? std::numeric_limits<double>::max() : 1.0;
    }
    BigDecimal value(d);
    if (value < BigDecimal(1)) {
        value = BigDecimal(1);
    }
    return value;
}

}  // namespace

void StatsManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CombatConfig", SO_CombatConfig);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SO_ActiveCharacterRegenFactor", SO_ActiveCharacterRegenFactor);
    b.Field("StatUpdateEvent", StatUpdateEvent);
    b.Field("SE_StatUpdatedGameEvent", SE_StatUpdatedGameEvent);
    b.Field("AttackFactorUpdatedGameEvent", AttackFactorUpdatedGameEvent);
    b.Field("DefenseFactorUpdatedGameEvent", DefenseFactorUpdatedGameEvent);
    b.Field("SE_ResetCombatStats", SE_ResetCombatStats);
    b.Field("SE_RequestCalculateStatInstance", SE_RequestCalculateStatInstance);
    b.Field("SE_RequestCalculateStatInstances", SE_RequestCalculateStatInstances);
    b.Field("SE_StatsUpdated", SE_StatsUpdated);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
}

// Works in two stages: this object's own events get their handlers, then those events are
// registered with the shared assets. With the handlers in place first, an asset raised right after
// registration already finds them.
void StatsManager::OnEnable() {
    StatsUpdatedEvent.AddListener<&StatsManager::OnStatsUpdated>(this);
    StatUpdatedGameEvent.AddListener<&StatsManager::OnStatUpdated>(this);
    ResetCombatStatsEvent.AddListener<&StatsManager::ResetCombatStats>(this);
    RequestCalculateStatInstancesEvent.AddListener<&StatsManager::CalculateStatInstanceDataForStats>(this);
    RequestCalculateStatInstanceEvent.AddListener<&StatsManager::OnRequestCaclulateStatInstance>(this);
    BoostOfTypeUpdatedEvent.AddListener<&StatsManager::OnBoostOfTypeUpdated>(this);
    // OnDisable calls Get with the same asset and event pair, so a change to one of the two calls
    // has to be made in the other.
    SE_StatsUpdated->RegisterListener(statsUpdated_.Get(SE_StatsUpdated, StatsUpdatedEvent));
    SE_StatUpdatedGameEvent->RegisterListener(
        statUpdated_.Get(SE_StatUpdatedGameEvent, StatUpdatedGameEvent));
    SE_ResetCombatStats->RegisterListener(resetCombatStats_.Get(SE_ResetCombatStats, ResetCombatStatsEvent));
    SE_RequestCalculateStatInstances->RegisterListener(
        requestStats_.Get(SE_RequestCalculateStatInstances, RequestCalculateStatInstancesEvent));
    SE_RequestCalculateStatInstance->RegisterListener(
        requestStat_.Get(SE_RequestCalculateStatInstance, RequestCalculateStatInstanceEvent));
    SE_BoostOfTypeUpdated->RegisterListener(
        boostUpdated_.Get(SE_BoostOfTypeUpdated, BoostOfTypeUpdatedEvent));
}

// Undoes both stages of OnEnable, assets first, so that no asset can reach this object's events
// once their handlers are gone. An event added to OnEnable needs its counterpart here, or the
// asset keeps its listener after the object is disabled.
void StatsManager::OnDisable() {
    SE_StatsUpdated->UnregisterListener(statsUpdated_.Get(SE_StatsUpdated, StatsUpdatedEvent));
    SE_StatUpdatedGameEvent->UnregisterListener(
        statUpdated_.Get(SE_StatUpdatedGameEvent, StatUpdatedGameEvent));
    SE_ResetCombatStats->UnregisterListener(
        resetCombatStats_.Get(SE_ResetCombatStats, ResetCombatStatsEvent));
    SE_RequestCalculateStatInstances->UnregisterListener(
        requestStats_.Get(SE_RequestCalculateStatInstances, RequestCalculateStatInstancesEvent));
    SE_RequestCalculateStatInstance->UnregisterListener(
        requestStat_.Get(SE_RequestCalculateStatInstance, RequestCalculateStatInstanceEvent));
    SE_BoostOfTypeUpdated->UnregisterListener(
        boostUpdated_.Get(SE_BoostOfTypeUpdated, BoostOfTypeUpdatedEvent));
    StatsUpdatedEvent.RemoveListener<&StatsManager::OnStatsUpdated>(this);
    StatUpdatedGameEvent.RemoveListener<&StatsManager::OnStatUpdated>(this);
    ResetCombatStatsEvent.RemoveListener<&StatsManager::ResetCombatStats>(this);
    RequestCalculateStatInstancesEvent.RemoveListener<&StatsManager::CalculateStatInstanceDataForStats>(this);
    RequestCalculateStatInstanceEvent.RemoveListener<&StatsManager::OnRequestCaclulateStatInstance>(this);
    BoostOfTypeUpdatedEvent.RemoveListener<&StatsManager::OnBoostOfTypeUpdated>(this);
}

// Returns a shared owner, not a bare pointer, so the character stays alive for the caller even if
// a listener replaces the active one meanwhile.
std::shared_ptr<PlayerCharacter> StatsManager::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

// Compares object identity: a second object with equal contents is not the active character.
bool StatsManager::IsActive(const PlayerCharacter& character) const {
    const auto active = Active();
    return active && active.get() == &character;
}

// Null when the asset or its value is missing; the callers then work with 0 for each setting they
// would read. The pointer does not own the config.
const VersionConfig* StatsManager::Version() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value.get() : nullptr;
}

// The argument both names the stat, through its Stat field, and receives the result. The value is
// p x ((class + race + ordinary gear + Inconceivable gear) x (b + 1)). With neither a given nor an
// active character the record is left untouched.
void StatsManager::CalculateStatDataForCharacter(BaseStat& stat, std::shared_ptr<PlayerCharacter> character) {
    if (!character) {
        character = Active();
    }
    if (!character) {
        return;
    }
    const PlayerCharacter& pc = *character;
    const Stat x = stat.Stat;

    // A character without a class or race still gets a value from its other sources.
    const float c = pc.CharClass ? LevelAmountOf(pc.CharClass->CCBaseStats(), x, pc.CurrentLevel) : 0.0f;
    const float r = pc.CharRace ? LevelAmountOf(pc.CharRace->BaseStats, x, pc.CurrentLevel) : 0.0f;

    static const std::vector<RarityFloatModifier> kNoModifiers;
    const auto& modifiers = SO_DropConfig && SO_DropConfig->Value
                                ? SO_DropConfig->Value->GearRarity.RarityStatModifiers()
                                : kNoModifiers;
    const std::vector<std::shared_ptr<InstancedItem>> loadout = pc.CombinedGearLoadout();

    // Ordinary gear: one 64-bit total per rarity, in the order first met.
    std::vector<std::pair<Rarity, std::int64_t>> totals;
    // Points are added as integers and multiplied once per rarity, which keeps float rounding low.
    // Items of 10 and 20 in one rarity with a modifier of 1.5 give 30 x 1.5 = 45. Inconceivable
    // items are left to the second walk, so no item counts in both.
    for (const auto& item : loadout) {
        if (!item || item->Rarity == Rarity::Inconceivable) {
            continue;
        }
        const BaseStat* applied = AppliedStatOf(*item, x);
        if (!applied) {
            continue;
        }
        auto total = std::find_if(totals.begin(), totals.end(),
                                  [&item](const auto& entry) { return entry.first == item->Rarity; });
        if (total == totals.end()) {
            totals.emplace_back(item->Rarity, 0);
            // emplace_back can move the storage and invalidates the old iterator, so it is taken
            // again.
            total = std::prev(totals.end());
        }
        total->second = SaturatingAdd64(total->second, applied->current);
    }
    float t = 0.0f;
    for (const auto& [rarity, total] : totals) {
        t += RarityModifierOf(modifiers, rarity) * static_cast<float>(total);
    }

    // Inconceivable gear: the rarity's modifier counts twice, plus the
    // bonus of each ultimate upgrade level.
    const VersionConfig* version = Version();
    const float m = RarityModifierOf(modifiers, Rarity::Inconceivable);
    const float bonusPerUpgrade = version ? version->SpecialsConfig.BonusModPerGearUpgrade : 0.0f;
    const std::int32_t boltsPerUpgrade = version ? version->SpecialsConfig.EveBoltsPerGearUpgrade : 0;
    float s = 0.0f;
    for (const auto& item : loadout) {
        if (!item || item->Rarity != Rarity::Inconceivable) {
            continue;
        }
        if (const BaseStat* applied = AppliedStatOf(*item, x)) {
            // The upgrade level belongs to the single item, so these items cannot be pooled by
            // rarity as above. With a modifier of 2, a bonus of 0.5 and 3 upgrade levels the
            // multiplier is 2 + 1.5 + 2 = 5.5, and an applied stat of 100 adds 550.
            const auto u = static_cast<float>(item->GetUltimateUpgradeLevel(boltsPerUpgrade));
            s += (m + bonusPerUpgrade * u + m) * static_cast<float>(applied->current);
        }
    }

    // The neutral values: b is a share added to 1, p is a whole multiplier. Only Dam and HP can
    // change b, and only Dam can change p.
    float b = 0.0f;
    float p = 1.0f;
    if (x == Stat::Dam) {
        if (const PlayerCharacterBoost* boost = BoostOf(pc, BoostType::Damage)) {
            b = BoostStrength(*boost);
        }
        if (SO_CharacterParty && SO_CharacterParty->Value) {
            if (const InstancedPartyBoost* bought =
                    PartyBoostOf(SO_CharacterParty->Value->purchBoosts, BoostType::Damage)) {
                // The purchased boost's Amount is the multiplier itself, so 2 doubles the damage.
                // The achievement boosts in UpdateCharacterFactor are read differently, as Amount
                // + 1.
                p = bought->Amount;
            }
        }
    } else if (x == Stat::HP) {
        if (const PlayerCharacterBoost* boost = BoostOf(pc, BoostType::SelfHP)) {
            b = BoostStrength(*boost);
        }
    }

    // Class 10, race 5 and gear 45 with a boost of 0.5 and a purchased multiplier of 2 give 2 x
    // (60 x 1.5) = 180. The sum is formed in single precision and widened only for rounding.
    const float value = p * ((c + r + t + s) * (b + 1.0f));
    stat.current = RoundHalfEvenToInt64(static_cast<double>(value));

    // The potion list is one bound variable, not part of a character, so it is applied to the
    // active character alone. For another character appliedBuff keeps what it held.
    if (IsActive(pc)) {
        UpdateStatBuffFromPotions(stat, false);
        // While enabled, this object listens to the same asset, so raising it runs OnStatUpdated
        // and with it the dependent factors.
        if (SE_StatUpdatedGameEvent) {
            SE_StatUpdatedGameEvent->Raise(x);
        }
    }
    UpdateStatBuffFromUpgrades(pc, stat, false);
}

// Meant for a record of the active character, since its level, gear and boosts are used whatever
// record is passed. Two events follow: SE_StatUpdatedGameEvent from the inner call, which drives
// the factors, then StatUpdateEvent.
void StatsManager::CalculateStatInstanceData(BaseStat& stat) {
    const auto active = Active();
    if (!active) {
        return;
    }
    const Stat x = stat.Stat;
    CalculateStatDataForCharacter(stat, active);
    if (StatUpdateEvent) {
        StatUpdateEvent->Raise(x);
    }
}

void StatsManager::OnRequestCaclulateStatInstance(Stat stat) {
    const auto active = Active();
    if (!active) {
        return;
    }
    // A stat without a record is ignored; no record is created for it.
    if (BaseStat* record = RecordOf(active->computedStats, stat)) {
        CalculateStatInstanceData(*record);
    }
}

void StatsManager::CalculateStatInstanceDataForStats(ListRef<Stat> stats) {
    const auto active = Active();
    if (!active) {
        return;
    }
    // Walks the records and not the request, so the work follows the record order and a stat named
    // twice in the list is not computed twice.
    for (BaseStat& record : active->computedStats) {
        if (Contains(stats, record.Stat)) {
            CalculateStatInstanceData(record);
        }
    }
}

void StatsManager::ComputeActiveCharacterStats() {
    const auto active = Active();
    if (!active) {
        return;
    }
    // Listeners run inside this loop, so none of them may add or remove entries of computedStats,
    // which would invalidate the walk.
    for (BaseStat& record : active->computedStats) {
        CalculateStatInstanceData(record);
    }
}

// A multiplier for the strength of potions, not a buff in itself: a boost strength of 0.2 gives
// 1.2, and no boost leaves potions at full normal strength.
float StatsManager::PotionsEffect() const {
    const auto active = Active();
    if (!active) {
        return 1.0f;
    }
    const PlayerCharacterBoost* boost = BoostOf(*active, BoostType::PotionsEffect);
    return boost ? 1.0f + BoostStrength(*boost) : 1.0f;
}

namespace {

// start + e x (Quantity x Stacks) of each active potion that matches, added in
// the list's order.
template <class Match>
float AddActiveStacks(float start, float e, const InstancedPotionListVariable* potions, Match match) {
    if (potions) {
        for (const auto& potion : *potions->Values()) {
            // A potion counts only while it has an Activated record; one that is merely held adds
            // nothing. From a start of 1 with e at 1.2, a Quantity of 0.1 and 2 stacks give 1 +
            // 1.2 x 0.2 = 1.24.
            if (potion && potion->Item && potion->Activated && match(*potion->Item)) {
                start += e * (potion->Activated->Quantity * static_cast<float>(potion->Activated->Stacks));
            }
        }
    }
    return start;
}

}  // namespace

// Potions of one type add up with each other before the 1 is added, so two of 0.1 give 1.2 and not
// 1.21, and no match gives a neutral 1.
float StatsManager::PotionFactor(int potionType) const {
    return 1.0f + AddActiveStacks(0.0f, PotionsEffect(), SO_Potions, [potionType](const auto& item) {
               return static_cast<int>(item.PotionType) == potionType;
           });
}

float StatsManager::GetAttackFactorBuffFromPotions() const {
    return PotionFactor(static_cast<int>(PotionTypes::AttackFactorBuff));
}

float StatsManager::GetDefenseFactorBuffFromPotions() const {
    return PotionFactor(static_cast<int>(PotionTypes::DefenseFactorBuff));
}

// The buff is rebuilt from the list on each call and not accumulated, so a potion that is no
// longer active drops out at the next call. A potion has to match on both its type and its stat.
// With notify set, a neutral result of 1 is stored without an event.
void StatsManager::UpdateStatBuffFromPotions(BaseStat& stat, bool notify) {
    stat.appliedBuff = AddActiveStacks(1.0f, PotionsEffect(), SO_Potions, [&stat](const auto& item) {
        return item.PotionType == PotionTypes::StatBuff && item.PotionStat == stat.Stat;
    });
    if (notify && stat.appliedBuff != 1.0f && StatUpdateEvent) {
        StatUpdateEvent->Raise(stat.Stat);
    }
}

// Upgrades give whole points, kept apart from the potion multiplier. Calling it again is harmless
// to the total, since the sum starts from 0 and replaces the old one.
void StatsManager::UpdateStatBuffFromUpgrades(const PlayerCharacter& character, BaseStat& stat, bool notify) {
    std::int32_t sum = 0;
    for (const auto& upgrade : character.instancedUpgrades) {
        if (upgrade && upgrade->Item && upgrade->Activated &&
            upgrade->Item->UpgradeType == UpgradeTypes::StatBuff && upgrade->Item->UpgradeStat == stat.Stat) {
            // Quantity is cut to a whole number before the multiplication: 2.7 with 3 stacks gives
            // 6, not 8.
            const std::int32_t quantity =
                ClampToInt32(std::trunc(static_cast<double>(upgrade->Activated->Quantity)));
            sum = WrapAdd32(sum, WrapMul32(upgrade->Activated->Stacks, quantity));
        }
    }
    stat.appliedUpgradeBuff = sum;
    // Unlike the potion buff, a sum of 0 is announced too, but only for the active character.
    if (notify && IsActive(character) && StatUpdateEvent) {
        StatUpdateEvent->Raise(stat.Stat);
    }
}

void StatsManager::UpdateStatBuffFromUpgrades(BaseStat& stat) {
    if (const auto active = Active()) {
        UpdateStatBuffFromUpgrades(*active, stat, true);
    }
}

void StatsManager::UpdateCharacterAttackFactor(std::shared_ptr<PlayerCharacter> character) {
    UpdateCharacterFactor(std::move(character), true);
}

void StatsManager::UpdateCharacterDefenseFactor(std::shared_ptr<PlayerCharacter> character) {
    UpdateCharacterFactor(std::move(character), false);
}

// Attack and defence share one sequence: configured base, moves, gear, potions, the character's
// boost, the party's achievement boost, and last the floor of 1. A character with no computed
// stats returns before anything is stored, so its earlier factor is kept.
void StatsManager::UpdateCharacterFactor(std::shared_ptr<PlayerCharacter> character, bool attack) {
    if (!character) {
        character = Active();
    }
    if (!character || character->computedStats.empty()) {
        return;
    }
    PlayerCharacter& pc = *character;
    const BaseStat* strength = RecordOf(pc.computedStats, Stat::Str);
    const BaseStat* intelligence = RecordOf(pc.computedStats, Stat::Int);
    // A missing record counts as 0, and the moves that rest on it then add nothing.
    const auto strValue = static_cast<float>(strength ? strength->ComputedCurrent() : 0);
    const auto intValue = static_cast<float>(intelligence ? intelligence->ComputedCurrent() : 0);

    const VersionConfig* version = Version();
    float f = version ? (attack ? version->PrestigeConfig.BaseAttackFactor
                                : version->PrestigeConfig.BaseDefenseFactor)
                      : 0.0f;
    for (const auto& move : pc.moves) {
        // The comparison with attack drops the other kind: the attack pass skips defensive moves,
        // the defence pass skips the rest. The level test matters because the formula below would
        // give a move at level 0 its full stat value.
        if (!move || !move->BaseAbility || move->BaseAbility->IsDefensive == attack ||
            move->CurrentLevel < 1) {
            continue;
        }
        const float statValue =
            move->BaseAbility->RequiredResource == ResourceType::Stamina ? strValue : intValue;
        // Each move level adds a thousandth. Level 50, a stat of 200 and a MoveModifier of 0.5
        // give 1.05 x 200 x 0.5 = 105.
        f += (static_cast<float>(move->CurrentLevel) / 1000.0f + 1.0f) * statValue *
             move->BaseAbility->MoveModifier;
    }
    const float g = GearBoostByBonusType(
        pc.CombinedGearLoadout(), attack ? PartyBonusType::AttackFactor : PartyBonusType::DefenseFactor);
    // A gear bonus of 0.25 multiplies by 1.25; one of 0 or less is left out, so gear cannot lower
    // the factor here.
    if (g > 0.0f) {
        f = f * (g + 1.0f);
    }
    const bool active = IsActive(pc);
    // Potions count for the active character only, as in the stat calculation, so the same
    // character can get a lower factor when it is not active.
    if (active) {
        f = f * (attack ? GetAttackFactorBuffFromPotions() : GetDefenseFactorBuffFromPotions());
    }
    // The remaining boosts are applied in double precision and multiply one after the other: 100
    // with boosts of 0.5 and 0.2 becomes 100 x 1.5 x 1.2 = 180, not 170.
    auto d = static_cast<double>(f);
    const BoostType type = attack ? BoostType::Attack : BoostType::Defense;
    if (const PlayerCharacterBoost* boost = BoostOf(pc, type)) {
        d = d * static_cast<double>(1.0f + BoostStrength(*boost));
    }
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        if (const InstancedPartyBoost* earned = PartyBoostOf(SO_CharacterParty->Value->achBoosts, type)) {
            d = d * static_cast<double>(earned->Amount + 1.0f);
        }
    }
    // A reference into the character, so the assignment below changes its own Attack or Defense.
    // It is stored before the event is raised, so listeners read the new factor.
    StoredBigDecimal& stored = attack ? pc.Attack : pc.Defense;
    stored = StoredBigDecimal(QMBigDecimal(FactorValue(d)));
    if (active) {
        GameEvent* updated = attack ? AttackFactorUpdatedGameEvent : DefenseFactorUpdatedGameEvent;
        if (updated) {
            updated->Raise();
        }
    }
}

// Without a combat config or a Reg record the factor becomes 0 instead of keeping its old value;
// without an active character it is left alone. A base of 0.01 and a Reg of 150 give 1.5. No event
// is raised.
void StatsManager::UpdateRegenFactor() {
    const auto active = Active();
    if (!active || !SO_ActiveCharacterRegenFactor) {
        return;
    }
    const float base =
        SO_CombatConfig && SO_CombatConfig->Value ? SO_CombatConfig->Value->BaseRegenFactor : 0.0f;
    const BaseStat* regen = RecordOf(active->computedStats, Stat::Reg);
    SO_ActiveCharacterRegenFactor->Value = base * static_cast<float>(regen ? regen->ComputedCurrent() : 0);
}

// Drops whatever combatValue held and starts it again from the computed value. The stats
// themselves are not recalculated, so they have to be up to date before this runs.
void StatsManager::ResetCombatStats() {
    const auto active = Active();
    if (!active) {
        return;
    }
    for (BaseStat& record : active->computedStats) {
        record.combatValue = record.ComputedCurrent();
    }
}

// Con, Dex and Lck feed none of the three factors, so a change to them ends here.
void StatsManager::OnStatUpdated(Stat stat) {
    if (FeedsFactors(stat)) {
        UpdateAttackFactor();
        UpdateDefenseFactor();
    } else if (stat == Stat::Reg) {
        UpdateRegenFactor();
    }
}

// Handles a batch: the attack and defence factors are rebuilt once, however many of their stats
// are listed, and a list that also names Reg updates regeneration in the same call.
void StatsManager::OnStatsUpdated(ListRef<Stat> stats) {
    if (!stats) {
        return;
    }
    if (std::any_of(stats->begin(), stats->end(), FeedsFactors)) {
        UpdateAttackFactor();
        UpdateDefenseFactor();
    }
    if (Contains(stats, Stat::Reg)) {
        UpdateRegenFactor();
    }
}

// Attack and Defense boosts enter only the factor of the same name, so rebuilding that one is
// enough.
void StatsManager::OnBoostOfTypeUpdated(BoostType type) {
    switch (type) {
        case BoostType::Attack:
            UpdateAttackFactor();
            break;
        case BoostType::Defense:
            UpdateDefenseFactor();
            break;
        // Damage and SelfHP boosts enter the stat value itself, so the stat is recomputed, and its
        // event then brings the factors up to date.
        case BoostType::Damage:
            OnRequestCaclulateStatInstance(Stat::Dam);
            break;
        case BoostType::SelfHP:
            OnRequestCaclulateStatInstance(Stat::HP);
            break;
        default:
            break;
    }
}

// Move levels enter the factors but no stat, so no stat is recomputed. The move is not passed in,
// so its kind is unknown and both factors are rebuilt.
void StatsManager::OnMoveLeveled() {
    UpdateAttackFactor();
    UpdateDefenseFactor();
}

}  // namespace vr
