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
// keys. The policy tells its presenter when it goes.
class IDungeonFightPresenter {
public:
    virtual ~IDungeonFightPresenter() = default;

    virtual void OnStartRoutine() {}
    virtual void OnEncounterShown(bool initialLoad) { (void)initialLoad; }
    virtual void OnFirstTile() {}
    virtual void OnNextTile(bool walking, const NextTileChest& chest) { (void)walking, (void)chest; }
    virtual void OnEncounterBegins() {}
    virtual void OnPartyStrikeStarts(const std::string& leaderKey) { (void)leaderKey; }
    virtual void OnPartyStrikeLands() {}
    virtual void OnEnemyHealthChanged() {}
    virtual void OnEnemyStrikeStarts() {}
    virtual void OnEnemyStrikeLands(const std::string& defenderKey) { (void)defenderKey; }
    virtual void OnMemberDied(const std::string& memberKey, bool wasLeader) { (void)memberKey, (void)wasLeader; }
    virtual void OnLeaderChanged(const std::string& leaderKey) { (void)leaderKey; }
    virtual void OnMemberHealthChanged() {}
    virtual void OnRageChanged(bool raging) { (void)raging; }
    virtual void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) { (void)power; }
    virtual void OnEnemyFactorChanged(bool defence) { (void)defence; }
    virtual void OnMemberFactorChanged(bool defence) { (void)defence; }
    // A boss party move acted: its name shows for a moment.
    virtual void OnPartyMoveShown(const std::string& termKey) { (void)termKey; }
    virtual void OnRunCompleted() {}
    virtual void OnRunFailed() {}
    // The fight's policy is being destroyed: forget it and its engine.
    virtual void OnFightGone() {}
};

}  // namespace vr
