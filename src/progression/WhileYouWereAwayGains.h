#pragma once

// The character tracker's While-You-Were-Away part: what the active
// character earned while the app was away (idle gold of the other party
// members, mana and stamina, move levels) and, after a long absence, a
// slowed award with a random drop and the away modal.
//
// Public interface (the tracker owns one, binds it with its own fields, sets
// its hooks and calls it on return and at the end of the load chain):
// - CalculateWhileYouWereAwayRewards(updateInventory): pays SO_WhileYouWereAwaySeconds,
//   capped, then sets it to 0; leaves it as it is while nothing is loaded or
//   when the drop could not be fetched.
// - CalculateGoldWileAway, CalculateResourceWhileAway, CalculateMoveLevelsWhileAway:
//   the parts of an award for the capped seconds.
// - AwardWyWaProduct(product): credits gold, stamina, mana and move levels.
// - CheckConfig(config): the problems of a configuration, logged.
// - OnPartyMemberEarnGold(amount): idle gold of the other members while
//   playing, to the active character at once; the history metric and the
//   gold events hear the reports of one frame together.
// - PassOnPartyGold(): announces the idle gold not announced yet; the tracker
//   calls it once a frame, after every member's report of the frame.
//
// Guarantees: a non-positive or non-finite time per resource point gains
// nothing; a factor of 0 or less pays no gold; a resource never passes its
// computed cap; the drop is redeemed before anything else is credited.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Task.h"

#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

class QMBigInteger;
class VersionConfigVariable;
class ResourceInfoVariable;
struct DropTable;
struct InstancedMove;
struct PlayerCharacter;
struct RewardDrop;
struct WYWAProduct;
struct WywaConfig;

class WhileYouWereAwayGains {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;
    using MoveLevelMap = std::vector<std::pair<std::shared_ptr<InstancedMove>, std::int64_t>>;

    static constexpr const char* kDropTableId = "WywaLeague1";
    static constexpr const char* kDropTableCategory = "LeagueTables";

    IntVariable* SO_WhileYouWereAwaySeconds = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Mana = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Stanima = nullptr;
    FloatVariable* ManaAchieveTime = nullptr;
    FloatVariable* StaminaAchieveTime = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_GoldBalanceUpdated = nullptr;
    GameEvent* SE_GoldEarnedUpdated = nullptr;

    // Seconds per resource point by the frame loop's rule, for when the loop
    // has not kept one yet (no frame has run with the character loaded).
    std::function<float(ResourceType)> SecondsPerResourcePoint;
    // The gateway's drop-table lookup by id and category.
    std::function<engine::Task<std::shared_ptr<DropTable>>(std::string, std::string)>
        GetCategoryDropTableById;
    // Rolls a table for a tier and quantity as an away drop; none when unset.
    std::function<std::shared_ptr<RewardDrop>(const std::shared_ptr<DropTable>&, std::int32_t tier,
                                              std::int32_t quantity)>
        PerformDrop;
    std::function<engine::Task<void>(std::shared_ptr<RewardDrop>, bool updateInventory)> RedeemDrop;
    // The product credit (the currency exchange's); nothing is credited without it.
    std::function<void(const std::shared_ptr<WYWAProduct>&)> OnAddProductToCharacter;
    // Shows the away modal with the award and the uncapped seconds.
    std::function<void(std::shared_ptr<WYWAProduct>, std::int32_t secondsAway)> DelayWYWAModal;

    void Bind(engine::AssetBinder& binder);

    engine::Task<void> CalculateWhileYouWereAwayRewards(bool updateInventory);

    // For the seconds held in SO_WhileYouWereAwaySeconds.
    std::shared_ptr<QMBigInteger> CalculateGoldWileAway(float speedFactor) const;
    std::int32_t CalculateResourceWhileAway(const ResourceInfoVariable* resourceVar,
                                            const FloatVariable* achieve1Time, float slowFactor) const;
    std::shared_ptr<MoveLevelMap> CalculateMoveLevelsWhileAway(float speedFactor) const;
    void AwardWyWaProduct(const std::shared_ptr<WYWAProduct>& product);
    void OnPartyMemberEarnGold(int amount);
    void PassOnPartyGold();

    static bool HoldsNothing(const WYWAProduct& product);
    static std::vector<std::string> CheckConfig(const WywaConfig& config);

private:
    std::int32_t Seconds() const;
    float AchieveTime(const FloatVariable* kept, ResourceType type) const;
    engine::Task<std::shared_ptr<RewardDrop>> RollDrop(std::int32_t tier, bool updateInventory);

    // Idle gold credited but not announced yet. Ten members report several
    // times a frame, and each announcement refreshes the history rows, the
    // achievements and every gold text; one a frame shows the same.
    int unannouncedGold_ = 0;
};

}  // namespace vr
