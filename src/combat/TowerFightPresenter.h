#pragma once

#include <memory>
#include <string>

namespace vr {

struct InstancedSpecialPower;
struct TowerTile;

// What a tower climb shows, told by the tower policy in the order it happens,
// so the view follows the climb by these calls instead of comparing the run
// with what it drew. A climb without a presenter (the Tower page not on
// screen) runs the same, unseen; the presenter only shows and never changes
// the run. Members are named by their keys. Every call is required: a view
// that leaves one out does not compile.
class ITowerFightPresenter {
public:
    virtual ~ITowerFightPresenter() = default;

    // A climb begins or is resumed: the party display is reset and the floor column shows the floor.
    virtual void OnStartRoutine() = 0;
    // The encounter's enemy and the party as they stand; initialLoad for a resumed fight.
    virtual void OnEncounterShown(bool initialLoad) = 0;
    virtual void OnFirstTile(bool lastOfFloor) = 0;
    // The next tile with its chest and fountain, and the party walking north onto it.
    virtual void OnNextTile(const TowerTile& tile) = 0;
    virtual void OnEncounterBegins() = 0;
    virtual void OnPartyStrikeStarts(const std::string& leaderKey) = 0;
    virtual void OnPartyStrikeLands() = 0;
    virtual void OnEnemyHealthChanged() = 0;
    virtual void OnEnemyStrikeStarts() = 0;
    virtual void OnEnemyStrikeLands(const std::string& defenderKey) = 0;
    virtual void OnMemberDied(const std::string& memberKey, bool wasLeader) = 0;
    virtual void OnLeaderChanged(const std::string& leaderKey) = 0;
    virtual void OnMemberHealthChanged() = 0;
    virtual void OnRageChanged(bool raging) = 0;
    virtual void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) = 0;
    virtual void OnMemberFactorChanged(bool defence) = 0;
    // Plays the climb to the current floor; false when nothing is shown, so there is no end to wait for.
    virtual bool TransitionTowerLevel(float seconds) = 0;
    // Whether the floor column still plays a sequence whose end is to come.
    virtual bool TransitionRunning() const = 0;
    // Two seconds after the party fell: the board and the party are reset.
    virtual void OnFailedModal() = 0;
};

}  // namespace vr
