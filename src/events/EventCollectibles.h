#pragma once

// The player's event collectibles: the finds of each event's set, their
// threshold rewards and the completion of a set.
//
// Guarantees:
// - the player's event collectibles are loaded before a find is counted, and
//   a later reload keeps what memory holds (higher count, union of awards).

#include "data/catalogue/records/GameDataHolders.h"
#include "events/records/EventCollectibleReward.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class CurrentDataSource;
class IDataSource;
struct MessageCategorizer;
struct RewardHistoryItem;

class EventCollectibles : public engine::Component {
public:
    std::string TypeName() const override { return "EventCollectibles"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    InstancedEventCollectiblesVariable* SO_InstancedEventCollectibles = nullptr;
    GameEventOfRenownEarningType* SE_EarnRenownRequest = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMessageForRewardList = nullptr;
    GameEvent* SE_NewEventCollectibleReceived = nullptr;
    GameEventOfInstancedEventCollectible* SE_InstancedEventCollectibleUpdated = nullptr;

    engine::Task<void> ProcessCollectibleReward(std::shared_ptr<EventCollectibleReward> reward,
                                                std::int32_t quantity);
    engine::Task<bool> ProcessCollectibleQuantityReward(CollectibleQuantityReward item,
                                                        std::shared_ptr<InstancedEventCollectible> collectible);
    engine::Task<bool> CheckCollectibleSetCompletion(std::string setId);
    engine::Task<std::shared_ptr<RewardHistoryItem>> ProcessCollectibleSetCompleteReward(
        CollectibleSetCompleteReward item);
    // Loads the set files once; later calls merge the files with memory.
    void LoadPlayerEventCollectibles();
    // The id under which a threshold's reward message is posted.
    static std::string ThresholdMessageId(const InstancedEventCollectible& found,
                                          const CollectibleQuantityReward& item);

private:
    IDataSource* Gateway() const;
    engine::Task<std::shared_ptr<RewardHistoryItem>> RewardEntry(int type, std::string idKey,
                                                                 std::int32_t amount);
    bool PostRewardMessage(const std::shared_ptr<MessageCategorizer>& categorizer, const std::string& id,
                           const std::vector<std::shared_ptr<RewardHistoryItem>>& entries) const;

    bool collectiblesLoaded_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
