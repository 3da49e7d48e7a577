/*
 * Compares configuration tables with the enum values they are keyed by and reports keys with no
 * row or with several. A shared template counts the rows of one table, CheckGearConfigRows runs it
 * over the tables of both records, and the component repeats this on each load signal and keeps
 * the latest result. Problems are only reported; the tables are never changed.
 */
#include "gear/GearConfigCheck.h"

#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/engine/Asset.h"

#include <map>

namespace vr {

namespace {

// Counts the rows per key, then walks the names, so the order of the problems follows the enum and
// not the table. Rows whose key is not among the names are counted but never reported. For names
// A, B, C and rows A, A, B, it reports A as doubled and, if `requireEvery` is set, C as missing.
template <class Row, class Key, class Names, class KeyOf>
void CheckRows(std::vector<std::string>& problems, const std::string& section, const std::vector<Row>& rows,
               const Names& names, KeyOf keyOf, bool requireEvery) {
    std::map<int, int> counts;
    for (const Row& row : rows) {
        ++counts[static_cast<int>(keyOf(row))];
    }
    for (const auto& name : names) {
        // Indexing the map creates a zero for a key without rows, which is how a missing row shows
        // up.
        const int count = counts[static_cast<int>(name.Value)];
        if (count == 0 && requireEvery) {
            problems.push_back(section + " has no row for " + std::string(name.Name));
        } else if (count > 1) {
            problems.push_back(section + " has " + std::to_string(count) + " rows for " +
                               std::string(name.Name) + "; the first counts");
        }
    }
}

// Every real stat, without NotSet.
std::vector<EnumName<Stat>> RealStatNames() {
    std::vector<EnumName<Stat>> names;
    for (const auto& name : StatNames) {
        // NotSet stands for no stat, so asking for its row would report a problem in a complete
        // table.
        if (name.Value != Stat::NotSet) {
            names.push_back(name);
        }
    }
    return names;
}

}  // namespace

std::vector<std::string> CheckGearConfigRows(const VersionConfig* version, const DropConfig* drop) {
    std::vector<std::string> problems;
    // A null record is skipped and adds no problem, so either one can be checked alone.
    if (version) {
        CheckRows<GearStatConfig, Stat>(
            problems, "GearLevelingConfig.StatConfigs", version->GearLevelingConfig.StatConfigs,
            RealStatNames(), [](const GearStatConfig& row) { return row.Stat; }, true);
        CheckRows<RarityFloatModifier, Rarity>(
            problems, "PowerRatingConfig.GearRarityModifiers", version->PowerRatingConfig.GearRarityModifiers,
            RarityNames, [](const RarityFloatModifier& row) { return row.Rarity; }, true);
        // Not every rarity needs a price row, so only doubled rows are reported here; the same
        // goes for EnchantWeights below.
        CheckRows<RarityFloatModifier, Rarity>(
            problems, "SellForGoldConfig.priceModifiers", version->SellForGoldConfig.priceModifiers,
            RarityNames, [](const RarityFloatModifier& row) { return row.Rarity; }, false);
    }
    if (drop) {
        CheckRows<RarityFloatModifier, Rarity>(
            problems, "DropConfig.GearRarity", drop->GearRarity.RarityStatModifiers(), RarityNames,
            [](const RarityFloatModifier& row) { return row.Rarity; }, true);
        CheckRows<EnchantLevelAmount, EnchantLevel>(
            problems, "DropConfig.EnchantProbability", drop->EnchantProbability.EnchantProbabilityLevels(),
            EnchantLevelNames, [](const EnchantLevelAmount& row) { return row.Level; }, true);
        CheckRows<DropEnchantWeightRating, DropTableType>(
            problems, "DropConfig.EnchantWeights", drop->EnchantWeights.DropTypeRatings, DropTableTypeNames,
            [](const DropEnchantWeightRating& row) { return row.TableType; }, false);
    }
    for (const std::string& problem : problems) {
        Debug::LogError(problem);
    }
    return problems;
}

void GearConfigChecker::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SE_CoreGameDataLoaded", SE_CoreGameDataLoaded);
}

void GearConfigChecker::OnEnable() {
    CoreGameDataLoadedEvent.AddListener<&GearConfigChecker::OnCoreGameDataLoaded>(this);
    // The event must be bound before the component is enabled, as it is used directly here and in
    // OnDisable.
    SE_CoreGameDataLoaded->RegisterListener(loaded_.Get(SE_CoreGameDataLoaded, CoreGameDataLoadedEvent));
}

void GearConfigChecker::OnDisable() {
    // Undoes OnEnable in reverse order, with the same arguments to loaded_.Get, so that the
    // listener registered there is the one taken off.
    SE_CoreGameDataLoaded->UnregisterListener(loaded_.Get(SE_CoreGameDataLoaded, CoreGameDataLoadedEvent));
    CoreGameDataLoadedEvent.RemoveListener<&GearConfigChecker::OnCoreGameDataLoaded>(this);
}

void GearConfigChecker::OnCoreGameDataLoaded() {
    // Replaces the earlier result, so after a reload Problems() holds nothing from the previous
    // data.
    problems_ = CheckGearConfigRows(SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr,
                                    SO_DropConfig ? SO_DropConfig->Value.get() : nullptr);
    if (problems_.empty()) {
        Debug::Log("Gear and enchant configuration rows checked");
    }
}

}  // namespace vr
