/*
 * Carries a dungeon run from load or start to its end and keeps the party's dungeon records in
 * step with it. Requests arrive as events wired up in OnEnable; the handlers change the run in
 * SO_CurrentDungeon and the records in SO_PartyDungeons, save both through the gateway and raise
 * events for the listeners. A completion rolls rewards from the dungeon's slots and parks them on
 * the record, where they block a new start until they are collected. Several methods are
 * coroutines that wait for game data, so startInProgress_ and rollingFor_ guard the gaps.
 * LoadDungeons has to run before LoadCurrentDungeon, which drops a run whose record has no summary
 * linked.
 */
#include "dungeons/DungeonManager.h"

#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/EventCollectible.h"
#include "events/records/EventCollectibleReward.h"
#include "framework/CombatModeVariable.h"
#include "gear/records/InstancedEnchantItem.h"
#include "hunts/records/CollectibleReward.h"
#include "loot/LootDrops.h"
#include "loot/records/DropConfig.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "progression/records/StatRules.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerTreasureReward.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <ctime>

namespace vr {

namespace {

namespace names = cloud::ParameterNames;

// The local clock as ticks of 100 ns since 1 January of the year 1.
std::int64_t LocalTicksNow() {
    // The tick count and the time zone offset both come from this one reading, so a clock change
    // between two readings cannot split them. The whole seconds serve just to look up the offset;
    // the fraction survives in unixTicks.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t unixTicks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    // The span from year 1 to 1970 is 719162 days, and a day has 864000000000 ticks of 100 ns,
    // which gives this product.
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
    // tm_gmtoff is in seconds east of UTC and a second has 10000000 ticks. Two hours east adds
    // 7200 * 10000000 = 72000000000 ticks; a zone west of UTC subtracts.
    return kUnixEpochTicks + unixTicks + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
}

// An empty key gives an empty name without a lookup, so callers can pass the key of a dungeon that
// was not found.
std::string EnglishName(const std::string& displayNameKey) {
    if (displayNameKey.empty()) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(
        LocalizedStringExtensions::ToI2LocalizationTerm(displayNameKey), false, false);
}

// A null level leaves the level parameter out of the event. Failure and flight pass the room index
// through it; start and completion pass null.
void LogRunEvent(std::string_view event, const std::string& id, const std::string& name,
                 const std::int64_t* level) {
    std::vector<AnalyticsParameter> parameters{{std::string(names::ItemId), id},
                                               {std::string(names::ItemName), name}};
    if (level) {
        parameters.emplace_back(std::string(names::Level), *level);
    }
    AnalyticsManager::LogEvent(event, parameters);
}

// Takes a snapshot for the run: the computed value fills all three value slots of the new stat, so
// a stat that computes to 120 becomes 120, 120, 120. Later changes to the run's copy leave the
// character's own stats alone.
std::vector<BaseStat> RunStats(const PlayerCharacter& pc) {
    std::vector<BaseStat> stats;
    for (const BaseStat& stat : pc.computedStats) {
        const std::int64_t value = stat.ComputedCurrent();
        stats.emplace_back(stat.Stat, value, value, value);
    }
    return stats;
}

// (1 + amount) of the party's achievement boost of that type, 1 without it.
float AchievementFactor(const CharacterParty* party, BoostType type) {
    const InstancedPartyBoost* boost = PartyBoostOf(party, type);
    // An Amount of 0.25 gives the factor 1.25, and a missing boost gives 1, so callers can
    // multiply without a test.
    return boost ? boost->Amount + 1.0f : 1.0f;
}

// Counters only grow; one at the 32-bit limit stays there.
std::int32_t CountUp(std::int32_t count) {
    // The test comes before the addition because signed overflow is undefined in C++, which makes
    // a check of the result too late.
    return count == kMaxInt32 ? count : count + 1;
}

// Rounds a reward up to a whole number, so 12.1 becomes 13. Infinity gives the 32-bit maximum. NaN
// and minus infinity give 0, as the comparison with 0 is false for both. Finite values outside the
// range are left to ClampToInt32.
std::int32_t CeilAmount(float amount) {
    return std::isfinite(amount) ? ClampToInt32(std::ceil(static_cast<double>(amount)))
                                 : (amount > 0 ? kMaxInt32 : 0);
}

}  // namespace

// Each string repeats the name of its member, so renaming one means renaming the other. An event
// left unbound is skipped rather than raised, as the raises in this class test the pointer first.
void DungeonManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SE_RequestRemoveMusicOverride", SE_RequestRemoveMusicOverride);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SO_DungeonSimpleInfo", SO_DungeonSimpleInfo);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_SlottedGear", SO_SlottedGear);
    b.Field("SO_NpcCategories", SO_NpcCategories);
    b.Field("SO_AvailableCollectibles", SO_AvailableCollectibles);
    b.Field("SO_AvailableDungeons", SO_AvailableDungeons);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_InstancedDungeonsUpdated", SE_InstancedDungeonsUpdated);
    b.Field("SE_CurrentDungeonUpdated", SE_CurrentDungeonUpdated);
    b.Field("SE_AvailableDungeonsUpdated", SE_AvailableDungeonsUpdated);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RequestIncrementDailyWithIdKey", SE_RequestIncrementDailyWithIdKey);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
    b.Field("SE_RequestDungeonDisplayNameResponse", SE_RequestDungeonDisplayNameResponse);
    b.Field("SE_RequestDungeonDisplayName", SE_RequestDungeonDisplayName);
    b.Field("SE_DungeonStartResult", SE_DungeonStartResult);
    b.Field("SE_DungeonStartRequest", SE_DungeonStartRequest);
    b.Field("SE_DungeonFailed", SE_DungeonFailed);
    b.Field("SE_FleeDungeon", SE_FleeDungeon);
    b.Field("SE_CurrentDungeonCompleted", SE_CurrentDungeonCompleted);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SO_TowerTreasure", SO_TowerTreasure);
    b.Field("SO_EventCollectibleSets", SO_EventCollectibleSets);
    b.Field("SE_PartyDungeonInfoUpdated", SE_PartyDungeonInfoUpdated);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_RedeemPendingRewardsResponse", SE_RedeemPendingRewardsResponse);
    b.Field("SE_SellDungeonRewardsSuccess", SE_SellDungeonRewardsSuccess);
}

void DungeonManager::OnEnable() {
    // The handlers are added only while the list is empty, so enabling the object again does not
    // register a second set that would handle each event twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DungeonFailed, [this] { OnDungeonFailed(); });
        listeners_.Add(&SE_DungeonStartRequest,
                       [this](const std::shared_ptr<PartyDungeonInfo>& dungeon) { StartDungeon(dungeon); });
        listeners_.Add(&SE_FleeDungeon, [this] { OnFleeDungeon(); });
        listeners_.Add(&SE_CurrentDungeonCompleted, [this] { OnCurrentDungeonCompleted(); });
        listeners_.Add(&SE_IRewardCollected,
                       [this](const std::shared_ptr<IReward>& reward) { OnIRewardCollected(reward); });
        listeners_.Add(&SE_InstancedEnchantRemoved, [this](const std::shared_ptr<InstancedEnchantItem>& e) {
            OnInstancedEnchantRemoved(e);
        });
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& item) { OnInstancedItemRemoved(item); });
        listeners_.Add(&SE_RequestDungeonDisplayName,
                       [this](const std::string& id) { OnDungeonDisplayNameRequested(id); });
        // A collection or sale emptied a record's pending rewards.
        listeners_.Add(&SE_RedeemPendingRewardsResponse, [this](RedeemRewardResponse) { SaveCollected(); });
        // Both handlers ignore the value the event carries, so the records are saved whatever
        // outcome it reports.
        listeners_.Add(&SE_SellDungeonRewardsSuccess, [this](bool) { SaveCollected(); });
    }
    listeners_.Enable();
}

void DungeonManager::OnDisable() {
    listeners_.Disable();
}

// Returns null when no data source is bound. Callers test the result, and the game state in memory
// still changes without it; it just isn't saved.
IDataSource* DungeonManager::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

// The rolls in this class take their generator from here, so setting RandomSource replaces the
// game's generator for rarity, tables, gold and the run's reset alike.
engine::Random& DungeonManager::Draws() const {
    return RandomSource ? *RandomSource : engine::Random::Game();
}

// Returns the first record with that id, or null. With linkedOnly set, a record whose Info is null
// counts as missing. The failure and flight counters pass false, so they still reach a dungeon
// that has no summary.
std::shared_ptr<PartyDungeonInfo> DungeonManager::RecordOf(const std::string& dungeonId, bool linkedOnly) const {
    if (!SO_PartyDungeons) {
        return nullptr;
    }
    for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
        if (record && record->DungeonIdKey == dungeonId && (!linkedOnly || record->Info)) {
            return record;
        }
    }
    return nullptr;
}

// Returns null for an unknown id. Callers treat that as a dungeon that cannot get a new record or
// whose existing record stays unlinked.
std::shared_ptr<const DungeonSimpleInfo> DungeonManager::SummaryOf(const std::string& dungeonId) const {
    if (!SO_DungeonSimpleInfo) {
        return nullptr;
    }
    for (const auto& info : *SO_DungeonSimpleInfo->Values()) {
        if (info && info->DungeonIdKey == dungeonId) {
            return info;
        }
    }
    return nullptr;
}

// Gives an empty string when no run is on. Reward sources fall back to this when rollingFor_ is
// empty.
std::string DungeonManager::RunId() const {
    return SO_CurrentDungeon && SO_CurrentDungeon->Value ? SO_CurrentDungeon->Value->DungeonIdKey
                                                         : std::string();
}

// Writes the whole set of records, not a single one, so one call after several changes is enough.
void DungeonManager::SaveDungeons() {
    if (IDataSource* gateway = Gateway(); gateway && SO_PartyDungeons) {
        gateway->SavePartyDungeons(SO_PartyDungeons->Value());
    }
}

void DungeonManager::SaveCollected() {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        return;
    }
    // The emptied records and what they paid into reach the disk together: a
    // stop finds the rewards either pending or paid, never both or neither.
    const std::shared_ptr<void> together = gateway->GroupSaves();
    // The group is tied to the lifetime of together, so these saves have to stay in the same scope
    // as that pointer. It is released when the method returns.
    SaveDungeons();
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        gateway->SavePlayerCharacter(SO_ActivePlayerCharacter->Value);
    }
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, false);
    }
}

// Makes the stored run match memory: a set Value is written, a null Value removes the stored run.
// The failure and flight paths rely on this by calling ClearRun first, so the call that follows
// deletes the run.
void DungeonManager::SaveCurrentDungeon() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_CurrentDungeon) {
        return;
    }
    if (SO_CurrentDungeon->Value) {
        gateway->SaveCurrentDungeon(SO_CurrentDungeon->Value);
    } else {
        gateway->RemoveCurrentDungeon();
    }
}

// ---- Load chain -------------------------------------------------------------

void DungeonManager::LoadDungeons() {
    if (SO_AvailableDungeons) {
        SO_AvailableDungeons->Values()->clear();
    }
    if (SO_CurrentDungeon) {
        // Drops the run in memory but leaves the saved one in place, since LoadCurrentDungeon
        // reads it later.
        SO_CurrentDungeon->Value = nullptr;
    }
    IDataSource* gateway = Gateway();
    if (gateway && SO_PartyDungeons) {
        // Has to come before the loops below. The returned value is not used here; they read the
        // records through SO_PartyDungeons.
        gateway->GetPartyDungeons(true);
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party && SO_PartyDungeons) {
        // Keys and records are brought into line in both directions. With key A and records A and
        // B, this loop adds key B. With keys A and C and only record A, the next loop asks
        // AddDungeonForKey for a record of C.
        auto& owned = party->ownedKeys;
        for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
            if (record && std::find(owned.begin(), owned.end(), record->DungeonIdKey) == owned.end()) {
                owned.push_back(record->DungeonIdKey);
            }
        }
        // The loop runs over a copy because AddDungeonForKey has a branch that appends to
        // ownedKeys, and growth of a vector invalidates references and iterators into it.
        const std::vector<std::string> keys = owned;
        for (const std::string& key : keys) {
            const std::shared_ptr<PartyDungeonInfo> record = RecordOf(key, false);
            if (!record) {
                AddDungeonForKey(key);
                continue;
            }
            // The link is set anew at each load. An id without a summary gets null here, and
            // lookups with linkedOnly then pass the record over.
            record->Info = SummaryOf(key);
            for (const auto& pending : record->PendingRewards) {
                if (!pending) {
                    continue;
                }
                if (gateway) {
                    // Parsing comes before the check below, which reads the reward through
                    // RewardItem().
                    gateway->ParseRewardHistoryItem(pending);
                }
                if (pending->RewardType == RewardType::Gear) {
                    if (auto gear = std::dynamic_pointer_cast<GearReward>(pending->RewardItem());
                        gear && gear->Item && IsBlankId(gear->Item->UniqueId)) {
                        // Gear stored without an id gets a new one. This method does not save it,
                        // so the id reaches storage with the next save of the records.
                        gear->Item->UniqueId = NewRewardGuid();
                    }
                }
            }
        }
    }
    Debug::Log("DOne loading party dungeon info");
    // Both events go out at the end, even if nothing was loaded, so listeners refresh after the
    // keys, records and links have been settled.
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    if (SE_InstancedDungeonsUpdated) {
        SE_InstancedDungeonsUpdated->Raise();
    }
}

// Returns true only when a new record was made. The key joins the party's list even when the
// result is false, so a dungeon without a summary keeps its key and LoadDungeons tries again for
// it. Saving and the list events are left to the caller.
bool DungeonManager::AddDungeonForKey(const std::string& dungeonId) {
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (party && std::find(party->ownedKeys.begin(), party->ownedKeys.end(), dungeonId) == party->ownedKeys.end()) {
        party->ownedKeys.push_back(dungeonId);
    }
    if (!SO_PartyDungeons || RecordOf(dungeonId, false)) {
        return false;
    }
    const std::shared_ptr<const DungeonSimpleInfo> summary = SummaryOf(dungeonId);
    if (!summary) {
        return false;
    }
    auto record = std::make_shared<PartyDungeonInfo>();
    record->DungeonIdKey = dungeonId;
    record->Info = summary;
    SO_PartyDungeons->Value()->DungeonInfo().push_back(record);
    if (SE_RequestSetHistoryMetric) {
        SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonsUnlocked, 0);
    }
    Debug::LogFormat("Adding DUngeon {0} to Party Dungeons", dungeonId);
    return true;
}

// A reward without an item, or one for a dungeon that already has a record, ends early: nothing is
// saved and no list event is raised.
void DungeonManager::ProcessDungeonKeyReward(const std::shared_ptr<KeyReward>& reward) {
    const std::string id = reward && reward->Item ? reward->Item->DungeonId : std::string();
    Debug::LogFormat("Processing DUngeon Key Reward: {0}", id);
    if (id.empty() || !AddDungeonForKey(id)) {
        return;
    }
    SaveDungeons();
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    if (SE_InstancedDungeonsUpdated) {
        SE_InstancedDungeonsUpdated->Raise();
    }
}

// Changes the record in memory only; both callers follow it with SaveDungeons. The lookup passes
// false so a record without a summary still counts the failure.
void DungeonManager::CountFailure(InstancedDungeon& run) {
    if (const std::shared_ptr<PartyDungeonInfo> record = RecordOf(run.DungeonIdKey, false)) {
        record->TimesFailed = CountUp(record->TimesFailed);
    }
}

// An existing leader stays, even one without health. Otherwise the first living member is chosen:
// with health values 0, 35 and 80 the second one leads. If none is alive the first entry gets the
// role, unless that entry is null.
void DungeonManager::EnsureLeader(InstancedDungeon& run) {
    auto& members = run.dungeonPartyMembers;
    if (members.empty() ||
        std::any_of(members.begin(), members.end(), [](const auto& m) { return m && m->isLeader; })) {
        return;
    }
    const auto alive = std::find_if(members.begin(), members.end(), [](const auto& m) {
        return m && HpAboveZero(m->stats);
    });
    const auto& leader = alive != members.end() ? *alive : members.front();
    if (leader) {
        leader->isLeader = true;
    }
}

// Resumes the saved run or discards it. The checks go from cheap to costly: a run already
// completed, a party already lost, then a dungeon or record that cannot be found. Each discard
// removes the stored run too, otherwise the next load would meet it again.
engine::Task<void> DungeonManager::LoadCurrentDungeon() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_CurrentDungeon) {
        co_return;
    }
    const std::shared_ptr<InstancedDungeon> run = gateway->LoadCurrentDungeon(true);
    if (!run) {
        co_return;
    }
    // No run starts while its dungeon holds rewards, and a completion saves
    // its count with them before it removes the run: a run found beside them
    // was completed and counted already.
    if (const auto record = RecordOf(run->DungeonIdKey, false); record && record->HasPendingRewards()) {
        Debug::LogWarningFormat("The saved run of {0} was completed already; its rewards wait to be collected",
                                run->DungeonIdKey);
        // Only the run goes. The record keeps its count and its rewards, so nothing is counted a
        // second time.
        SO_CurrentDungeon->Value = nullptr;
        gateway->RemoveCurrentDungeon();
        co_return;
    }
    if (!run->AnyMembersAlive()) {
        // Lost while the app was away: one failure, and no run left behind.
        // A run without a party is a finished one and counts nothing.
        if (!run->dungeonPartyMembers.empty()) {
            Debug::LogFormat("The saved run of {0} has no living member; it counts as failed", run->DungeonIdKey);
            CountFailure(*run);
        }
        SO_CurrentDungeon->Value = nullptr;
        // The run is removed before the count is saved, so a stop between the two cannot leave a
        // run behind that would be counted as failed again at the next load.
        gateway->RemoveCurrentDungeon();
        SaveDungeons();
        co_return;
    }
    std::shared_ptr<Dungeon> dungeon = co_await gateway->GetDungeonById(run->DungeonIdKey);
    // From here on the run is the current one, so the two later exits have to clear Value as well
    // as remove the stored run.
    SO_CurrentDungeon->Value = run;
    run->Item = dungeon;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    for (const auto& member : run->dungeonPartyMembers) {
        if (!member) {
            continue;
        }
        // Cleared first, so a member without a match holds null instead of an old link.
        // UpdateDungeonParty, called further down, then takes such a member out of the run.
        member->Character = nullptr;
        if (!party) {
            continue;
        }
        // A member who left the current party still has its character.
        for (const auto& pc : party->AllCharacters()) {
            if (pc && pc->KeyId == member->IdKey) {
                member->Character = pc;
                break;
            }
        }
    }
    if (!dungeon) {
        Debug::LogWarningFormat("The saved run's dungeon {0} is not in the game data; the run is dropped",
                                run->DungeonIdKey);
        gateway->RemoveCurrentDungeon();
        SO_CurrentDungeon->Value = nullptr;
        co_return;
    }
    if (run->currentEncounter && run->currentEncounter->ChosenEnemy) {
        InstancedNpcCharacter& enemy = *run->currentEncounter->ChosenEnemy;
        // A boss is looked for in three places, in this order: the id saved with the enemy, the
        // Boss object of the dungeon, and the dungeon's BossIdKey. The later lookups run only if
        // the earlier ones gave nothing.
        if (enemy.Quality == EnemyQuality::Boss) {
            std::shared_ptr<DungeonBoss> boss;
            if (!IsBlankId(enemy.ChosenNpcId)) {
                boss = co_await gateway->GetDungeonBossByIdKey(enemy.ChosenNpcId);
            }
            if (!boss) {
                boss = dungeon->Boss;
            }
            if (!boss) {
                boss = co_await gateway->GetDungeonBossByIdKey(dungeon->BossIdKey);
            }
            enemy.ChosenNpc = boss;
        } else if (!IsBlankId(enemy.ChosenNpcId) && !IsBlankId(enemy.NpcCategoryId) && SO_NpcCategories) {
            // The search is limited to the category the enemy was saved with. The inner break ends
            // the search through its Npcs, the outer one stops after that category whether or not
            // the id was found; a failed search leaves ChosenNpc null.
            enemy.ChosenNpc = nullptr;
            for (const auto& category : *SO_NpcCategories->Values()) {
                if (!category || category->IdKey != enemy.NpcCategoryId) {
                    continue;
                }
                for (const auto& npc : category->Npcs) {
                    if (npc && npc->IdKey == enemy.ChosenNpcId) {
                        enemy.ChosenNpc = npc;
                        break;
                    }
                }
                break;
            }
        }
    }
    // Asks for a linked record, so a run whose dungeon has lost its summary is dropped just like
    // one that has no record.
    run->PartyInfo = RecordOf(run->DungeonIdKey, true);
    if (!run->PartyInfo) {
        Debug::LogWarningFormat("The saved run's dungeon {0} has no record; the run is dropped", run->DungeonIdKey);
        gateway->RemoveCurrentDungeon();
        SO_CurrentDungeon->Value = nullptr;
        co_return;
    }
    for (const auto& pending : run->PartyInfo->PendingRewards) {
        if (pending) {
            gateway->ParseRewardHistoryItem(pending);
        }
    }
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
    }
    // The order matters: this call may remove the member who led the run, and EnsureLeader then
    // picks a new one from those who remain.
    UpdateDungeonParty();
    EnsureLeader(*run);
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
}

// Matches the run's members to the party's characters by id and drops those who have none. Names
// and avatars are refreshed from the character, while stats and the other run values stay as they
// were saved.
void DungeonManager::UpdateDungeonParty() {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    if (!run) {
        return;
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto all = party ? party->AllCharacters() : std::vector<std::shared_ptr<PlayerCharacter>>{};
    // Survivors are gathered in a second list and moved in at the end, which keeps their order and
    // avoids erasing from the list during the loop. If the party is missing, nobody matches and
    // the run ends up without members.
    std::vector<std::shared_ptr<DungeonPartyMember>> kept;
    for (const auto& member : run->dungeonPartyMembers) {
        if (!member) {
            continue;
        }
        const auto found =
            std::find_if(all.begin(), all.end(), [&](const auto& pc) { return pc && pc->KeyId == member->IdKey; });
        if (found == all.end()) {
            Debug::LogWarningFormat("Run member {0} has no character any more; it leaves the run", member->IdKey);
            continue;
        }
        member->Character = *found;
        member->AvatarFilename = (*found)->AvatarFilename();
        member->DisplayName = (*found)->DisplayName;
        kept.push_back(member);
    }
    run->dungeonPartyMembers = std::move(kept);
}

// ---- Starting a run ---------------------------------------------------------

void DungeonManager::RaiseResult(DungeonStartResult result) {
    if (SE_DungeonStartResult) {
        SE_DungeonStartResult->Raise(result);
    }
}

// Answers each request for a real dungeon with one result, and the first test that applies decides
// which. The record is taken by value: the coroutine's own copy keeps it alive through the wait,
// after the event that passed it has returned.
engine::FireAndForget DungeonManager::StartDungeon(std::shared_ptr<PartyDungeonInfo> dungeon) {
    if (!dungeon) {
        co_return;
    }
    // Uncollected rewards refuse the start before anything else is looked at. LoadCurrentDungeon
    // relies on this rule when it takes a saved run beside pending rewards for one already
    // completed.
    if (dungeon->HasPendingRewards()) {
        RaiseResult(DungeonStartResult::PendingReward);
        co_return;
    }
    // A start still waiting for its dungeon counts as a run already on.
    if ((SO_CurrentDungeon && SO_CurrentDungeon->Value) || startInProgress_) {
        RaiseResult(DungeonStartResult::MustFleeCurrent);
        co_return;
    }
    if (SE_RequestRemoveMusicOverride) {
        SE_RequestRemoveMusicOverride->Raise();
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // Having a record is not enough: the party must also own the key. Without a party or an active
    // character there is nobody to fill the run, which gives the same answer.
    if (!party || !active ||
        std::find(party->ownedKeys.begin(), party->ownedKeys.end(), dungeon->DungeonIdKey) == party->ownedKeys.end()) {
        RaiseResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    IDataSource* gateway = Gateway();
    // SO_CurrentDungeon stays null until the data arrives, so this flag is what turns away a
    // second request made during the wait.
    startInProgress_ = true;
    std::shared_ptr<Dungeon> item;
    if (gateway) {
        item = co_await gateway->GetDungeonById(dungeon->DungeonIdKey);
    }
    // Cleared before the result is tested, so a failed lookup does not block later starts.
    startInProgress_ = false;
    if (!item) {
        Debug::LogWarningFormat("Dungeon {0} is not in the game data; it cannot be started", dungeon->DungeonIdKey);
        RaiseResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    // Tested again because the wait gives other code a chance to run; LoadCurrentDungeon, for one,
    // can have put a saved run in place meanwhile.
    if (SO_CurrentDungeon->Value) {
        RaiseResult(DungeonStartResult::MustFleeCurrent);
        co_return;
    }
    // Item is assigned before Reset is called, since Reset needs the dungeon for the run's timing.
    auto run = std::make_shared<InstancedDungeon>();
    run->DungeonIdKey = dungeon->DungeonIdKey;
    run->Item = item;
    run->PartyInfo = dungeon;
    // The elite timing of a new run comes from its dungeon.
    run->Reset(Draws());
    SO_CurrentDungeon->Value = run;

    // Adds up the bonuses of the dungeon's two traits whose collectible the party holds in
    // sufficient number. With bonuses of 0.25 and 0.125 both earned, the sum is 0.375, and a
    // character with an attack of 200 gets a partyAFBuff of 75. With none earned the buff is 0.
    float bonus = 0.0f;
    const std::array<const Dungeonality*, 2> traits{item->Dungeonality1.get(), item->Dungeonality2.get()};
    for (const Dungeonality* d : traits) {
        if (!d || !d->CollectibleBonus) {
            continue;
        }
        const DungeonCollectibleBonus& b = *d->CollectibleBonus;
        const bool held = std::any_of(party->acquiredCollectibles.begin(), party->acquiredCollectibles.end(),
                                      [&](const auto& c) {
                                          return c && c->KeyId == b.CollectibleId && c->QuantityFound >= b.MinQuantity;
                                      });
        if (held) {
            bonus += b.FlatBonusAmount;
        }
    }
    const BigDecimal bonusFactor(static_cast<double>(bonus));
    run->dungeonPartyMembers.clear();
    // The active character leads the run and goes in first, and is the only member marked isActive
    // here.
    auto leader = std::make_shared<DungeonPartyMember>();
    leader->isActive = true;
    leader->isLeader = true;
    leader->IdKey = active->KeyId;
    leader->CurrentLevel = active->CurrentLevel;
    leader->AvatarFilename = active->AvatarFilename();
    leader->GenderFemale = active->GenderFemale;
    leader->DisplayName = active->DisplayName;
    leader->CharacterClassId = active->CharClassKeyId;
    leader->RaceId = active->CharRaceKeyid;
    leader->partyAFBuff.SetValue(active->Attack.Value() * bonusFactor);
    leader->stats = RunStats(*active);
    leader->Character = active;
    run->dungeonPartyMembers.push_back(leader);
    for (const auto& pc : party->CurrentParty()) {
        // The active character is already in the list as the leader; without this test it would
        // join the run twice if it is also part of the current party.
        if (!pc || pc->KeyId == active->KeyId) {
            continue;
        }
        auto member = std::make_shared<DungeonPartyMember>();
        member->Character = pc;
        member->IdKey = pc->KeyId;
        member->CharacterClassId = pc->CharClassKeyId;
        member->RaceId = pc->CharRaceKeyid;
        member->stats = RunStats(*pc);
        member->CurrentAF.SetValue(pc->Attack.Value());
        member->CurrentDF.SetValue(pc->Defense.Value());
        member->CurrentLevel = pc->CurrentLevel;
        member->AvatarFilename = pc->AvatarFilename();
        member->GenderFemale = pc->GenderFemale;
        member->DisplayName = pc->DisplayName;
        member->partyAFBuff.SetValue(pc->Attack.Value() * bonusFactor);
        run->dungeonPartyMembers.push_back(member);
    }
    // Raised after the party is filled, so a listener that reads SO_CurrentDungeon finds the
    // complete run.
    RaiseResult(DungeonStartResult::Success);
    SaveCurrentDungeon();
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
    }
    if (SE_CurrentCombatModeUpdated) {
        SE_CurrentCombatModeUpdated->Raise();
    }
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    LogRunEvent("DungeonStart", run->DungeonIdKey, EnglishName(item->DisplayNameKey), nullptr);
}

// The answer goes out even when the dungeon is not found, with an empty string, so a requester is
// not left waiting. The id is taken by value because it has to outlast the event that passed it.
engine::FireAndForget DungeonManager::OnDungeonDisplayNameRequested(std::string dungeonId) {
    IDataSource* gateway = Gateway();
    std::shared_ptr<Dungeon> dungeon;
    if (gateway) {
        dungeon = co_await gateway->GetDungeonById(dungeonId);
    }
    if (SE_RequestDungeonDisplayNameResponse) {
        SE_RequestDungeonDisplayNameResponse->Raise(dungeon ? dungeon->DisplayNameKey : std::string());
    }
}

// Stops a switch that is still waiting, so two requests close together lead to one change of mode,
// timed from the later request.
void DungeonManager::TransitionBackToQuesting(float delay) {
    StopRoutine(backToQuesting_);
    backToQuesting_ = StartRoutine(BackToQuesting(delay));
}

engine::Routine DungeonManager::BackToQuesting(float delay) {
    co_await engine::WaitForSeconds{delay};
    // The mode is read after the wait, as it may have changed meanwhile. If questing is already
    // on, neither the value nor the event is touched.
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::Questing) {
        SO_CurrentCombatMode->SetValue(CombatMode::Questing);
        if (SE_CurrentCombatModeUpdated) {
            SE_CurrentCombatModeUpdated->Raise();
        }
    }
}

// ---- The end of a run -------------------------------------------------------

void DungeonManager::PostNotice(MessageTrigger trigger, const std::string& dungeonNameKey) {
    if (!SE_AddMessageForNotification) {
        return;
    }
    // The notice carries the dungeon's name key as its MessageId, not the translated text. The key
    // is empty if the run has no dungeon data.
    auto notice = std::make_shared<MessageCategorizer>();
    notice->Category = MessageCategory::Notification;
    notice->SubCategory = MessageSubCategory::Dungeon;
    notice->Trigger = trigger;
    notice->MessageId = dungeonNameKey;
    SE_AddMessageForNotification->Raise(notice);
}

// Needs a current run: Value is used without a test, so callers check it first. It resets the run,
// lets go of it and saves the party, but leaves the stored run alone; callers follow it with
// SaveCurrentDungeon, which removes that.
void DungeonManager::ClearRun() {
    SO_CurrentDungeon->Value->Reset(Draws());
    SO_CurrentDungeon->Value = nullptr;
    if (IDataSource* gateway = Gateway(); gateway && SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, true);
    }
}

// Ends the current run as a failure. Without a run it does nothing, so a repeated event cannot
// count twice.
void DungeonManager::OnDungeonFailed() {
    if (!SO_CurrentDungeon || !SO_CurrentDungeon->Value) {
        return;
    }
    // This is a reference, not an owner. ClearRun drops the shared pointer and may destroy the
    // run, so the log entry, the count and the name key are all dealt with before that call.
    InstancedDungeon& run = *SO_CurrentDungeon->Value;
    const std::string nameKey = run.Item ? run.Item->DisplayNameKey : std::string();
    const std::int64_t room = run.CurrentRoomIndex;
    LogRunEvent("DungeonFail", run.DungeonIdKey, EnglishName(nameKey), &room);
    CountFailure(run);
    PostNotice(MessageTrigger::Death, nameKey);
    ClearRun();
    TransitionBackToQuesting(1.0f);
    // ClearRun has set Value to null, so this call removes the stored run instead of writing it.
    SaveCurrentDungeon();
    SaveDungeons();
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
}

void DungeonManager::OnFleeDungeon() {
    IDataSource* gateway = Gateway();
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    if (!run || !run->Item || IsBlankId(run->DungeonIdKey)) {
        // There is nothing to flee from, so only the stored run is removed and no flight is
        // counted.
        if (gateway) {
            gateway->RemoveCurrentDungeon();
        }
        return;
    }
    if (!run->AnyMembersAlive()) {
        // The party is already lost: the run ends as the failure it is, once.
        OnDungeonFailed();
        return;
    }
    // Room, id and name are copied now because ClearRun resets the run before the event is logged
    // at the end.
    const std::int64_t room = run->CurrentRoomIndex;
    const std::string id = run->DungeonIdKey;
    // The placeholder goes into the logged event only; no notice is posted for a flight.
    const std::string name = run->Item->DisplayNameKey.empty() ? std::string("UnknownDungeon")
                                                               : EnglishName(run->Item->DisplayNameKey);
    if (const std::shared_ptr<PartyDungeonInfo> record = RecordOf(id, false)) {
        record->TimesFled = CountUp(record->TimesFled);
    }
    ClearRun();
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    TransitionBackToQuesting(1.0f);
    SaveCurrentDungeon();
    SaveDungeons();
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    LogRunEvent("DungeonFlee", id, name, &room);
}

// Rolls the rewards first, then stores count and rewards together, removes the stored run and
// informs the listeners. It suspends during the rolls, so other handlers may run in between. A run
// whose dungeon has no linked record skips the count and the rewards and simply ends.
engine::FireAndForget DungeonManager::OnCurrentDungeonCompleted() {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    // rollingFor_ holds an id while an earlier completion waits for its rolls. A second event in
    // that time is ignored, which prevents a double count and a second set of rewards.
    if (!run || !rollingFor_.empty()) {
        co_return;
    }
    // This shared pointer keeps the dungeon alive through the waits; the slots below are plain
    // pointers into it.
    const std::shared_ptr<const Dungeon> dungeon = run->Item;
    const std::string nameKey = dungeon ? dungeon->DisplayNameKey : std::string();
    LogRunEvent("DungeonComplete", run->DungeonIdKey, EnglishName(nameKey), nullptr);
    const std::shared_ptr<PartyDungeonInfo> record = RecordOf(run->DungeonIdKey, true);
    bool pending = false;
    // Kept alive to the end: the count, its rewards and the run's removal
    // reach the disk together, after the rolls.
    std::shared_ptr<void> together;
    if (record) {
        run->Reset(Draws());
        // The rolls wait for the catalogue while the run file still holds the
        // run, so a stop before the count below resumes it.
        std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
        if (dungeon) {
            // Set before the first wait. Besides blocking a second completion it supplies the
            // source id of the rewards, which stays right even if the current run changes during
            // the wait.
            rollingFor_ = run->DungeonIdKey;
            // A named array: a braced list's temporary does not outlive a
            // suspension in every compiler's coroutines.
            const std::array<const DungeonReward*, 3> slots{&dungeon->Reward1, &dungeon->Reward2, &dungeon->Reward3};
            for (const DungeonReward* slot : slots) {
                // A slot of type Item without a row is empty and is passed over quietly. Slots of
                // the other type go on to the table lookup, and a failure there is logged.
                if (slot->RewardType == DungeonRewardType::Item && !slot->Item.Row) {
                    continue;
                }
                std::shared_ptr<RewardHistoryItem> reward = co_await ProcessDungeonReward(*slot);
                if (reward) {
                    rewards.push_back(std::move(reward));
                } else {
                    Debug::LogWarningFormat("No reward for Reward: {0}",
                                            slot->RewardType == DungeonRewardType::Item ? "Item" : "DropTable");
                }
            }
            // Has to be cleared once the rolls are done, since a leftover id would make this
            // method ignore later completions.
            rollingFor_.clear();
        }
        IDataSource* gateway = Gateway();
        // The group starts only after the rolls, so it does not span the waits. Without a gateway
        // the pointer is null and releasing it does nothing.
        together = gateway ? gateway->GroupSaves() : nullptr;
        // Raised before the renown request, which compares the new value: a count going from 0 to
        // 1 earns the first-time type, from 1 to 2 the ordinary one.
        record->TimesCompleted = CountUp(record->TimesCompleted);
        record->LastCompletedTime = LocalTicksNow();
        LogRunEvent("DungeonComplete", record->DungeonIdKey, EnglishName(record->Info ? record->Info->nKey : ""),
                    nullptr);
        if (SE_EarnRenownRequest) {
            SE_EarnRenownRequest->Raise(record->TimesCompleted == 1 ? RenownEarningType::CompleteDungeonFirstTime
                                                                    : RenownEarningType::CompleteDungeonRun);
        }
        // Replaces the old list outright. StartDungeon refuses a dungeon with pending rewards, so
        // a run begun there had none to lose.
        record->PendingRewards = std::move(rewards);
        pending = record->HasPendingRewards();
        // The count with its rewards in one save, then the run goes.
        SaveDungeons();
        // Follows the save of the record, in the order LoadCurrentDungeon expects: a stored run
        // found next to pending rewards is treated as finished.
        if (gateway) {
            gateway->RemoveCurrentDungeon();
        }
        PostNotice(MessageTrigger::Complete, nameKey);
        if (SE_RequestSetHistoryMetric) {
            SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonsComplete, 0);
            SE_RequestSetHistoryMetric->Raise(MetricCategory::DungeonRuns, 0);
        }
        if (SE_RequestIncrementDailyWithIdKey) {
            SE_RequestIncrementDailyWithIdKey->Raise(DailyAchCat::DistinctDungeonsRun, 1, record->DungeonIdKey);
        }
        if (SE_RequestIncrementDaily) {
            SE_RequestIncrementDaily->Raise(DailyAchCat::DungeonRuns, 1);
        }
    }
    // Covers the completion without a record, where the block above did not run; after a normal
    // completion it repeats the removal.
    if (IDataSource* gateway = Gateway()) {
        gateway->RemoveCurrentDungeon();
    }
    // With rewards pending the run stays current, and the party does not go back to questing from
    // here. The comparison with run protects another run that took its place while the rolls were
    // waiting.
    if (!pending && SO_CurrentDungeon->Value == run) {
        // Nothing to show: the run is over and the party goes back to questing.
        SO_CurrentDungeon->Value = nullptr;
        TransitionBackToQuesting(1.0f);
    }
    if (SE_CurrentDungeonUpdated) {
        SE_CurrentDungeonUpdated->Raise();
    }
    if (SE_InstancedDungeonsUpdated) {
        SE_InstancedDungeonsUpdated->Raise();
    }
    if (SE_AvailableDungeonsUpdated) {
        SE_AvailableDungeonsUpdated->Raise();
    }
    // Released after the events, so saves that listeners make during those calls still belong to
    // the group.
    together.reset();
}

// Turns one slot into a reward, or returns null after logging a warning. The slot is passed by
// reference, so the caller has to keep its dungeon alive until the task ends, as
// OnCurrentDungeonCompleted does with its shared pointer.
engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessDungeonReward(const DungeonReward& slot) {
    std::shared_ptr<RewardHistoryItem> result;
    if (slot.RewardType == DungeonRewardType::DropTable) {
        IDataSource* gateway = Gateway();
        std::shared_ptr<DungeonRewardDropTable> table;
        if (gateway) {
            table = co_await gateway->GetDungeonDropTableById(slot.DungeonDropTableId);
        }
        if (table) {
            result = co_await ProcessDungeonRewardDropTable(table);
        }
    } else {
        // The row is copied out of the slot and moved into the next coroutine, which then owns its
        // share of it while it waits.
        std::shared_ptr<IDungeonRewardTableItem> row = slot.Item.Row;
        result = co_await ProcessDungeonRewardItem(std::move(row));
    }
    if (!result) {
        Debug::LogWarningFormat("ProcessDungeonReward failed for dungeon: {0}. Check previous error logs.",
                                rollingFor_.empty() ? RunId() : rollingFor_);
    }
    co_return result;
}

engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessDungeonRewardDropTable(
    std::shared_ptr<DungeonRewardDropTable> table) {
    if (!table) {
        co_return nullptr;
    }
    // The upper bound of Range is exclusive: weights of 5, 3 and 2 total 10, so an index from 0 to
    // 9 is drawn and RewardAtWeightedIndex turns it into a row. A total of 0 or less skips the
    // draw and uses index 0.
    const std::int32_t total = table->TotalWeight();
    const std::int32_t index = total > 0 ? Draws().Range(0, total) : 0;
    std::shared_ptr<IDungeonRewardTableItem> row = table->RewardAtWeightedIndex(index);
    std::shared_ptr<RewardHistoryItem> result = co_await ProcessDungeonRewardItem(std::move(row));
    if (!result) {
        Debug::LogErrorFormat("ProcessDungeonRewardDropTable failed for table: {0}. Check previous error logs.",
                              table->KeyId);
    }
    co_return result;
}

// Wraps a reward as a history item from a dungeon source, or passes null on, so callers need no
// test of their own. The id comes from rollingFor_ during a completion and from the current run
// otherwise.
std::shared_ptr<RewardHistoryItem> DungeonManager::Record(std::shared_ptr<IReward> reward,
                                                          vr::RewardType type) const {
    if (!reward) {
        return nullptr;
    }
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = type;
    record->Source = DropSource::Dungeon;
    record->SourceId = rollingFor_.empty() ? RunId() : rollingFor_;
    // The source is set on the reward before the move two steps down, after which the local
    // pointer is empty.
    reward->SetSource(RewardSource(DropSource::Dungeon, record->SourceId));
    record->SetRewardItem(std::move(reward));
    return record;
}

// Turns a table row into a reward, calling itself for a nested table until it reaches a row of
// another kind. Null means no reward, and the callers log it. The row is held by value because the
// typed raw pointers below point into it across the waits.
engine::Task<std::shared_ptr<RewardHistoryItem>> DungeonManager::ProcessDungeonRewardItem(
    std::shared_ptr<IDungeonRewardTableItem> row) {
    if (!row) {
        co_return nullptr;
    }
    // Only keys and nested tables wait; every other kind is made at once.
    if (row->RewardItemType() == DungeonRewardItemType::Key) {
        const auto* key = dynamic_cast<const TableItemKey*>(row.get());
        const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
        // A key the party already owns gives no reward, and nothing else is rolled in its place.
        // Without a party there is no list to compare with, so the key is granted.
        if (!key || (party && std::find(party->ownedKeys.begin(), party->ownedKeys.end(), key->IdKey) !=
                                  party->ownedKeys.end())) {
            co_return nullptr;
        }
        IDataSource* gateway = Gateway();
        std::shared_ptr<DungeonKey> found;
        if (gateway) {
            found = co_await gateway->GetDungeonKeyById(key->IdKey);
        }
        if (!found) {
            co_return nullptr;
        }
        auto reward = std::make_shared<KeyReward>();
        reward->Item = found;
        co_return Record(reward, RewardType::AccessKey);
    }
    if (row->RewardItemType() == DungeonRewardItemType::SpecialDropTable) {
        const auto* special = dynamic_cast<const TableItemSpecialDropTable*>(row.get());
        // Contents are checked before the weights are used; an invalid table ends the roll with an
        // error and no reward.
        if (!special || !special->ValidateContents()) {
            Debug::LogError("Contents of Special Drop Table are invalid.");
            co_return nullptr;
        }
        // The same weighted draw as for an ordinary drop table, but the chosen row goes through
        // this method again, so it may itself be a key or another nested table.
        const std::int32_t total = special->TotalWeight();
        const std::int32_t index = total > 0 ? Draws().Range(0, total) : 0;
        std::shared_ptr<IDungeonRewardTableItem> picked = special->RewardAtWeightedIndex(index);
        co_return co_await ProcessDungeonRewardItem(std::move(picked));
    }
    co_return ImmediateReward(row);
}

// Makes the kinds of reward that need no wait. Missing context falls back to neutral values: level
// 1 and no luck stat without a character, tier 1 without a run. A row whose class does not fit its
// declared type fails the dynamic_cast, and in several cases that means null.
std::shared_ptr<RewardHistoryItem> DungeonManager::ImmediateReward(
    const std::shared_ptr<IDungeonRewardTableItem>& row) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const BaseStat* lck = pc ? LuckStatOf(*pc) : nullptr;
    const std::int32_t level = pc ? pc->CurrentLevel : 1;
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    const float tier = static_cast<float>(run && run->Item ? run->Item->TierNumber : 1);
    const DropConfig* config = SO_DropConfig && SO_DropConfig->Value ? SO_DropConfig->Value.get() : nullptr;
    const std::int32_t quantity = row->Quantity();
    switch (row->RewardItemType()) {
        case DungeonRewardItemType::Gear: {
            const auto* gear = dynamic_cast<const TableItemGear*>(row.get());
            if (!gear) {
                return nullptr;
            }
            // A fixed rarity goes straight to the longer overload; the shorter one rolls the
            // rarity first.
            return gear->UseRarity ? SelectGearItem(gear->Slot, gear->IdKey, false, gear->Rarity)
                                      : SelectGearItem(gear->Slot, gear->IdKey, false);
        }
        case DungeonRewardItemType::EquippedGear: {
            const auto* gear = dynamic_cast<const TableItemEquippedGear*>(row.get());
            if (!gear) {
                return nullptr;
            }
            // The empty id means no particular item is asked for. If nothing equipped can serve as
            // a base, SelectGearItem then draws from the gear of that slot.
            return gear->UseRarity ? SelectGearItem(gear->Slot, "", true, gear->Rarity)
                                      : SelectGearItem(gear->Slot, "", true);
        }
        case DungeonRewardItemType::Enchant: {
            const auto* enchant = dynamic_cast<const TableItemEnchant*>(row.get());
            if (!enchant || !config) {
                return nullptr;
            }
            Stat stat = enchant->Stat;
            if (stat == Stat::NotSet) {
                // The upper bound is exclusive, so the + 1 brings Stat::Dam itself into the draw.
                // The range starts at 1.
                stat = static_cast<Stat>(Draws().Range(1, static_cast<int>(Stat::Dam) + 1));
            }
            const std::int32_t amount = config->EnchantProbability.RollEnchantAmountByTier(
                Draws(), level, stat, LuckFactorUtilities::EnchantLuckFactor(lck));
            auto reward = std::make_shared<EnchantReward>();
            reward->Item = std::make_shared<InstancedEnchantItem>(stat, amount);
            return Record(reward, RewardType::Enchant);
        }
        case DungeonRewardItemType::ExactEnchant: {
            const auto* enchant = dynamic_cast<const TableItemExactEnchant*>(row.get());
            if (!enchant) {
                return nullptr;
            }
            auto reward = std::make_shared<EnchantReward>();
            // Here the row's quantity is the strength of the enchant, taken as it stands. Level
            // and luck play no part, unlike in the rolled case above.
            reward->Item = std::make_shared<InstancedEnchantItem>(enchant->Stat, quantity);
            return Record(reward, RewardType::Enchant);
        }
        case DungeonRewardItemType::Collectible:
        case DungeonRewardItemType::NeededCollectible: {
            std::vector<std::shared_ptr<Collectible>> pool;
            // The hook is asked only for the needed kind. If it is unset or returns nothing, the
            // row falls back to the general pool, so a party that needs nothing can still get a
            // collectible.
            if (row->RewardItemType() == DungeonRewardItemType::NeededCollectible && NeededCollectibles) {
                pool = NeededCollectibles();
            }
            if (pool.empty() && SO_AvailableCollectibles) {
                pool = SO_AvailableCollectibles->WeightedAnyValues();
                const RewardSource source(DropSource::Dungeon, rollingFor_.empty() ? RunId() : rollingFor_);
                const auto restricted = GetCollectiblesByDropRestriction
                                            ? GetCollectiblesByDropRestriction(source)
                                            : CollectiblesRestrictedTo(SO_AvailableCollectibles, source);
                // Restricted collectibles are added to the same pool and each entry has an equal
                // chance: with 90 general and 10 restricted entries, each one comes up once in 100
                // draws on average.
                pool.insert(pool.end(), restricted.begin(), restricted.end());
            }
            if (pool.empty()) {
                return nullptr;
            }
            auto reward = std::make_shared<CollectibleReward>();
            reward->Item = pool[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(pool.size())))];
            Debug::LogFormat("rewarding {0}", reward->Item ? reward->Item->keyId : std::string());
            return Record(reward, RewardType::Collectible);
        }
        case DungeonRewardItemType::ExactCollectible: {
            const auto* exact = dynamic_cast<const TableItemExactCollectible*>(row.get());
            if (!exact || !SO_AvailableCollectibles) {
                return nullptr;
            }
            // Looks through the full list of collectibles, without regard to weights or drop
            // restrictions. An unknown id gives no reward.
            for (const auto& collectible : *SO_AvailableCollectibles->Values()) {
                if (collectible && collectible->keyId == exact->CollectibleId) {
                    auto reward = std::make_shared<CollectibleReward>();
                    reward->Item = collectible;
                    return Record(reward, RewardType::Collectible);
                }
            }
            return nullptr;
        }
        case DungeonRewardItemType::Xp: {
            float a = static_cast<float>(quantity);
            // A quantity of 0 means the amount is computed. With an XPFactor of 20, tier 3 and
            // luck 1.5 that is 90; a party XPDropFactor of 0.5 makes it 135, an achievement boost
            // of 0.25 makes it 168.75, and CeilAmount gives 169. A fixed quantity skips the first
            // step but still gets both boosts.
            if (quantity == 0) {
                a = (config ? config->XPFactor : 0.0f) * tier * LuckFactorUtilities::GoldXPLuckFactor(lck);
            }
            if (party && party->XPDropFactor > 0.0f) {
                a = a + a * party->XPDropFactor;
            }
            a = a * AchievementFactor(party.get(), BoostType::XPDrops);
            auto reward = std::make_shared<XPReward>();
            reward->Amount = CeilAmount(a);
            return Record(reward, RewardType::Xp);
        }
        case DungeonRewardItemType::Gold: {
            float g = static_cast<float>(quantity);
            // With quantity 0 the amount is drawn between two bounds scaled by tier and luck:
            // factors of 10 and 20 at tier 2 and luck 1 give a range from 20 to 40. Without a
            // config both bounds are 0.
            if (quantity == 0) {
                const float luck = LuckFactorUtilities::GoldXPLuckFactor(lck);
                g = InclusiveFloat(Draws(), (config ? config->GoldMinFactor : 0.0f) * tier * luck,
                                   (config ? config->GoldMaxFactor : 0.0f) * tier * luck);
            }
            // Applied to fixed and drawn amounts alike, so a row's stated gold can still grow
            // through party and ad boosts.
            g = GoldWithFactors(g, party.get(), AdBoostOneActive(SO_AdLadderStatus, SO_FirebasePlayerData), 1.0f);
            auto reward = std::make_shared<GoldReward>();
            reward->Amount = CeilAmount(g);
            return Record(reward, RewardType::Gold);
        }
        // This kind and the next two pay the row's quantity as it stands, without boosts and
        // without a special meaning for 0.
        case DungeonRewardItemType::Element: {
            auto reward = std::make_shared<ElementReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::Element);
        }
        case DungeonRewardItemType::Everlerium: {
            auto reward = std::make_shared<EverleriumReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::Everlerium);
        }
        case DungeonRewardItemType::EveBolt: {
            auto reward = std::make_shared<EveBoltReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::EveBolt);
        }
        case DungeonRewardItemType::TowerTreasure: {
            const auto* treasure = dynamic_cast<const TableItemTowerTreasure*>(row.get());
            auto reward = std::make_shared<TowerTreasureReward>();
            // A row without an id, or with one that is not in the list, still gives a reward whose
            // Item is null. Code that reads the reward has to allow for that.
            reward->Item = nullptr;
            if (treasure && !treasure->TreasureId.empty() && SO_TowerTreasure) {
                for (const auto& item : *SO_TowerTreasure->Values()) {
                    if (item && item->KeyId == treasure->TreasureId) {
                        reward->Item = item;
                        break;
                    }
                }
            }
            return Record(reward, RewardType::TowerTreasure);
        }
        case DungeonRewardItemType::RoyalChest: {
            auto reward = std::make_shared<TreasureChestReward>();
            reward->Quantity = quantity;
            reward->Category = ChestCategory::Party;
            return Record(reward, RewardType::TreasureChest);
        }
        case DungeonRewardItemType::EventCollectible: {
            const auto* row20 = dynamic_cast<const TableItemEventCollectible*>(row.get());
            std::shared_ptr<EventCollectible> chosen;
            std::vector<std::shared_ptr<EventCollectible>> weighted;
            if (SO_EventCollectibleSets) {
                for (const auto& set : *SO_EventCollectibleSets->Values()) {
                    // A null set counts as an empty list. One pass does two jobs: it looks for the
                    // collectible the row names and builds the weighted list for the fallback.
                    for (const auto& c : set ? set->values : std::vector<std::shared_ptr<EventCollectible>>{}) {
                        if (!c) {
                            continue;
                        }
                        if (!chosen && row20 && !row20->CollectibleId.empty() && c->keyId == row20->CollectibleId) {
                            chosen = c;
                        }
                        // An entry is repeated once per unit of weight, so weights of 3 and 1 make
                        // a list of four and chances of 3/4 and 1/4. A weight of 0 or less keeps
                        // it out of the draw, yet it can still be chosen by id.
                        for (std::int32_t i = 0; i < c->DropWeight; ++i) {
                            weighted.push_back(c);
                        }
                    }
                }
            }
            // The draw happens only if the row names no collectible or the named one was not
            // found.
            if (!chosen && !weighted.empty()) {
                chosen = weighted[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(weighted.size())))];
            }
            if (!chosen) {
                return nullptr;
            }
            auto reward = std::make_shared<EventCollectibleReward>();
            reward->Item = chosen;
            return Record(reward, RewardType::EventCollectible);
        }
        case DungeonRewardItemType::Renown: {
            auto reward = std::make_shared<RenownReward>();
            reward->Amount = quantity;
            return Record(reward, RewardType::Renown);
        }
        default:
            // Table rows, gacha chests and event gear have no completion rule.
            return nullptr;
    }
}

// Rolls a rarity from level and luck, then hands over to the overload that takes one. Without a
// drop config the rarity stays Common, and without a character the roll uses level 1.
std::shared_ptr<RewardHistoryItem> DungeonManager::SelectGearItem(LootSlot slot, const std::string& idKey,
                                                                  bool equipped) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const DropConfig* config = SO_DropConfig && SO_DropConfig->Value ? SO_DropConfig->Value.get() : nullptr;
    Rarity rarity = Rarity::Common;
    if (config) {
        rarity = config->DropRarity.RollRarityByTier(Draws(), pc ? pc->CurrentLevel : 1, config->BaseLuckFactor,
                                                     LuckFactorUtilities::RarityLuckFactor(pc ? LuckStatOf(*pc) : nullptr));
    }
    return SelectGearItem(slot, idKey, equipped, rarity);
}

// Finds a base item and makes a new instance of it with the given rarity. The places are tried in
// turn: the equipped item of the slot, another equipped item, then the loot tables. Null means no
// base was found or the version config is missing.
std::shared_ptr<RewardHistoryItem> DungeonManager::SelectGearItem(LootSlot slot, const std::string& idKey,
                                                                  bool equipped, Rarity rarity) {
    const std::shared_ptr<PlayerCharacter> pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // These slots name no item that could be matched, so a request for one skips the equipped gear
    // and draws from all unrestricted gear.
    const bool unrewardable = slot == LootSlot::NotSet || slot == LootSlot::Eleven || slot == LootSlot::Twelve;
    std::shared_ptr<const GearLootTableItem> base;
    if (equipped && !unrewardable && pc) {
        const auto loadout = pc->CombinedGearLoadout();
        const auto inSlot =
            std::find_if(loadout.begin(), loadout.end(), [slot](const auto& item) { return item && item->Slot == slot; });
        if (inSlot != loadout.end()) {
            base = (*inSlot)->BaseItem;
        } else if (!loadout.empty()) {
            // Nothing is worn in the wanted slot, so a random equipped item stands in, and its
            // slot may differ from the one asked for. A null entry leaves base null, and the
            // tables below take over.
            const auto& any = loadout[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(loadout.size())))];
            base = any ? any->BaseItem : nullptr;
        }
    }
    if (!base && SO_SlottedGear) {
        RecordList<GearLootTableItem> candidates;
        if (unrewardable) {
            candidates = SO_SlottedGear->AllUnrestrictedGear();
        } else if (IsBlankId(idKey)) {
            for (const auto& item : SO_SlottedGear->AllUnrestrictedGear()) {
                if (item && item->Slot == slot) {
                    candidates.push_back(item);
                }
            }
        } else {
            // A named item is fetched directly. If it is not found, candidates stays empty and the
            // method returns null rather than picking something else.
            base = SO_SlottedGear->GetBySlotAndId(slot, idKey);
        }
        if (!base && !candidates.empty()) {
            base = candidates[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(candidates.size())))];
        }
    }
    if (!base || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return nullptr;
    }
    auto reward = std::make_shared<GearReward>();
    // The slot comes from the base item and not from the parameter, since the base may have been
    // picked from another slot. The new item is made for the character's level, or level 1 without
    // a character.
    reward->Item = GearLootTableItem::CopyToNewInstancedItem(base, SO_VersionConfig->Value->GearLevelingConfig,
                                                             base->Slot, pc ? pc->CurrentLevel : 1, rarity, 1);
    return Record(reward, RewardType::Gear);
}

// ---- Pending-reward upkeep --------------------------------------------------

void DungeonManager::RemovePendingMatching(const std::function<bool(const RewardHistoryItem&)>& matches) {
    if (!SO_PartyDungeons) {
        return;
    }
    // Works in two steps: the first pending reward that matches is found across the records, then
    // the record that holds it is looked up by pointer. One call removes at most one reward, even
    // if several would match.
    const auto all = SO_PartyDungeons->Value()->AllPendingDungeonRewards();
    const auto entry =
        std::find_if(all.begin(), all.end(), [&](const auto& pending) { return pending && matches(*pending); });
    if (entry == all.end()) {
        return;
    }
    for (const auto& record : SO_PartyDungeons->Value()->DungeonInfo()) {
        if (!record) {
            continue;
        }
        auto& list = record->PendingRewards;
        if (std::find(list.begin(), list.end(), *entry) == list.end()) {
            continue;
        }
        // Erases by pointer, so other rewards with equal contents stay in the list.
        list.erase(std::remove(list.begin(), list.end(), *entry), list.end());
        // Saved before the event is raised, so listeners hear about a change that has already been
        // handed to storage. Nothing is saved or raised when no reward matched.
        SaveDungeons();
        if (SE_PartyDungeonInfoUpdated) {
            SE_PartyDungeonInfoUpdated->Raise(record);
        }
        return;
    }
}

void DungeonManager::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    if (!reward) {
        return;
    }
    // Compares pointers, so the collected reward has to be the very object the pending entry
    // holds; an equal copy does not match.
    RemovePendingMatching([&reward](const RewardHistoryItem& pending) { return pending.RewardItem() == reward; });
}

void DungeonManager::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    if (!item) {
        return;
    }
    // The type is tested first, so only gear entries are unpacked. The items are compared with
    // their own operator==, not by pointer, so the removed item may be a different object from the
    // one held here.
    RemovePendingMatching([&item](const RewardHistoryItem& pending) {
        if (pending.RewardType != RewardType::Gear) {
            return false;
        }
        const auto gear = std::dynamic_pointer_cast<GearReward>(pending.RewardItem());
        return gear && gear->Item && *gear->Item == *item;
    });
}

void DungeonManager::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (!enchant) {
        return;
    }
    RemovePendingMatching([&enchant](const RewardHistoryItem& pending) {
        if (pending.RewardType != RewardType::Enchant) {
            return false;
        }
        const auto held = std::dynamic_pointer_cast<EnchantReward>(pending.RewardItem());
        // The same object matches at once; otherwise both ids must be set and equal. Without the
        // blank tests, two different enchants that both lack an id would count as the same one.
        return held && held->Item &&
               (held->Item == enchant || (!IsBlankId(held->Item->UniqueId) && !IsBlankId(enchant->UniqueId) &&
                                          held->Item->UniqueId == enchant->UniqueId));
    });
}

}  // namespace vr
