/*
 * Keeps the player's history counts: requests arrive as events, the matching records are updated,
 * and changes are passed on to the dailies, the achievements and a category-updated event. Plain
 * metrics are accumulated and mark the history for saving, while derived ones sit in a list of
 * their own and are recomputed from the party's state through DerivedCounts. LoadPlayerHistory has
 * to run before the timed saving starts, as it sets the Initialized flag that Update waits for.
 * Changes only set dirty_, so that Update can write many of them in one go.
 */
#include "progress/HistoryManager.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BigInteger.h"
#include "common/Debug.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/VaultreachFileManager.h"
#include "dungeons/records/PartyDungeons.h"
#include "hunts/records/InstancedCollectible.h"
#include "platform/engine/Engine.h"
#include "progress/DerivedCounts.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerHistory.h"
#include "questing/records/QuestBranchProgress.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace vr {

// The table is given the address of each event field, not its value, because Bind fills the fields
// only after construction. Integer amounts are widened to BigInteger here so that small and large
// increments share one path.
HistoryManager::HistoryManager() {
    listeners_.Add(&SE_RequestIncrementMetricCategory,
                   [this](MetricCategory category, int amount) { IncrementCategory(category, BigInteger(amount)); });
    listeners_.Add(&SE_RequestIncrementMetricCatBigInt,
                   [this](MetricCategory category, const BigInteger& amount) { IncrementCategory(category, amount); });
    listeners_.Add(&SE_RequestIncrementHistoryMetric,
                   [this](const std::shared_ptr<HistoryMetric>& metric, int amount) {
                       ProcessHistoryMetricUpdate(metric, BigInteger(amount));
                   });
    listeners_.Add(&SE_RequestSetHistoryMetric,
                   [this](MetricCategory category, int value) { SetHistoryMetric(category, value); });
}

// The members are still checked for null where they are used. FileManager is not bound here; while
// it is null, nothing is loaded or written and the counts live in memory only.
void HistoryManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerHistory", SO_PlayerHistory);
    b.Field("SO_HistoryMetrics", SO_HistoryMetrics);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_DungeonChains", SO_DungeonChains);
    b.Field("SO_DungeonSets", SO_DungeonSets);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_CollectibleSets", SO_CollectibleSets);
    b.Field("SO_DungeonSimpleInfo", SO_DungeonSimpleInfo);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestIncrementMetricCatBigInt", SE_RequestIncrementMetricCatBigInt);
    b.Field("SE_RequestIncrementHistoryMetric", SE_RequestIncrementHistoryMetric);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RequestIncrementAchievement", SE_RequestIncrementAchievement);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
    b.Field("SE_MetricCategoryUpdated", SE_MetricCategoryUpdated);
    b.Field("SE_PlayerHistoryUpdated", SE_PlayerHistoryUpdated);
}

namespace {

std::string UserIdOf(FirebasePlayerDataVariable* data) {
    // Without player data the id is empty, and the load still goes ahead with it.
    return data && data->HasValue() ? data->Value()->UID : std::string();
}

}  // namespace

void HistoryManager::LoadPlayerHistory() {
    if (!SO_PlayerHistory) {
        return;
    }
    // A second load (another start of the chain in one run) must not read
    // back over counts not written yet.
    SaveIfChanged();
    if (FileManager) {
        FileManager->LoadPlayerHistory(*SO_PlayerHistory, UserIdOf(SO_FirebasePlayerData));
    }
    PlayerHistory& history = *SO_PlayerHistory->Value();
    // The conditional yields a temporary, so this is a copy of the list whose lifetime the
    // reference extends; later changes to the catalogue list do not disturb the loops below.
    const auto& definitions = SO_HistoryMetrics ? *SO_HistoryMetrics->Values()
                                                : std::vector<std::shared_ptr<HistoryMetric>>{};
    if (!history.metrics.empty()) {
        const auto before = history.metrics.size();
        // Drops null records and plain records whose id now belongs to a derived definition. Find
        // searches the plain list first, so a leftover there would hide the derived record of the
        // same id.
        std::erase_if(history.metrics, [&](const std::shared_ptr<PlayerHistoryMetric>& record) {
            return !record || std::any_of(definitions.begin(), definitions.end(), [&](const auto& d) {
                       return d && d->IsDerived && d->IdKey == record->IdKey;
                   });
        });
        if (history.metrics.size() != before) {
            // Written directly because SaveIfChanged would skip it: the clean-up does not set
            // dirty_, and on a first load Initialized is not yet set.
            Write();
        }
    }
    for (const auto& definition : definitions) {
        if (!definition || !definition->IsDerived) {
            continue;
        }
        auto& derived = history.derivedMetrics;
        // An existing derived record is reused, so loading again refreshes its count without
        // adding a duplicate.
        auto it = std::find_if(derived.begin(), derived.end(),
                               [&](const auto& r) { return r && r->IdKey == definition->IdKey; });
        std::shared_ptr<PlayerHistoryMetric> record;
        if (it == derived.end()) {
            record = std::make_shared<PlayerHistoryMetric>();
            record->IdKey = definition->IdKey;
            record->Category = definition->Category;
            derived.push_back(record);
        } else {
            record = *it;
        }
        ProcessDerivedMetric(*record);
    }
    // Set only after the records are in order. Until then Update and SaveIfChanged write nothing,
    // so a history that was not loaded cannot replace the saved one through them.
    SO_PlayerHistory->Initialized = true;
    if (SE_PlayerHistoryUpdated) {
        SE_PlayerHistoryUpdated->Raise();
    }
}

// Searches the plain records before the derived ones. The result shares ownership with the
// history, so changing it changes the stored record; null means the id has no record yet or there
// is no history.
std::shared_ptr<PlayerHistoryMetric> HistoryManager::Find(const std::string& idKey) const {
    if (!SO_PlayerHistory) {
        return nullptr;
    }
    const PlayerHistory& history = *SO_PlayerHistory->Value();
    for (const auto* list : {&history.metrics, &history.derivedMetrics}) {
        for (const auto& record : *list) {
            if (record && record->IdKey == idKey) {
                return record;
            }
        }
    }
    return nullptr;
}

// When several records share the category, the earliest in the plain list wins, and the derived
// list is consulted only if the plain one has none.
std::shared_ptr<PlayerHistoryMetric> HistoryManager::FirstOfCategory(MetricCategory category) const {
    if (!SO_PlayerHistory) {
        return nullptr;
    }
    const PlayerHistory& history = *SO_PlayerHistory->Value();
    for (const auto* list : {&history.metrics, &history.derivedMetrics}) {
        for (const auto& record : *list) {
            if (record && record->Category == category) {
                return record;
            }
        }
    }
    return nullptr;
}

std::shared_ptr<PlayerHistoryMetric> HistoryManager::Create(const HistoryMetric& metric) {
    auto record = std::make_shared<PlayerHistoryMetric>();
    record->IdKey = metric.IdKey;
    record->Category = metric.Category;
    record->Quantity = QMBigInteger(0);
    // Without a history the record is still returned but stored nowhere, so callers need no null
    // check. Callers look for an existing record first, as no duplicate test is made here.
    if (SO_PlayerHistory) {
        PlayerHistory& history = *SO_PlayerHistory->Value();
        (metric.IsDerived ? history.derivedMetrics : history.metrics).push_back(record);
    }
    return record;
}

void HistoryManager::IncrementCategory(MetricCategory category, const BigInteger& amount) {
    if (!SO_HistoryMetrics) {
        return;
    }
    // The matches are taken first, as a listener further down may change the
    // catalogue list; only they are copied, as this runs for every count.
    std::vector<std::shared_ptr<HistoryMetric>> matches;
    for (const auto& definition : *SO_HistoryMetrics->Values()) {
        if (definition && definition->Category == category) {
            matches.push_back(definition);
        }
    }
    // Each matching definition receives the whole amount, not a share of it.
    for (const auto& definition : matches) {
        ProcessHistoryMetricUpdate(definition, amount);
    }
}

void HistoryManager::ForwardToAchievements(MetricCategory category, const BigInteger& amount) {
    // The achievements event carries a 64-bit amount, so a larger one is left out instead of being
    // cut down.
    if (!SE_RequestIncrementAchievement || !amount.FitsInt64()) {
        return;
    }
    // A listener's exception stops here, so the caller can still raise its own category update
    // after the count has been changed.
    try {
        SE_RequestIncrementAchievement->Raise(category, amount.ToInt64());
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("The achievements did not take a history change: {0}", error.what());
    }
}

// The record is changed before anyone is told, so listeners that read the history see the new
// count. The order is the record, the dailies for plain metrics, the achievements, and last the
// category update.
void HistoryManager::ProcessHistoryMetricUpdate(const std::shared_ptr<HistoryMetric>& metric,
                                                const BigInteger& amount) {
    if (!metric) {
        return;
    }
    std::shared_ptr<PlayerHistoryMetric> record = Find(metric->IdKey);
    if (!record) {
        record = Create(*metric);
    }
    bool changed = false;
    if (metric->IsDerived) {
        // The amount is not added to a derived metric: the request only prompts a recount, and the
        // amount goes on to the achievements. The result is false when the category has no derived
        // count, and then no update is raised.
        changed = ProcessDerivedMetric(*record);
    } else {
        record->Quantity.Add(amount);
        dirty_ = true;
        changed = true;
        // Amounts beyond 64 bits are kept in the history but not reported to the dailies. An
        // exception from the dailies is logged, so the achievements still get their turn.
        if (amount.FitsInt64()) {
            try {
                ProcessDailyAchievementMetric(metric->Category, amount.ToInt64());
            } catch (const std::exception& error) {
                Debug::LogErrorFormat("The dailies did not take a history change: {0}", error.what());
            }
        }
    }
    ForwardToAchievements(metric->Category, amount);
    if (changed && SE_MetricCategoryUpdated) {
        SE_MetricCategoryUpdated->Raise(metric->Category);
    }
}

// Works on the first definition of the category only, unlike IncrementCategory, which handles
// every match.
void HistoryManager::SetHistoryMetric(MetricCategory category, int value) {
    if (!SO_HistoryMetrics) {
        return;
    }
    std::shared_ptr<HistoryMetric> definition;
    for (const auto& d : *SO_HistoryMetrics->Values()) {
        if (d && d->Category == category) {
            definition = d;
            break;
        }
    }
    if (!definition) {
        return;
    }
    std::shared_ptr<PlayerHistoryMetric> record = FirstOfCategory(category);
    if (!record) {
        record = Create(*definition);
    }
    if (!definition->IsDerived) {
        // A plain metric can only be raised this way, which suits a best-so-far value: with 10
        // stored, 7 changes nothing and 12 stores 12. An unchanged value neither marks the history
        // for saving nor raises the update.
        if (record->Quantity.Value() < BigInteger(value)) {
            record->Quantity.SetValue(BigInteger(value));
            dirty_ = true;
            if (SE_MetricCategoryUpdated) {
                SE_MetricCategoryUpdated->Raise(category);
            }
        }
    } else if (ProcessDerivedMetric(*record) && SE_MetricCategoryUpdated) {
        SE_MetricCategoryUpdated->Raise(category);
    }
    ForwardToAchievements(category, BigInteger(value));
}

// Const applies to the manager, not to the record, which is overwritten in place. dirty_ is left
// alone, so a recount by itself does not cause a save.
bool HistoryManager::ProcessDerivedMetric(PlayerHistoryMetric& record) const {
    // These raw pointers are borrowed for this call only; a missing source is passed as null and
    // counts as 0.
    const DerivedCounts counts{SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr,
                               SO_PartyDungeons ? SO_PartyDungeons->Value().get() : nullptr,
                               SO_FirebasePlayerData,
                               SO_DungeonChains ? SO_DungeonChains->Values().get() : nullptr,
                               SO_DungeonSets ? SO_DungeonSets->Values().get() : nullptr};
    const auto size = [](const auto* list) -> std::optional<std::int64_t> {
        // A missing list gives no total, whereas an empty list gives a total of 0.
        return list ? std::optional<std::int64_t>(static_cast<std::int64_t>(list->Values()->size())) : std::nullopt;
    };
    DerivedTotals totals;
    if (SO_VersionConfig && SO_VersionConfig->Value) {
        // A negative setting is shown as a total of 0.
        totals.Hunts = std::max(0, SO_VersionConfig->Value->HuntConfig.MaxHunts);
    }
    totals.Collectibles = size(SO_AvailableCollectibles);
    totals.CollectibleSets = size(SO_CollectibleSets);
    totals.Dungeons = size(SO_DungeonSimpleInfo);
    totals.DungeonChains = size(SO_DungeonChains);
    totals.DungeonSets = size(SO_DungeonSets);
    const std::optional<DerivedMetric> value = counts.Of(record.Category, totals);
    if (!value) {
        return false;
    }
    record.Quantity = QMBigInteger(value->Quantity);
    // With no total known, the record keeps the MaxQuantity it already had.
    if (value->Total) {
        record.MaxQuantity = QMBigInteger(*value->Total);
    }
    return true;
}

void HistoryManager::ProcessDailyAchievementMetric(MetricCategory category, std::int64_t amount) {
    if (!SE_RequestIncrementDaily) {
        return;
    }
    // Only these three categories have a daily counterpart; the rest are dropped silently.
    switch (category) {
        case MetricCategory::Prestiges:
            SE_RequestIncrementDaily->Raise(DailyAchCat::Prestige, amount);
            break;
        case MetricCategory::ChestsOpened:
            SE_RequestIncrementDaily->Raise(DailyAchCat::ChestsOpen, amount);
            break;
        case MetricCategory::EnemiesKilled:
            SE_RequestIncrementDaily->Raise(DailyAchCat::Kills, amount);
            break;
        default:
            break;
    }
}

// Writes without looking at dirty_ or Initialized; callers decide whether a save is due.
void HistoryManager::Write() {
    if (FileManager && SO_PlayerHistory) {
        FileManager->SavePlayerHistory(SO_PlayerHistory->Value());
    }
}

void HistoryManager::SaveIfChanged() {
    if (!dirty_ || !SO_PlayerHistory || !SO_PlayerHistory->Initialized) {
        return;
    }
    // Cleared before the write, so a change made while Write runs marks the history again and is
    // picked up by a later save.
    dirty_ = false;
    saveTimer_ = 0.0;
    Write();
}

void HistoryManager::Update() {
    if (!SO_PlayerHistory || !SO_PlayerHistory->Initialized) {
        return;
    }
    // Unscaled time keeps saving on schedule when game time is slowed or paused. The timer goes on
    // growing while nothing has changed, so the first change after a long quiet spell is written
    // at the next Update.
    saveTimer_ += GetEngine().GetTime().unscaledDeltaTime();
    if (saveTimer_ >= kSaveInterval && dirty_) {
        SaveIfChanged();
    }
}

}  // namespace vr
