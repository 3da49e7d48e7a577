#pragma once

// The end-of-event claim of the previous event: what it pays the player,
// paid once and recorded under the player's event record.
//
// Guarantees:
// - the claim pays only after its cloud write succeeded, once, and a second
//   claim while one is in flight is refused.

#include "data/catalogue/records/GameDataHolders.h"
#include "events/EventClaim.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <memory>
#include <string>

namespace vr {

class CurrentDataSource;
class IDataSource;

enum class ClaimResult { Paid, NotOffered, AlreadyCollected, Busy, Failed };

class EventClaimCollection : public engine::Component {
public:
    std::string TypeName() const override { return "EventClaimCollection"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEvent* SE_EventRewardsCollected = nullptr;

    bool ClaimOffered();
    ClaimRewards ClaimableRewards();
    bool ClaimInFlight() const { return claimInFlight_; }
    engine::Task<ClaimResult> CollectEventRewards();

private:
    IDataSource* Gateway() const;
    std::shared_ptr<DungeonEvent> PreviousEvent() const;
    // The claim's payment in memory and its saves, inside the claim's group.
    void PayClaim(const ClaimRewards& rewards, const PlayerEvent& record, const DungeonEvent& previous);
    void SaveClaimed();

    bool claimInFlight_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
