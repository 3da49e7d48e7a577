/*
 * Builds an enemy by scaling catalogue values with quality, tier and difficulty. Quality entries
 * are looked up apart from the building, and a null entry is accepted there. Holes in the
 * catalogue give neutral values and a warning instead of stopping the encounter, and both kinds of
 * hole share one record of what was already reported.
 */
#include "combat/NpcFactory.h"

#include "combat/EnemyRules.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "platform/engine/Random.h"

#include <cmath>
#include <set>
#include <string>

namespace vr {

namespace {

// Catalogue holes are reported once per hole, not once per encounter.
bool FirstReport(const std::string& hole) {
    // The set lives as long as the process. Callers prefix the key with the kind of hole, so a
    // table and a category with the same id do not silence each other.
    static std::set<std::string> reported;
    return reported.insert(hole).second;
}

}  // namespace

float GetTierModifierForTier(const NpcBaseData& table, int tierNumber) {
    // Tier 1 has exponent 0 and gives the factor plus 1. With factor 0.5 and modifier 1.2, tier 3
    // gives 0.5 + 1.44 = 1.94.
    return table.BaseTierFactor + std::pow(table.BaseTierModifier, static_cast<float>(tierNumber - 1));
}

const NpcQualityModifier* FindQualityModifier(const NpcBaseData& table, EnemyQuality quality) {
    for (const NpcQualityModifier& entry : table.NpcQualities) {
        if (entry.Quality == quality) {
            return &entry;
        }
    }
    if (FirstReport("quality " + table.IdKey + "/" + std::to_string(static_cast<int>(quality)))) {
        Debug::LogWarningFormat("NPC table {0} has no modifier for quality {1}; using 1", table.IdKey,
                                static_cast<int>(quality));
    }
    // The room keeps its quality (an elite still drops, a boss is still a
    // boss); only the strength falls back to 1.
    static const NpcQualityModifier fallbacks[] = {{EnemyQuality::Minion, 1.0f},
                                                   {EnemyQuality::Elite, 1.0f},
                                                   {EnemyQuality::Boss, 1.0f},
                                                   {EnemyQuality::Overlord, 1.0f}};
    // The fallbacks are static because the caller receives a pointer to one. A value outside these
    // four qualities gets null, which the enemy builder turns into a minion at 1.
    for (const NpcQualityModifier& fallback : fallbacks) {
        if (fallback.Quality == quality) {
            return &fallback;
        }
    }
    return nullptr;
}

std::shared_ptr<InstancedNpcCharacter> MakeInstancedNpcCharacter(
    const NpcBaseData& table, const NpcCategory& category, const NpcQualityModifier* quality, int tierNumber,
    float difficultyMod, std::shared_ptr<const BaseNpcCharacter> chosen, engine::Random& random) {
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->Quality = quality ? quality->Quality : EnemyQuality::Minion;
    enemy->QualityModifier = quality ? quality->Modifier : 1.0f;
    enemy->TierModifier = GetTierModifierForTier(table, tierNumber);
    enemy->TierNumber = tierNumber;
    enemy->WeakAgainst = category.WeakAgainst;
    enemy->NpcCategoryId = category.IdKey;
    const float q = enemy->QualityModifier;
    const float t = enemy->TierModifier;
    // All four values share the product q × t × difficulty. Base HP 100 with category modifier
    // 1.5, quality 2, tier modifier 1.94 and difficulty 1 gives 582.
    const std::int64_t hp = RoundHalfEvenToInt64(
        category.HitPointsModifier * static_cast<float>(table.BaseHitPoints) * q * t * difficultyMod);
    const std::int64_t dam =
        RoundHalfEvenToInt64(table.BaseDamage * category.BaseDamageModifier * q * t * difficultyMod);
    enemy->baseStats = {BaseStat(Stat::HP, hp, hp, 0), BaseStat(Stat::Dam, dam, dam, 0)};
    enemy->AttackFactor.SetValue(
        ToBigDecimal(table.BaseAttackFactor * category.AttackFactorModifier * q * t * difficultyMod));
    enemy->DefenseFactor.SetValue(
        ToBigDecimal(table.BaseDefenseFactor * category.DefenseFactorModifier * q * t * difficultyMod));
    // A draw is taken only when no character was passed in and the category has some. Drawing in
    // the other cases would shift every later result of the same random source.
    if (!chosen) {
        if (category.Npcs.empty()) {
            if (FirstReport("npcs " + category.IdKey)) {
                Debug::LogWarningFormat("NPC category {0} has no characters", category.IdKey);
            }
        } else {
            chosen =
                category
                    .Npcs[static_cast<std::size_t>(random.Range(0, static_cast<int>(category.Npcs.size())))];
        }
    }
    if (chosen) {
        // The id must be read before the move, which leaves the pointer empty.
        enemy->ChosenNpcId = chosen->IdKey;
        enemy->ChosenNpc = std::move(chosen);
    }
    return enemy;
}

std::array<float, 4> EnemyQualityColor(EnemyQuality quality) {
    switch (quality) {
        case EnemyQuality::Elite:
            return {0.98f, 0.95f, 0.21f, 1.0f};
        case EnemyQuality::Boss:
            return {1.0f, 0.66f, 0.0f, 1.0f};
        case EnemyQuality::Overlord:
            return {0.81f, 0.1f, 0.27f, 1.0f};
        // Minions and unknown qualities are white.
        default:
            return {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

}  // namespace vr
