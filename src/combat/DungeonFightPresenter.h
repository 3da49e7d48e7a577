#pragma once

#include <memory>
#include <string>

namespace vr {

struct DropTable;
struct InstancedSpecialPower;

// The chest the next board tile carries: none, the minion chest or the
// elite chest, with its chest animation.
struct NextTileChest {
    std::shared_ptr<const DropTable> dropTable;
    std::string animController;
};

// What a dungeon or event-dungeon fight shows, told by its policy in the
// order it happens. A fight without a presenter runs the same, unseen; the
// presenter only shows and never changes a draw. Members are named by their
// keys. The policy tells its presenter when it goes. Every display is
// required, so a presenter that forgets one does not compile.
class IDungeonFightPresenter {
public:
    virtual ~IDungeonFightPresenter() = default;

    virtual void OnStartRoutine() = 0;
    virtual void OnEncounterShown(bool initialLoad) = 0;
    virtual void OnFirstTile() = 0;
    virtual void OnNextTile(bool walking, const NextTileChest& chest) = 0;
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
    virtual void OnEnemyFactorChanged(bool defence) = 0;
    virtual void OnMemberFactorChanged(bool defence) = 0;
    // A boss party move acted: its name shows for a moment.
    virtual void OnPartyMoveShown(const std::string& termKey) = 0;
    virtual void OnRunCompleted() = 0;
    virtual void OnRunFailed() = 0;
    // The fight's policy is being destroyed: forget it and its engine.
    virtual void OnFightGone() = 0;
};

}  // namespace vr
