#pragma once

// The character tracker's drop part: the drop roll, the questing authored
// drops and the answers to the six drop requests.
//
// Public interface (the tracker owns one, binds it with its own fields and
// calls these from the listeners it registers):
// - PerformDrop(table, tier, quantity, source, useSlotProbability,
//   excludeFullInventory): rolls the table into typed rewards, appends the
//   drop to the current drops and returns it; applies nothing.
// - ProcessQuestingRewardDrop(qDrop): the reward records of an authored
//   questing drop, once per character and drop; grants its dungeon keys at once.
// - the request handlers: roll, redeem where the source asks for it, answer
//   on the matching result event, then take the drop out of the current drops.
//
// Guarantees:
// - an empty gear pool skips that draw with a warning; an empty enchant pool
//   falls back to every enchant stat;
// - gold and XP amounts saturate instead of wrapping;
// - a failing handler logs the error and answers with an empty drop (an
//   authored request with an empty result), so no requester waits forever;
// - an authored drop in flight for one id is not processed a second time.

#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardDrop.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vr::engine {
class AssetBinder;
class Random;
}  // namespace vr::engine

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
struct BaseStat;
struct CharacterParty;
struct InstancedQuestingRewards;
struct PlayerCharacter;
struct QuestingAuthoredDrop;

class LootDrops {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    GearLootTableLootSlotListVariable* SO_SlottedGear = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    InstancedDungeonVariable* SO_CurrentDungeon = nullptr;
    InstancedEventDungeonVariable* SO_CurrentEventDungeon = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    RewardDropsListVariable* SO_CurrentRewardDrops = nullptr;
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    GameEventRewardDrop* SE_DungeonDropRewarded = nullptr;
    GameEventRewardDrop* SE_EventDungeonDropRewarded = nullptr;
    GameEventRewardDrop* SE_TowerDropRewarded = nullptr;
    GameEventRewardDrop* SE_ChestDropRewarded = nullptr;
    GameEventRewardDrop* SE_PurchasedChestDropRewarded = nullptr;
    GameEventOfInstancedQuestingRewards* SE_InstancedQuestingRewardsResponse = nullptr;

    // Applies a rolled drop to the active character and the party; nothing
    // is applied while it is unset.
    std::function<engine::Task<void>(std::shared_ptr<RewardDrop>, bool updateInventories)> RedeemDrop;
    // The collectibles a drop source may drop besides the unrestricted ones;
    // the catalogue's restrictions when unset.
    std::function<std::vector<std::shared_ptr<Collectible>>(const RewardSource&)>
        GetCollectiblesByDropRestriction;
    // The current hunt's collectibles, each as often as it is still needed;
    // the needed draw falls back to the collectible pool when empty or unset.
    std::function<std::vector<std::shared_ptr<Collectible>>()> NeededCollectibles;
    // The roll's random source; the game's when unset.
    engine::Random* RandomSource = nullptr;

    void Bind(engine::AssetBinder& binder);

    std::shared_ptr<RewardDrop> PerformDrop(const DropTable& dropTable, std::int32_t tier,
                                            std::int32_t quantity, const RewardSource& dropSource,
                                            bool useSlotProbability, bool excludeFullInventory);
    // Each item weighted for the table type, repeated by its rating's copies.
    std::vector<std::shared_ptr<GearLootTableItem>> GetDropGearPool(
        DropTableType tableType, const std::vector<std::shared_ptr<GearLootTableItem>>& items) const;
    // The table type's enchant stats, each repeated by its quantity.
    std::vector<Stat> GetDropEnchantPool(DropTableType tableType) const;
    // The starting enchant of a stat: 10 HP, 5 Dam, else 1.
    static std::shared_ptr<InstancedEnchantItem> DropEnchantByStat(Stat stat, std::int32_t tier);
    // The catalogue's own rule: the collectibles restricted to the source's kind.
    std::vector<std::shared_ptr<Collectible>> CollectiblesRestrictedTo(const RewardSource& source) const;

    engine::Task<std::shared_ptr<InstancedQuestingRewards>> ProcessQuestingRewardDrop(
        std::shared_ptr<QuestingAuthoredDrop> qDrop);

    engine::FireAndForget OnDropRequestReceived(std::shared_ptr<DropRequest> request);
    engine::FireAndForget OnDungeoenDropRequestReceived(std::shared_ptr<DropRequest> request);
    engine::FireAndForget OnEventDungeoenDropRequestReceived(std::shared_ptr<DropRequest> request);
    engine::FireAndForget OnTowerDropRequestReceived(std::shared_ptr<DropRequest> request);
    void OnChestDropRequested(const std::shared_ptr<DropRequest>& request);
    engine::FireAndForget OnAuthoredDropRequestReceived(std::shared_ptr<QuestingAuthoredDrop> qDrop);

private:
    struct Answer {
        GameEventRewardDrop* rewarded = nullptr;
        DropSource chestSource = DropSource::NotSet;
    };

    engine::FireAndForget RollRedeemAndAnswer(std::shared_ptr<DropRequest> request, Answer answer);
    std::shared_ptr<RewardDrop> Roll(const DropRequest& request);
    void Forget(const std::shared_ptr<RewardDrop>& drop) const;
    engine::Random& Draws() const;
    bool AdBoostActive() const;
    // The product of (1 + strength) of the boosts of `type` of every
    // character whose boosts count for the source.
    float SourceBoostFactor(const RewardSource& source, BoostType type) const;
    float GoldAmount(const PlayerCharacter& pc, const CharacterParty* party, std::int32_t tier,
                     const RewardSource& source);
    float XPAmount(const PlayerCharacter& pc, const CharacterParty* party, std::int32_t tier,
                   const RewardSource& source);
    std::shared_ptr<RewardHistoryItem> RollGear(const PlayerCharacter& pc, const DropTable& table,
                                                bool inconceivable);
    std::shared_ptr<RewardHistoryItem> RollEnchant(const PlayerCharacter& pc, const DropTable& table,
                                                   std::int32_t tier);
    std::shared_ptr<RewardHistoryItem> RollCollectible(const RewardSource& source, bool needed = false);
    std::shared_ptr<RewardHistoryItem> AuthoredGear(const PlayerCharacter& pc, const AuthoredDrop& drop,
                                                    const SlotGearIdKey& entry);

    std::set<std::string> authoredInFlight_;
};

// A reward wrapped in a new record of its kind, carrying its source.
std::shared_ptr<RewardHistoryItem> MakeRewardRecord(std::shared_ptr<IReward> reward,
                                                    const RewardSource& source);

// The computed luck stat of a character, or none.
const BaseStat* LuckStatOf(const PlayerCharacter& pc);

// An amount rounded up, saturating at the 32-bit limits.
std::int32_t RoundUpAmount(float amount);

struct InstancedPartyBoost;
enum class BoostType : int;

// The drop factors every roller of gold and XP applies, in this order.
float InclusiveFloat(engine::Random& random, float low, float high);
const InstancedPartyBoost* PartyBoostOf(const CharacterParty* party, BoostType type);
float GoldWithFactors(float g, const CharacterParty* party, bool adBoost, float sourceBoost);
float XPWithFactors(float x, const CharacterParty* party, float sourceBoost);
// The collectibles restricted to the source's kind, each repeated by its weight.
std::vector<std::shared_ptr<Collectible>> CollectiblesRestrictedTo(CollectiblesListVariable* SO_AvailableCollectibles,
                                                                   const RewardSource& source);
// Whether the first ad boost runs at the server-corrected now; never before
// the server's time is known.
bool AdBoostOneActive(const AdLadderStatusVariable* SO_AdLadderStatus,
                      const FirebasePlayerDataVariable* SO_FirebasePlayerData);
// Whether the second ad boost (the party runs' defence bonus) runs at the server-corrected now.
bool AdBoostTwoActive(const AdLadderStatusVariable* SO_AdLadderStatus,
                      const FirebasePlayerDataVariable* SO_FirebasePlayerData);

}  // namespace vr
