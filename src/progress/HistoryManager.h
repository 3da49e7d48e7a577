#pragma once

// The party's lifetime counters, one per history-metric definition.
//
// Public interface:
// - LoadPlayerHistory(): reads "HistMet.json", drops saved records of
//   definitions that are derived now (writing the file at once), rebuilds the
//   derived records, sets Initialized and raises SE_PlayerHistoryUpdated.
// - SE_RequestIncrementMetricCategory (category, int) is the one request every
//   feature raises to count what the player did; the big-integer form, the
//   one-definition form and SE_RequestSetHistoryMetric (raise to a value, or
//   recompute a derived counter) are heard too while enabled.
// - Every change goes on to the achievements (SE_RequestIncrementAchievement)
//   and, for kills, chests and prestiges, to the dailies; SE_MetricCategoryUpdated
//   tells the history rows.
//
// Guarantees: counters are arbitrary-size, so they never wrap; an amount that
// does not fit 64 bits reaches neither the achievements nor the dailies; the
// file is written at most every 5 s of unscaled time, only once loaded, and
// what is not written yet is written before the file is read again.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <memory>
#include <string>

namespace vr {

class BigInteger;
class FirebasePlayerDataVariable;
class VaultreachFileManager;
struct HistoryMetric;
struct PlayerHistoryMetric;

class HistoryManager : public engine::Component {
public:
    static constexpr double kSaveInterval = 5.0;

    HistoryManager();
    std::string TypeName() const override { return "HistoryManager"; }
    void Bind(engine::AssetBinder& binder) override;

    PlayerHistoryVariable* SO_PlayerHistory = nullptr;
    HistoryMetricListVariable* SO_HistoryMetrics = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    DungeonChainListVariable* SO_DungeonChains = nullptr;
    DungeonSetListVariable* SO_DungeonSets = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    CollectibleSetListVariable* SO_CollectibleSets = nullptr;
    DungeonSimpleInfoListVariable* SO_DungeonSimpleInfo = nullptr;

    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfMetricCategoryAndBigInt* SE_RequestIncrementMetricCatBigInt = nullptr;
    GameEventOfHistoryMetricAndInt* SE_RequestIncrementHistoryMetric = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEventOfMetricCategoryAndLong* SE_RequestIncrementAchievement = nullptr;
    GameEventOfDailyAchCatAndLong* SE_RequestIncrementDaily = nullptr;
    GameEventOfMetricCategory* SE_MetricCategoryUpdated = nullptr;
    GameEvent* SE_PlayerHistoryUpdated = nullptr;

    // Where the history file goes; none keeps it in memory only.
    VaultreachFileManager* FileManager = nullptr;

    void LoadPlayerHistory();
    void IncrementCategory(MetricCategory category, const BigInteger& amount);
    void ProcessHistoryMetricUpdate(const std::shared_ptr<HistoryMetric>& metric, const BigInteger& amount);
    void SetHistoryMetric(MetricCategory category, int value);
    // Applies the derived rule of the record's category; false when it has none.
    bool ProcessDerivedMetric(PlayerHistoryMetric& record) const;
    void ProcessDailyAchievementMetric(MetricCategory category, std::int64_t amount);
    // Writes the file now when something is not written yet.
    void SaveIfChanged();
    bool Dirty() const { return dirty_; }

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    std::shared_ptr<PlayerHistoryMetric> Find(const std::string& idKey) const;
    std::shared_ptr<PlayerHistoryMetric> FirstOfCategory(MetricCategory category) const;
    std::shared_ptr<PlayerHistoryMetric> Create(const HistoryMetric& metric);
    void ForwardToAchievements(MetricCategory category, const BigInteger& amount);
    void Write();

    ListenerTable listeners_;
    double saveTimer_ = 0.0;
    bool dirty_ = false;
};

}  // namespace vr
