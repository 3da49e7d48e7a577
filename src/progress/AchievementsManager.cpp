/*
 * Counts progress toward achievements and daily goals, pays out reached thresholds and keeps both
 * in the player's save. Events drive it: the constructor registers the handlers, Bind fills the
 * asset fields, and LoadPlayerAchievements reads the records and marks them Initialized, before
 * which increments are dropped. An increment raises a record's quantity, adds newly covered
 * thresholds to its rewards and sets a dirty flag, and Update writes dirty records on a timer. A
 * collect request pays a threshold that some record holds and writes at once, together with the
 * party that received the payment.
 */
#include "progress/AchievementsManager.h"

#include "characters/records/CharacterParty.h"
#include "common/BigInteger.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/VaultreachFileManager.h"
#include "dungeons/records/PartyDungeons.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Engine.h"
#include "progress/DailyClock.h"
#include "progress/DerivedCounts.h"
#include "progress/Thresholds.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"
#include "progress/records/PlayerHistory.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vr {

namespace {

// Gives an empty id while no player data is bound or loaded; the load passes it on to the file
// manager as it is.
std::string UserIdOf(FirebasePlayerDataVariable* data) {
    return data && data->HasValue() ? data->Value()->UID : std::string();
}

using thresholds::HoldsKey;
using thresholds::IsBlank;

// Compares addresses, not keys: a collect request must carry the very object that a record holds,
// and a copy with the same IdKey is not found.
bool HoldsRecord(const std::vector<std::shared_ptr<AchievementThreshold>>& reached,
                 const AchievementThreshold* threshold) {
    return std::any_of(reached.begin(), reached.end(), [&](const auto& t) { return t.get() == threshold; });
}

// Appends every covered threshold not reached yet; returns how many.
template <class Definition>
int AppendCovered(const std::shared_ptr<Definition>& definition, std::int64_t quantity,
                  std::vector<std::shared_ptr<AchievementThreshold>>& reached) {
    int appended = 0;
    for (const auto& threshold : thresholds::Own(definition)) {
        // With quantity 50, thresholds at 10, 25 and 100, and 10 already held, only 25 is appended
        // and 1 returned. The key test makes repeated calls harmless, so both the load and each
        // increment can run this. Nothing is removed here, so a threshold stays reached even if a
        // derived quantity falls later.
        if (threshold->MinAmount <= quantity && !HoldsKey(reached, threshold->IdKey)) {
            reached.push_back(threshold);
            ++appended;
        }
    }
    return appended;
}

// Finds the record by the definition's IdKey, skipping null entries, or appends a new one that has
// only its key set. The caller gets a shared pointer to the stored record, so changes to it are
// changes to the list.
template <class Record, class Definition>
std::shared_ptr<Record> FindOrAdd(std::vector<std::shared_ptr<Record>>& records, const Definition& definition) {
    for (const auto& record : records) {
        if (record && record->IdKey == definition.IdKey) {
            return record;
        }
    }
    auto record = std::make_shared<Record>();
    record->IdKey = definition.IdKey;
    records.push_back(record);
    return record;
}

// A reward amount as a whole number of its holding, never below 0.
std::int64_t WholeAmount(float amount) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(amount > 0.0f)) {
        return 0;
    }
    const double whole = std::floor(static_cast<double>(amount));
    // Amounts are rounded down, so 2.9 pays 2. The limit lies just under 2^63 (about 9.223e18),
    // because casting a larger double to a 64-bit integer is undefined.
    return whole >= 9.2e18 ? kMaxInt64 : static_cast<std::int64_t>(whole);
}

void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

}  // namespace

// Passes the address of each event field rather than its value, because the fields are not filled
// until Bind runs after construction.
AchievementsManager::AchievementsManager() {
    listeners_.Add(&SE_RequestIncrementAchievement, [this](MetricCategory category, std::int64_t amount) {
        OnRequestIncrementAchievement(category, amount);
    });
    listeners_.Add(&SE_RequestIncrementDaily,
                   [this](DailyAchCat category, std::int64_t amount) { OnRequestIncrementDaily(category, amount); });
    listeners_.Add(&SE_RequestIncrementDailyWithIdKey,
                   [this](DailyAchCat category, std::int64_t amount, const std::string& id) {
                       OnRequestIncrementDaily(category, amount, id);
                   });
    listeners_.Add(&SE_RequestCollectAchievementThreshold, [this](const std::shared_ptr<AchievementThreshold>& t) {
        OnRequestCollectAchievementThreshold(t);
    });
    listeners_.Add(&SE_RequestCollectDailyAchievementThreshold,
                   [this](const std::shared_ptr<AchievementThreshold>& t) {
                       OnRequestCollectDailyAchievementThreshold(t);
                   });
    listeners_.Add(&SE_RequestReloadAchievements, [this] { LoadPlayerAchievements(); });
    // Only a load that stopped for lack of a time is repeated; later changes of the offset do not
    // reload anything.
    listeners_.Add(&SE_ServerTimeOffsetUpdated, [this] {
        if (waitingForServerTime_) {
            LoadPlayerAchievements();
        }
    });
    // For changes made to the dailies outside this class: they only have to be marked here to be
    // written by the next flush.
    listeners_.Add(&SE_PlayerDailiesChanged, [this] { MarkDailiesChanged(); });
}

// Fills the asset fields by name. The constructor has registered the addresses of the event
// fields, so these members must stay where they are. A new field needs its line here, and the
// handlers test most fields for null before use.
void AchievementsManager::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerAchievements", SO_PlayerAchievements);
    b.Field("SO_PlayerDailies", SO_PlayerDailies);
    b.Field("SO_Achievements", SO_Achievements);
    b.Field("SO_DailyAchievements", SO_DailyAchievements);
    b.Field("SO_CurrentDailyAchievementStartTime", SO_CurrentDailyAchievementStartTime);
    b.Field("SO_PlayerHistory", SO_PlayerHistory);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_DungeonChains", SO_DungeonChains);
    b.Field("SO_DungeonSets", SO_DungeonSets);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestIncrementAchievement", SE_RequestIncrementAchievement);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
    b.Field("SE_RequestIncrementDailyWithIdKey", SE_RequestIncrementDailyWithIdKey);
    b.Field("SE_RequestCollectAchievementThreshold", SE_RequestCollectAchievementThreshold);
    b.Field("SE_RequestCollectDailyAchievementThreshold", SE_RequestCollectDailyAchievementThreshold);
    b.Field("SE_RequestReloadAchievements", SE_RequestReloadAchievements);
    b.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
    b.Field("SE_PlayerDailiesChanged", SE_PlayerDailiesChanged);
    b.Field("SE_PlayerAchievementsUpdated", SE_PlayerAchievementsUpdated);
    b.Field("SE_PlayerAchievementUpdated", SE_PlayerAchievementUpdated);
    b.Field("SE_PlayerDailyAchievementUpdated", SE_PlayerDailyAchievementUpdated);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_EverleriumBalanceUpdated", SE_EverleriumBalanceUpdated);
    b.Field("SE_DragonRubyBalanceUpdated", SE_DragonRubyBalanceUpdated);
    b.Field("SE_BoostOfTypeUpdated", SE_BoostOfTypeUpdated);
    b.Field("SE_AttackBoostUpdated", SE_AttackBoostUpdated);
    b.Field("SE_DefenseBoostUpdated", SE_DefenseBoostUpdated);
    b.Field("SE_PPBoostFactorUpdated", SE_PPBoostFactorUpdated);
    b.Field("SE_XPDropFactorUpdated", SE_XPDropFactorUpdated);
    b.Field("SE_GoldDropFactorUpdated", SE_GoldDropFactorUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
}

// Now, when set, replaces the server-based clock. Without it and without player data the result is
// MinValue, which LoadPlayerAchievements takes as "time not known yet".
DateTimeOffset AchievementsManager::CurrentTime() const {
    if (Now) {
        return Now();
    }
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::MinValue();
}

// The latest start among the daily records, or 0 when there are none or none has started. It acts
// as the day that the saved goals belong to.
std::int64_t AchievementsManager::DailiesDayStart() const {
    std::int64_t latest = 0;
    for (const auto& daily : SO_PlayerDailies->Value()->dailies) {
        if (daily) {
            latest = std::max(latest, daily->StartTime);
        }
    }
    return latest;
}

// Decides whether the saved goals are out of date. The order matters: the check for a clock set
// back comes first, since a different day of the year alone would otherwise start a new day.
bool AchievementsManager::DailiesBelongToAnotherDay(const DateTimeOffset& now) const {
    const PlayerDailies& dailies = *SO_PlayerDailies->Value();
    const std::int64_t start = DailyClock::DayStartSeconds(now);
    // The day of the goals never goes back: a clock set before the day they
    // were started for would start that earlier day again and pay it twice.
    if (const std::int64_t held = DailiesDayStart(); held > start) {
        Debug::LogWarningFormat("The clock stands {0} s before the day of the dailies; they are kept", held - start);
        return false;
    }
    // The day of the year settles the usual case: goals saved on day 40 and loaded on day 41 are
    // out of date.
    if (DailyClock::DayOfYear(now) != dailies.CurrentDayOfYear) {
        return true;
    }
    // The same day of the year a year (or more) later is another day.
    return std::any_of(dailies.dailies.begin(), dailies.dailies.end(),
                       [start](const auto& d) { return d && d->StartTime != 0 && d->StartTime < start; });
}

// Drops all daily records and stores the new day number. LoadPlayerAchievements adds fresh records
// right after this, so the save written here holds an empty list.
void AchievementsManager::StartNewDay(int today) {
    PlayerDailies& dailies = *SO_PlayerDailies->Value();
    dailies.CurrentDayOfYear = today;
    dailies.dailies.clear();
    // Reached thresholds are the definitions' own records: a new day makes
    // them collectable again.
    if (SO_DailyAchievements) {
        for (const auto& definition : *SO_DailyAchievements->Values()) {
            if (definition) {
                // Taken by reference, so the mark is cleared on the definition itself and not on a
                // copy.
                for (auto& threshold : definition->Thresholds) {
                    threshold.Collected = false;
                }
            }
        }
    }
    // The write below covers any pending change, so the timer need not write the same state again.
    dailiesDirty_ = false;
    WriteDailies();
}

// Reads both saves, starts a new day if needed and brings the records in line with the current
// definitions. It can run again at any time: on a reload request, or when the server time arrives
// after a load that had to wait.
void AchievementsManager::LoadPlayerAchievements() {
    if (!SO_PlayerAchievements || !SO_PlayerDailies) {
        return;
    }
    // What changed since the last write would be read over otherwise.
    SaveIfChanged();
    if (FileManager) {
        const std::string user = UserIdOf(SO_FirebasePlayerData);
        FileManager->LoadPlayerAchievements(*SO_PlayerAchievements, user);
        FileManager->LoadPlayerDailyAchievements(*SO_PlayerDailies, user);
    }
    // Set before the time is checked, so increments already count while the server time is
    // awaited. The repeated load saves them first and then reads them back.
    SO_PlayerAchievements->Initialized = true;
    SO_PlayerDailies->Initialized = true;
    const DateTimeOffset now = CurrentTime();
    if (now.IsMinValue()) {
        waitingForServerTime_ = true;
        return;
    }
    waitingForServerTime_ = false;
    if (SO_CurrentDailyAchievementStartTime) {
        // The later of the two days wins. If the clock's day starts at 100 but the goals were
        // started for 200, the value stays 200, and ProcessDaily does not take the running goals
        // for old ones.
        SO_CurrentDailyAchievementStartTime->Value = std::max(DailyClock::DayStartSeconds(now), DailiesDayStart());
    }
    // Must follow the reading of the saves and precede the loop below, which would otherwise
    // attach definitions to records that are about to be cleared.
    if (DailiesBelongToAnotherDay(now)) {
        StartNewDay(DailyClock::DayOfYear(now));
    }
    PlayerDailies& dailies = *SO_PlayerDailies->Value();
    if (SO_DailyAchievements) {
        for (const auto& definition : *SO_DailyAchievements->Values()) {
            if (!definition) {
                continue;
            }
            const auto record = FindOrAdd(dailies.dailies, *definition);
            record->Achievement = definition;
            // Entries without a usable key are dropped; AppendCovered then puts back the
            // thresholds that the quantity covers.
            std::erase_if(record->rewards, [](const auto& t) { return !t || IsBlank(t->IdKey); });
            AppendCovered(definition, record->Quantity, record->rewards);
        }
    }
    PlayerAchievements& achievements = *SO_PlayerAchievements->Value();
    if (SO_Achievements) {
        for (const auto& definition : *SO_Achievements->Values()) {
            if (!definition) {
                continue;
            }
            const auto record = FindOrAdd(achievements.achieves, *definition);
            record->Achievement = definition;
            // Derived achievements are counted afresh from the party and dungeon data, so the
            // quantity read from the save is overwritten before thresholds are tested.
            if (definition->IsDerived) {
                ProcessDerivedMetric(*record);
            }
            std::erase_if(record->rewards, [](const auto& t) { return !t; });
            // Thresholds that the saved quantity covers but the record lacks are added here
            // without a notification, unlike those reached by an increment.
            AppendCovered(definition, record->Quantity, record->rewards);
        }
    }
    Raise(SE_PlayerAchievementsUpdated);
}

// Sets the quantity from the current game state instead of adding to it. Missing assets are passed
// on as null, and a category for which DerivedCounts gives no value leaves the quantity as it was.
// The record's Achievement must be set beforehand.
void AchievementsManager::ProcessDerivedMetric(PlayerAchievement& record) const {
    const auto definition = record.Achievement;
    if (!definition) {
        return;
    }
    const DerivedCounts counts{SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr,
                               SO_PartyDungeons ? SO_PartyDungeons->Value().get() : nullptr,
                               SO_FirebasePlayerData,
                               SO_DungeonChains ? SO_DungeonChains->Values().get() : nullptr,
                               SO_DungeonSets ? SO_DungeonSets->Values().get() : nullptr};
    if (const std::optional<DerivedMetric> value = counts.Of(definition->Category)) {
        record.Quantity = value->Quantity;
    }
}

// Uses the first definition of the category; a further one with the same category gets no progress
// from this event.
void AchievementsManager::OnRequestIncrementAchievement(MetricCategory category, std::int64_t amount) {
    if (!SO_PlayerAchievements || !SO_PlayerAchievements->Initialized || !SO_Achievements) {
        return;
    }
    std::shared_ptr<Achievement> definition;
    for (const auto& a : *SO_Achievements->Values()) {
        if (a && a->Category == category) {
            definition = a;
            break;
        }
    }
    if (!definition) {
        return;
    }
    const auto record = FindOrAdd(SO_PlayerAchievements->Value()->achieves, *definition);
    record->Achievement = definition;
    // For a derived achievement the event is only a signal to recount, and its amount is ignored.
    if (definition->IsDerived) {
        ProcessDerivedMetric(*record);
    } else {
        record->Quantity = SaturatingAdd64(record->Quantity, amount);
    }
    const int appended = AppendCovered(definition, record->Quantity, record->rewards);
    // Only marked here; frequent increments are gathered into one write by the timer in Update.
    achievementsDirty_ = true;
    if (SE_PlayerAchievementUpdated) {
        SE_PlayerAchievementUpdated->Raise(record);
    }
    // One message per increment, however many thresholds it reached.
    if (appended > 0 && SE_AddMessageForNotification) {
        SE_AddMessageForNotification->Raise(message_keys::AchievementReached.Categorizer());
    }
}

// The first definition wins when several share a category; null means that there is no such goal,
// and the callers then ignore the event.
std::shared_ptr<DailyAchievement> AchievementsManager::DailyOfCategory(DailyAchCat category) const {
    if (!SO_DailyAchievements) {
        return nullptr;
    }
    for (const auto& d : *SO_DailyAchievements->Values()) {
        if (d && d->Category == category) {
            return d;
        }
    }
    return nullptr;
}

void AchievementsManager::OnRequestIncrementDaily(DailyAchCat category, std::int64_t amount) {
    if (!SO_PlayerDailies || !SO_PlayerDailies->Initialized) {
        return;
    }
    if (const auto definition = DailyOfCategory(category)) {
        // The empty id means that nothing is added to the record's distinctIds.
        ProcessDaily(definition, amount, {});
    }
}

// Counts a goal in which each id matters once. With A already in the list, a further A returns
// without effect, while B is counted and remembered by ProcessDaily. Events of any other category
// are ignored in this form.
void AchievementsManager::OnRequestIncrementDaily(DailyAchCat category, std::int64_t amount,
                                                  const std::string& idKey) {
    if (!SO_PlayerDailies || !SO_PlayerDailies->Initialized || category != DailyAchCat::DistinctDungeonsRun) {
        return;
    }
    const auto definition = DailyOfCategory(category);
    if (!definition) {
        return;
    }
    for (const auto& record : SO_PlayerDailies->Value()->dailies) {
        if (record && record->IdKey == definition->IdKey) {
            const auto& ids = record->distinctIds;
            if (std::find(ids.begin(), ids.end(), idKey) != ids.end()) {
                return;
            }
            break;
        }
    }
    ProcessDaily(definition, amount, idKey);
}

// Shared end of both daily increments. The caller has checked that the dailies are initialized
// and, for ids, that this one is not a duplicate.
void AchievementsManager::ProcessDaily(const std::shared_ptr<DailyAchievement>& definition, std::int64_t amount,
                                       const std::string& idKey) {
    const auto record = FindOrAdd(SO_PlayerDailies->Value()->dailies, *definition);
    record->Achievement = definition;
    const std::int64_t start = SO_CurrentDailyAchievementStartTime ? SO_CurrentDailyAchievementStartTime->Value : 0;
    // With the current start at 200, a record at 7 that started at 100 is set to 0 first, so
    // adding 1 gives 1. The same record with start 0 keeps its 7 and becomes 8.
    if (record->StartTime != start) {
        // A record of an older save has no start yet: it is today's.
        if (record->StartTime != 0) {
            record->Quantity = 0;
        }
        record->StartTime = start;
    }
    record->Quantity = SaturatingAdd64(record->Quantity, amount);
    if (!idKey.empty()) {
        record->distinctIds.push_back(idKey);
    }
    const int appended = AppendCovered(definition, record->Quantity, record->rewards);
    // Each threshold counts as a completed daily: one increment that covers two of them raises the
    // metric twice but sends a single message.
    for (int i = 0; i < appended; ++i) {
        if (SE_RequestIncrementMetricCategory) {
            SE_RequestIncrementMetricCategory->Raise(MetricCategory::DailyCompleted, 1);
        }
    }
    if (appended > 0 && SE_AddMessageForNotification) {
        SE_AddMessageForNotification->Raise(message_keys::DailyGoalReached.Categorizer());
    }
    dailiesDirty_ = true;
    if (SE_PlayerDailyAchievementUpdated) {
        SE_PlayerDailyAchievementUpdated->Raise(record);
    }
}

// Adds the reward to the party in memory and raises the matching balance event; writing is left to
// SaveAfterCollect. Daily goals pass false for partyBoosts, so a boost reward pays nothing there.
void AchievementsManager::Grant(const AchievementReward& reward, bool partyBoosts) {
    CharacterParty* party = SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr;
    if (!party) {
        return;
    }
    const std::int64_t whole = WholeAmount(reward.Amount);
    switch (reward.RewardType) {
        case AchievementRewardType::Element:
            party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(whole));
            Raise(SE_ElementBalanceUpdated);
            return;
        case AchievementRewardType::Everlerium:
            party->EverleriumEarned = SaturatingAdd64(party->EverleriumEarned, whole);
            Raise(SE_EverleriumBalanceUpdated);
            return;
        case AchievementRewardType::DragonRuby:
            // Added in 64 bits and then capped, since the balance has only 32: 2147483000 plus
            // 1000 gives 2147483647 instead of wrapping to a negative number.
            party->DragonRubyBalance =
                static_cast<std::int32_t>(std::min<std::int64_t>(SaturatingAdd64(party->DragonRubyBalance, whole), kMaxInt32));
            Raise(SE_DragonRubyBalanceUpdated);
            return;
        case AchievementRewardType::PartyBoost: {
            if (!partyBoosts) {
                return;
            }
            auto it = std::find_if(party->achBoosts.begin(), party->achBoosts.end(),
                                   [&](const auto& b) { return b.BoostType == reward.BoostType; });
            if (it == party->achBoosts.end()) {
                party->achBoosts.push_back(InstancedPartyBoost{reward.BoostType, 0.0f});
                // The push_back may move the vector's storage, so the iterator has to be taken
                // anew.
                it = std::prev(party->achBoosts.end());
            }
            // Boosts add up per type and use the raw amount with its fraction, not the
            // rounded-down one: 0.5 and 0.25 give 0.75.
            it->Amount += reward.Amount;
            if (SE_BoostOfTypeUpdated) {
                SE_BoostOfTypeUpdated->Raise(reward.BoostType);
            }
            // Some types have an event of their own besides the general one above; the others are
            // announced by the general event alone.
            switch (reward.BoostType) {
                case BoostType::Attack: Raise(SE_AttackBoostUpdated); break;
                case BoostType::Defense: Raise(SE_DefenseBoostUpdated); break;
                case BoostType::PrestigePoints: Raise(SE_PPBoostFactorUpdated); break;
                case BoostType::XPDrops: Raise(SE_XPDropFactorUpdated); break;
                case BoostType::GoldDrops: Raise(SE_GoldDropFactorUpdated); break;
                case BoostType::GameSpeed: Raise(SE_RequestUpdateCurrentTimescale); break;
                default: break;
            }
            return;
        }
        case AchievementRewardType::NotSet:
            return;
    }
}

// Writes at once instead of waiting for the timer, and also the party, which the flushes do not
// save.
void AchievementsManager::SaveAfterCollect(bool daily) {
    if (!FileManager) {
        return;
    }
    // The payment and the collected mark land together or not at all.
    const std::shared_ptr<void> together = FileManager->GroupSaves();
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        FileManager->SaveCharacterParty(SO_CharacterParty->Value);
    }
    if (daily) {
        // Clearing the flag and the timer keeps Update from repeating this write and starts a full
        // interval from here.
        dailiesDirty_ = false;
        dailiesTimer_ = 0.0;
        WriteDailies();
    } else {
        achievementsDirty_ = false;
        achievementsTimer_ = 0.0;
        WriteAchievements();
    }
}

// Pays a threshold once: it must not be collected yet and must be held by a record, which means it
// was reached. Requests that fail either test are ignored without an event.
void AchievementsManager::OnRequestCollectAchievementThreshold(const std::shared_ptr<AchievementThreshold>& threshold) {
    if (!threshold || threshold->Collected || !SO_PlayerAchievements) {
        return;
    }
    std::shared_ptr<PlayerAchievement> owner;
    for (const auto& record : SO_PlayerAchievements->Value()->achieves) {
        if (record && HoldsRecord(record->rewards, threshold.get())) {
            owner = record;
            break;
        }
    }
    if (!owner) {
        return;
    }
    Grant(threshold->Reward, true);
    threshold->Collected = true;
    // Keeps the amount of the threshold collected last, which is not necessarily the highest one
    // if they are collected out of order.
    owner->LastThresholdRewarded = threshold->MinAmount;
    if (SE_PlayerAchievementUpdated) {
        SE_PlayerAchievementUpdated->Raise(owner);
    }
    // Comes last so that the payment, the mark and the last rewarded amount are all in what is
    // written.
    SaveAfterCollect(false);
}

// The daily counterpart: it searches the daily records, pays without party boosts and saves the
// dailies instead of the achievements.
void AchievementsManager::OnRequestCollectDailyAchievementThreshold(
    const std::shared_ptr<AchievementThreshold>& threshold) {
    if (!threshold || threshold->Collected || !SO_PlayerDailies) {
        return;
    }
    std::shared_ptr<PlayerDaily> owner;
    for (const auto& record : SO_PlayerDailies->Value()->dailies) {
        if (record && HoldsRecord(record->rewards, threshold.get())) {
            owner = record;
            break;
        }
    }
    if (!owner) {
        return;
    }
    Grant(threshold->Reward, false);
    threshold->Collected = true;
    owner->LastThresholdRewarded = threshold->MinAmount;
    if (SE_PlayerDailyAchievementUpdated) {
        SE_PlayerDailyAchievementUpdated->Raise(owner);
    }
    SaveAfterCollect(true);
}

// Writes regardless of the dirty flag, which the callers clear themselves. Without a file manager
// it does nothing.
void AchievementsManager::WriteAchievements() {
    if (FileManager && SO_PlayerAchievements) {
        FileManager->SavePlayerAchievements(SO_PlayerAchievements->Value());
    }
}

void AchievementsManager::WriteDailies() {
    if (FileManager && SO_PlayerDailies) {
        FileManager->SavePlayerDailyAchievements(SO_PlayerDailies->Value());
    }
}

// The Initialized test keeps records that were never loaded from being written over the player's
// save. The timer goes back to 0 only when something is written.
void AchievementsManager::FlushDailies() {
    if (dailiesDirty_ && SO_PlayerDailies && SO_PlayerDailies->Initialized) {
        dailiesDirty_ = false;
        dailiesTimer_ = 0.0;
        WriteDailies();
    }
}

void AchievementsManager::FlushAchievements() {
    if (achievementsDirty_ && SO_PlayerAchievements && SO_PlayerAchievements->Initialized) {
        achievementsDirty_ = false;
        achievementsTimer_ = 0.0;
        WriteAchievements();
    }
}

// Ignores the timers; LoadPlayerAchievements uses it so that the save is current before it is
// read.
void AchievementsManager::SaveIfChanged() {
    FlushDailies();
    FlushAchievements();
}

// Uses unscaled time, so a changed game speed does not alter how often saves happen. The timers
// keep running while nothing is dirty: after a quiet spell longer than kSaveInterval the first
// change is written at the next Update, and changes after that wait for a full interval.
void AchievementsManager::Update() {
    const double dt = GetEngine().GetTime().unscaledDeltaTime();
    dailiesTimer_ += dt;
    achievementsTimer_ += dt;
    if (dailiesTimer_ >= kSaveInterval) {
        FlushDailies();
    }
    if (achievementsTimer_ >= kSaveInterval) {
        FlushAchievements();
    }
}

}  // namespace vr
