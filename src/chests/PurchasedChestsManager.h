#pragma once

// Keeps the three chest pools in step while their rolled rewards leave one
// at a time, and writes the royal and gacha pools whenever they change.
//
// Guarantees:
// - a reward collected, or a gear item or enchant removed, leaves the first
//   chest of each pool that holds it; a chest left empty leaves its pool;
// - every such removal is saved at once (the royal and gacha pools through
//   their updated events, the character pool with its character), so a
//   collected reward never comes back after a restart;
// - a reward that sits in no chest changes and raises nothing;
// - the party is saved whenever its auto-open charges or time change hands
//   (bought, added or spent), so a restart never gives back a spent charge.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <functional>
#include <memory>
#include <vector>

namespace vr {

class CurrentDataSource;
struct IReward;
struct InstancedEnchantItem;
struct InstancedItem;
struct PlayerCharacter;
struct PurchasedChest;
struct RewardHistoryItem;

class PurchasedChestsManager : public engine::Component {
public:
    std::string TypeName() const override { return "PurchasedChestsManager"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    PartyChestsVariable* SO_PartyChests = nullptr;
    GachaChestsVariable* SO_GachaChests = nullptr;
    GameEvent* SE_PurchasedChestCountUpdated = nullptr;
    GameEvent* SE_PartyPurchasedChestsUpdated = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_PurchasedAutoChestCountUpdated = nullptr;
    GameEventOfIReward* SE_IRewardCollected = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;

    void OnIRewardCollected(const std::shared_ptr<IReward>& reward);
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);
    void OnPartyChestsUpdated();
    void OnGachaChestsUpdated();
    void OnAutoChestCountUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    using Match = std::function<bool(RewardHistoryItem&)>;
    void RemovalPass(const Match& match);

    ListenerTable listeners_;
};

// Takes the first reward `match` accepts out of the first chest of `pool`
// that holds one; a chest left empty leaves the pool. Tells whether a reward
// and whether a chest went.
struct ChestRemoval {
    bool reward = false;
    bool chest = false;
};
ChestRemoval RemoveChestReward(std::vector<std::shared_ptr<PurchasedChest>>& pool,
                               const std::function<bool(RewardHistoryItem&)>& match);

// Takes `chest` (by identity) out of `pool`; tells whether it was there.
bool RemoveChest(std::vector<std::shared_ptr<PurchasedChest>>& pool, const PurchasedChest* chest);

}  // namespace vr
