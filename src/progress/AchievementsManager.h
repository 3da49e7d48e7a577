#pragma once

// Lifetime achievements (one per history category) and the dailies (one per
// daily category, starting over every day at 02:00 server-corrected UTC).
//
// Public interface:
// - LoadPlayerAchievements(): writes what is not written yet, reads
//   "GlblAch.json" and "DailyAch.json", waits for the server time, starts a
//   new day when the day of the year changed or a daily belongs to an earlier
//   day, links every record to its definition and appends thresholds already
//   covered; raises SE_PlayerAchievementsUpdated. SE_RequestReloadAchievements
//   runs it again (the dailies timer does at the boundary).
// - Increments: SE_RequestIncrementAchievement (from the history),
//   SE_RequestIncrementDaily and SE_RequestIncrementDailyWithIdKey (a
//   distinct-dungeon daily counts each dungeon once a day).
// - Collections: SE_RequestCollectAchievementThreshold and
//   SE_RequestCollectDailyAchievementThreshold name a reached threshold record.
// - SE_PlayerDailiesChanged: a screen row that appended a reached daily
//   threshold asks for the dailies to be written.
//
// Guarantees: quantities and balances saturate at their type's maximum; a
// collected reward is written with the party in one save group, so after a
// crash it is either paid and collected or neither; a new day clears the
// collected marks of the dailies' thresholds; each file is written at most
// every 4 s of unscaled time otherwise.

#include "common/DateTimeOffset.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "progress/records/Achievement.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

class FirebasePlayerDataVariable;
class VaultreachFileManager;
struct PlayerAchievement;
struct PlayerDaily;

class AchievementsManager : public engine::Component {
public:
    static constexpr double kSaveInterval = 4.0;

    AchievementsManager();
    std::string TypeName() const override { return "AchievementsManager"; }
    void Bind(engine::AssetBinder& binder) override;

    PlayerAchievementsVariable* SO_PlayerAchievements = nullptr;
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    AchievementListVariable* SO_Achievements = nullptr;
    DailyAchievementListVariable* SO_DailyAchievements = nullptr;
    LongVariable* SO_CurrentDailyAchievementStartTime = nullptr;
    PlayerHistoryVariable* SO_PlayerHistory = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    DungeonChainListVariable* SO_DungeonChains = nullptr;
    DungeonSetListVariable* SO_DungeonSets = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;

    GameEventOfMetricCategoryAndLong* SE_RequestIncrementAchievement = nullptr;
    GameEventOfDailyAchCatAndLong* SE_RequestIncrementDaily = nullptr;
    GameEventOfDailyAchCatAndLongAndString* SE_RequestIncrementDailyWithIdKey = nullptr;
    GameEventOfAchievementThreshold* SE_RequestCollectAchievementThreshold = nullptr;
    GameEventOfAchievementThreshold* SE_RequestCollectDailyAchievementThreshold = nullptr;
    GameEvent* SE_RequestReloadAchievements = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;
    GameEvent* SE_PlayerDailiesChanged = nullptr;

    GameEvent* SE_PlayerAchievementsUpdated = nullptr;
    GameEventOfPlayerAchievement* SE_PlayerAchievementUpdated = nullptr;
    GameEventOfPlayerDailyAchievement* SE_PlayerDailyAchievementUpdated = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_ElementBalanceUpdated = nullptr;
    GameEvent* SE_EverleriumBalanceUpdated = nullptr;
    GameEvent* SE_DragonRubyBalanceUpdated = nullptr;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;
    GameEvent* SE_AttackBoostUpdated = nullptr;
    GameEvent* SE_DefenseBoostUpdated = nullptr;
    GameEvent* SE_PPBoostFactorUpdated = nullptr;
    GameEvent* SE_XPDropFactorUpdated = nullptr;
    GameEvent* SE_GoldDropFactorUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;

    // Where the files go; none keeps them in memory only.
    VaultreachFileManager* FileManager = nullptr;
    // The server-corrected now; the player record's when unset.
    std::function<DateTimeOffset()> Now;

    void LoadPlayerAchievements();
    void OnRequestIncrementAchievement(MetricCategory category, std::int64_t amount);
    void OnRequestIncrementDaily(DailyAchCat category, std::int64_t amount);
    void OnRequestIncrementDaily(DailyAchCat category, std::int64_t amount, const std::string& idKey);
    void OnRequestCollectAchievementThreshold(const std::shared_ptr<AchievementThreshold>& threshold);
    void OnRequestCollectDailyAchievementThreshold(const std::shared_ptr<AchievementThreshold>& threshold);
    // Recomputes a derived achievement's quantity from the party's state.
    void ProcessDerivedMetric(PlayerAchievement& record) const;
    void MarkDailiesChanged() { dailiesDirty_ = true; }
    // Writes each file now when something in it is not written yet.
    void SaveIfChanged();
    bool AchievementsDirty() const { return achievementsDirty_; }
    bool DailiesDirty() const { return dailiesDirty_; }
    bool WaitingForServerTime() const { return waitingForServerTime_; }

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    DateTimeOffset CurrentTime() const;
    // The start of the day the held dailies count for (0 when none says).
    std::int64_t DailiesDayStart() const;
    bool DailiesBelongToAnotherDay(const DateTimeOffset& now) const;
    void StartNewDay(int today);
    void ProcessDaily(const std::shared_ptr<DailyAchievement>& definition, std::int64_t amount,
                      const std::string& idKey);
    std::shared_ptr<DailyAchievement> DailyOfCategory(DailyAchCat category) const;
    void Grant(const AchievementReward& reward, bool partyBoosts);
    void SaveAfterCollect(bool daily);
    void WriteAchievements();
    void WriteDailies();
    void FlushAchievements();
    void FlushDailies();

    ListenerTable listeners_;
    double achievementsTimer_ = 0.0;
    double dailiesTimer_ = 0.0;
    bool achievementsDirty_ = false;
    bool dailiesDirty_ = false;
    bool waitingForServerTime_ = false;
};

}  // namespace vr
