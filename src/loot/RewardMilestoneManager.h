#pragma once

// Decides whether a reward milestone of the party is met and grants its
// dungeon key as a reward message, which the player collects from the
// message. Progress is never stored: every check recounts the party.
//
// Guarantees: no key is offered while the party already has its dungeon or
// while a message still offers it; a key the catalogue does not know posts
// nothing.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include "hunts/records/MotivationCollectible.h"

#include <functional>
#include <optional>
#include <memory>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
struct InstancedHunt;

class RewardMilestoneManager : public engine::Component {
public:
    std::string TypeName() const override { return "RewardMilestoneManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMessageForRewardList = nullptr;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    RewardMilestoneListVariable* SO_RewardMilestones = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    // The motivation of a completed hunt's definition; none leaves the
    // motivation milestones unmet.
    std::function<std::optional<Motivation>(const InstancedHunt&)> HuntMotivation;

    // True when it posted a reward message.
    engine::Task<bool> RewardMilestoneReward(std::shared_ptr<RewardMilestone> milestone);
    engine::Task<void> CheckAllRewardMilestones();
    bool IsMet(const RewardMilestone& milestone) const;

private:
    bool PartyHasDungeon(const std::string& dungeonId) const;
    bool KeyAlreadyOffered(const std::string& dungeonId) const;
};

}  // namespace vr
