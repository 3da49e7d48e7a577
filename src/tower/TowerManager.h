#pragma once

// Owns the life of a tower climb: qualification, the start at a landing,
// the resume of a saved climb on load, the landing rewards, the end on
// defeat, flight or the top, tribute, and the tower's own weighted drops
// with their treasure finds.
//
// Public interface: TowerQualified, ProcessTowerData (the load chain),
// OnBeginTowerCombat, OnTowerLandingReached, OnTowerFailed, OnTowerFled,
// OnRequestTribute, PerformTowerDrop, ProcessTowerTreasureReward,
// CollectRewards.
//
// Guarantees:
// - a start of a party that does not qualify is ignored; the start landing
//   is clamped to the highest landing the party has reached;
// - the run file is written at a start, at every landing and at the end,
//   so a stopped app never pays a landing twice nor loses one;
// - a resumed member whose character left the party is dropped;
// - every draw ends: no candidate, an unknown gear key or nested table, or a
//   total weight of 0 gives no reward (logged); nested tables stop at depth 8;
// - a draw returns a copy of the drawn entry, the catalogue is never changed;
// - the landing and tribute handlers always answer, whatever a draw does.

#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/records/RewardHistoryItem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerTreasureReward.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;
struct CharacterParty;
struct Collectible;
struct CollectibleReward;
struct PlayerCharacter;
struct TowerCombatStatus;

class TowerManager : public engine::Component {
public:
    std::string TypeName() const override { return "TowerManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    TowerDropTableListVariable* SO_TowerDropTables = nullptr;
    TributeTableListVariable* SO_TributeTables = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    TowerTreasureListVariable* SO_TowerTreasures = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;

    GameEvent* SE_RequestRemoveMusicOverride = nullptr;
    GameEvent* SE_CombatModeUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* SE_NewTowerTreasureFound = nullptr;
    GameEventOfInstancedTowerTreasure* SE_InstancedTowerTreasureUpdated = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMessageForRewardList = nullptr;
    GameEventInt* SE_BeginTowerCombat = nullptr;
    GameEvent* SE_TowerFailed = nullptr;
    GameEvent* SE_TowerFled = nullptr;
    GameEventOfTowerLanding* SE_TowerLandingReached = nullptr;
    GameEventOfTowerDropRewardList* SE_TowerLandingReachedRewards = nullptr;
    GameEvent* SE_RequestTribute = nullptr;
    GameEventOfRewardHistoryItem* SE_TributeReward = nullptr;

    // Applies one typed reward to the active character or the party and
    // records it in the reward history (the redemption road); true when
    // applied. A reward it does not apply stays pending in the history.
    std::function<engine::Task<bool>(std::shared_ptr<RewardHistoryItem>)> RedeemReward;
    // Records a reward in the history without applying it.
    std::function<void(const std::shared_ptr<RewardHistoryItem>&)> AddReward;
    // Writes the reward history, so that a reward drawn inside a save group (and a pending one above all)
    // reaches the disk with what paid for it.
    std::function<void()> SaveRewardHistory;
    // The current hunt's collectibles, each as often as it is still needed.
    std::function<std::vector<std::shared_ptr<Collectible>>()> NeededCollectibles;
    // The completed hunts of the party; the party's own list when unset.
    std::function<std::int32_t(const CharacterParty*)> CompletedHunts;
    // Saves the party record (tower stats, tribute gold); the gateway's save when unset.
    std::function<void()> SaveParty;
    // The draws' random source; the game's when unset.
    engine::Random* RandomSource = nullptr;

    static constexpr int kMaxNestedDepth = 8;

    bool TowerQualified() const;
    void ProcessTowerData();
    void OnBeginTowerCombat(int landing);
    engine::Task<void> OnTowerLandingReached(std::shared_ptr<TowerLanding> landing);
    void OnTowerFailed();
    void OnTowerFled();

    engine::Task<void> OnRequestTribute();
    BigInteger GoldBalance() const;
    std::shared_ptr<TowerDropTable> GetTributeLevelByAmount(const BigInteger& amount) const;

    // One weighted draw turned into one reward, applied where it can be;
    // the result is a copy of the drawn entry carrying its reward, or none.
    engine::Task<std::shared_ptr<TowerDropReward>> PerformTowerDrop(std::shared_ptr<TowerDropTable> table,
                                                                    DropSource source, int depth = 0);
    void ProcessTowerTreasureReward(const std::shared_ptr<TowerTreasureReward>& reward, std::int32_t quantity);
    // Posts a reward message for each threshold the find count reached that
    // is not paid yet; one that cannot be made (a dungeon key the catalogue
    // lacks, a kind without a reward) stays due for a later find.
    engine::Task<void> PayTreasureThresholds(std::shared_ptr<InstancedTowerTreasure> owned);

    // The collect of a rewards list: only the rewards not yet redeemed go to
    // the redemption road; the number sent.
    engine::Task<int> CollectRewards(std::vector<std::shared_ptr<TowerDropReward>> rewards);

protected:
    void Awake() override;
    void StartThresholds(const std::shared_ptr<InstancedTowerTreasure>& owned);
    void OnEnable() override;
    void OnDisable() override;

private:
    const TowerConfig* Config() const;
    std::shared_ptr<CharacterParty> Party() const;
    std::shared_ptr<PlayerCharacter> Active() const;
    engine::Random& Draws() const;
    void SaveStatus();
    void SavePartyRecord();
    void SaveActiveCharacter();
    IDataSource* Gateway() const;
    engine::Task<void> DrawLanding(std::shared_ptr<TowerLanding> landing,
                                   std::shared_ptr<std::vector<std::shared_ptr<TowerDropReward>>> rewards);
    engine::Task<void> DrawTribute(std::shared_ptr<TowerDropTable> table,
                                   std::shared_ptr<std::shared_ptr<TowerDropReward>> result);
    void EndRun(const char* reason);
    void SetMode(CombatMode mode, bool announce);
    engine::Task<std::shared_ptr<RewardHistoryItem>> MakeReward(const TowerDropReward& entry, DropSource source,
                                                                 int depth,
                                                                 std::shared_ptr<TowerDropReward>& nested);
    std::shared_ptr<RewardHistoryItem> MakeGear(const TowerDropReward& entry, const PlayerCharacter& pc);
    std::shared_ptr<RewardHistoryItem> MakeCollectible(bool needed);
    std::shared_ptr<TowerTreasure> PickTreasure(bool needed);
    float MembersBoost(BoostType type) const;

    ListenerTable listeners_;
};

// The tower's unlock measure: each half filled by renown and completed hunts
// against their requirement, 1 when both are full.
float TowerUnlockProgress(const TowerConfig& config, std::int32_t renown, std::int32_t completedHunts);

}  // namespace vr
