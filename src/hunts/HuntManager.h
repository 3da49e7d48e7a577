#pragma once

// Runs the hunts for the account: measures the party's milestones, offers up
// to three hunts when one is reached, begins the hunt the player picks,
// counts found collectibles with their threshold and set rewards, notices
// when the current hunt is met, draws its prizes and files it on redemption.
//
// Public interface: LoadHuntInfo (once the party and the catalogue are
// loaded), ProcessMilestone, GetCollectiblesByDropRestriction,
// NeededCollectibles, ProcessCollectibleReward; the heard requests begin a
// hunt, measure milestones and redeem the current hunt's prizes.
//
// Guarantees:
// - a threshold or set reward is recorded as paid only when its reward
//   message really was added (or, for a set, when the set had a reward that
//   can be paid); each message id names its own threshold or set;
// - a dungeon key the catalogue does not have is not paid and stays due;
// - a current or completed hunt that left the catalogue is kept but never
//   completes; a prize line whose motivation has no prize is skipped;
//   loading never throws into the start-up chain;
// - a hunt's start and completion are both stamped with the server-corrected
//   clock, the completion never before the start.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "hunts/records/Collectible.h"
#include "hunts/records/CollectibleReward.h"
#include "hunts/records/Hunt.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/InstancedHunt.h"
#include "hunts/records/PartyMilestoneProgress.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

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
class RewardMilestoneManager;
struct CharacterParty;
struct MessageCategorizer;
struct PlayerCharacter;
struct RewardHistoryItem;
struct RewardSource;

using GameEventOfPartyMilestoneProgress = GameEventOfT<std::shared_ptr<PartyMilestoneProgress>>;
using GameEventOfInstancedCollectible = GameEventOfT<std::shared_ptr<InstancedCollectible>>;

class HuntManager : public engine::Component {
public:
    std::string TypeName() const override { return "HuntManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    RewardMilestoneListVariable* SO_RewardMilestones = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    MilestoneListVariable* SO_AvailableMilestones = nullptr;
    CollectiblesListVariable* SO_AvailableCollectibles = nullptr;
    MotivationCollectiblesListVariable* SO_MotivationCollectibles = nullptr;
    CollectibleSetListVariable* SO_CollectibleSets = nullptr;
    HuntListVariable* SO_Hunts = nullptr;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    HuntListVariable* SO_HuntChoiceOptions = nullptr;
    GameEvent* SE_HuntOptionsUpdated = nullptr;
    GameEvent* SE_RequestAddMessageForHuntAvailable = nullptr;
    GameEvent* SE_HuntCoreDataLoaded = nullptr;
    GameEventOfT<std::string>* SE_RequestBeginHunt = nullptr;
    GameEventOfPartyMilestoneProgress* SE_RequestProcessMilestone = nullptr;
    GameEvent* SE_CurrentQuestBranchProgressUpdated = nullptr;
    GameEvent* SE_InstancedDungeonsUpdated = nullptr;
    GameEvent* SE_GearFactorUpdated = nullptr;
    GameEventOfInstancedHunt* SE_RequestAddMessageForHuntCompleted = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMessageForRewardList = nullptr;
    GameEvent* SE_RedeemHuntRewards = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEvent* SE_NewCollectibleReceived = nullptr;
    GameEventOfInstancedCollectible* SE_InstancedCollectibleUpdated = nullptr;

    // Grants one reward milestone; none leaves them ungranted.
    RewardMilestoneManager* RewardMilestonesManager = nullptr;
    // The prize draws and the hunt picks; the game's when unset.
    engine::Random* RandomSource = nullptr;

    void LoadHuntInfo(GameEventFloat* loadingBar);
    engine::Task<void> ProcessMilestone(std::shared_ptr<PartyMilestoneProgress> milestoneProgress);

    // The collectibles bound to the drop's source, each repeated by its weight.
    std::vector<std::shared_ptr<Collectible>> GetCollectiblesByDropRestriction(const RewardSource& sourceInfo) const;
    // Each collectible of the current hunt repeated by how many it still needs.
    std::vector<std::shared_ptr<Collectible>> NeededCollectibles() const;

    engine::Task<void> ProcessCollectibleReward(std::shared_ptr<CollectibleReward> reward, std::int32_t quantity);
    engine::Task<bool> ProcessCollectibleQuantityReward(CollectibleQuantityReward item,
                                                        std::shared_ptr<InstancedCollectible> collectible);
    engine::Task<bool> CheckCollectibleSetCompletion(std::string setId);
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessCollectibleSetCompleteReward(
        CollectibleSetCompleteReward item);

    void CheckPartyMilestoneProgress();
    void GenerateHuntChoicesForParty(const std::shared_ptr<PartyMilestoneProgress>& milestoneProgress);
    void OnRequestBeginHunt(const std::string& huntId);
    void LoadCurrentHunt();
    void CheckHuntCompletion();
    engine::Task<void> OnRedeemHuntRewardsAsync();

    // The id under which a threshold's reward message is posted.
    static std::string ThresholdMessageId(const InstancedCollectible& counter, const CollectibleQuantityReward& item);
    // Unix seconds of the server-corrected clock; the device's until the
    // server's offset is known.
    std::int64_t NowSeconds() const;
    std::int32_t MaxHunts() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<CharacterParty> Party() const;
    engine::Random& Draws() const;
    std::shared_ptr<Hunt> HuntById(const std::string& id) const;
    std::shared_ptr<Collectible> CollectibleById(const std::string& id) const;
    engine::Task<std::shared_ptr<RewardHistoryItem>> RewardEntry(CollectibleRewardType type, std::string idKey,
                                                                 std::int32_t amount);
    // Posts a reward message and answers whether the history now holds it.
    bool PostRewardMessage(const std::shared_ptr<MessageCategorizer>& categorizer, const std::string& id,
                           const std::vector<std::shared_ptr<RewardHistoryItem>>& entries);
    engine::FireAndForget ProcessMilestonesOf(MilestoneCategory category);
    engine::FireAndForget StartRedemption();
    void RemoveHuntAvailableNotice();
    void Raise(GameEvent* event) const;

    ListenerTable listeners_;
};

// The completed hunts of a party: what the tower's qualification counts.
std::int32_t CompletedHuntCount(const CharacterParty* party);

}  // namespace vr
