/*
 * Builds the enemy for one questing fight. The constructor picks a category, derives the quality
 * from the position, has MakeInstancedNpcCharacter build the character and then applies the growth
 * for quest and line. An early exit leaves ChosenEnemy null, so callers must check it.
 */
#include "questing/Encounter.h"

#include "combat/EnemyRules.h"
#include "combat/NpcFactory.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "platform/engine/Random.h"
#include "questing/records/QuestBranch.h"

#include <algorithm>

namespace vr {

namespace {

constexpr int kGroupCount = 4;
constexpr int kWindowSize = 3;

// A float product as a 64-bit whole number, halves to even; none when it
// does not fit.
std::optional<std::int64_t> ScaledStat(float f, std::int64_t value) {
    const float product = f * static_cast<float>(value);
    // The bound is 2^63. That is one past the largest 64-bit value and must be refused, while
    // −2^63 still fits and passes.
    if (!std::isfinite(product) || static_cast<double>(product) >= 9.2233720368547758e18 ||
        static_cast<double>(product) < -9.2233720368547758e18) {
        return std::nullopt;
    }
    return RoundHalfEvenToInt64(static_cast<double>(product));
}

}  // namespace

EnemyQuality Encounter::QualityAt(const QuestBranch& branch, std::int32_t questIndex,
                                  std::int32_t encounterIndex) {
    if (encounterIndex + 1 != branch.EncountersPerQuest) {
        return EnemyQuality::Minion;
    }
    return questIndex + 1 == branch.QuestsPerQuestLine ? EnemyQuality::Boss : EnemyQuality::Elite;
}

float Encounter::GrowthFactor(const EncounterPosition& p) {
    // With a positive mod, indexes 0 and 1 give no growth, as max lifts the product to 1; index 5
    // with mod 0.5 gives 4 × 0.5 = 2.
    const float quest = std::max(1.0f, static_cast<float>(p.questIndex - 1) * p.questDifficultyMod);
    const float line = std::max(1.0f, static_cast<float>(p.questLineIndex - 1) * p.questLineDiffMod);
    return quest * line;
}

void Encounter::Grow(InstancedNpcCharacter& enemy, float f) {
    // Written as a negation so that NaN is turned away too.
    if (!(f > 1.0f)) {
        return;
    }
    const BigDecimal factor = ToBigDecimal(static_cast<double>(f));
    enemy.AttackFactor.SetValue(enemy.AttackFactor.Value() * factor);
    enemy.DefenseFactor.SetValue(enemy.DefenseFactor.Value() * factor);
    for (Stat kind : {Stat::HP, Stat::Dam}) {
        BaseStat* stat = EnemyStat(enemy, kind);
        if (!stat) {
            continue;
        }
        const std::optional<std::int64_t> max = ScaledStat(f, stat->max);
        const std::optional<std::int64_t> current = ScaledStat(f, stat->current);
        // If either value overflows, both go to the limit together, so current cannot end up above
        // max.
        if (!max || !current) {
            stat->max = stat->current = kMaxInt64;
            continue;
        }
        stat->max = *max;
        stat->current = *current;
    }
}

Encounter::Encounter(const QuestBranch& branch, const std::vector<std::shared_ptr<NpcCategory>>& categories,
                     const EncounterPosition& position, engine::Random& random) {
    if (categories.empty() || !branch.BaseDataTable) {
        Debug::LogErrorFormat("Quest branch {0} cannot make an enemy: {1}", branch.IdKey,
                              categories.empty() ? "no NPC categories" : "no NPC base table");
        return;
    }
    std::vector<std::shared_ptr<NpcCategory>> candidates;
    const int count = static_cast<int>(categories.size());
    // With 10 categories, tiers 1 to 7 use the window; tier 7 takes indexes 6, 7 and 8. The tier
    // must be at least 1, or the start would be negative.
    if (count - kWindowSize >= position.questLineTier) {
        const auto start = static_cast<std::ptrdiff_t>(position.questLineTier - 1);
        candidates.assign(categories.begin() + start, categories.begin() + start + kWindowSize);
    } else {
        // Picks one from each group, and one of those picks is drawn below: 10 categories form
        // groups of 3, 3, 3 and 1, so the lone last one has a chance of 1 in 4.
        for (const auto& group : ChunkInto(categories, kGroupCount)) {
            candidates.push_back(group[static_cast<std::size_t>(random.Range(0, static_cast<int>(group.size())))]);
        }
    }
    const auto& category = candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
    const EnemyQuality quality = QualityAt(branch, position.questIndex, position.encounterIndex);
    const NpcQualityModifier* modifier = FindQualityModifier(*branch.BaseDataTable, quality);
    if (!category) {
        Debug::LogErrorFormat("Quest branch {0}: an empty NPC category", branch.IdKey);
        return;
    }
    ChosenEnemy = MakeInstancedNpcCharacter(*branch.BaseDataTable, *category, modifier, position.questLineTier,
                                            position.currentDifficultyMod, nullptr, random);
    if (ChosenEnemy) {
        ChosenEnemy->Quality = quality;
        // Runs on the finished character, so the growth multiplies the factors and stats it was
        // built with.
        Grow(*ChosenEnemy, GrowthFactor(position));
    }
}

}  // namespace vr
