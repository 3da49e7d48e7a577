#pragma once

// The player's event keys: the keys earned over time in the current event,
// the key balance writes and the bought key and chest boosts.
//
// Guarantees:
// - one key balance write is in flight at a time, in the order asked, so two
//   quick changes never overwrite each other in the cloud;
// - a free-key interval of 0 or below pays nothing; two key awards never pay
//   the same interval twice;
// - boosts are refused unless the player participates in the current event.

#include "data/catalogue/records/GameDataHolders.h"
#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;
class IDataSource;

class EventKeys : public engine::Component {
public:
    std::string TypeName() const override { return "EventKeys"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    // After every key balance write, so the balance shown follows it.
    GameEvent* SE_FirebasePlayerDataUpdated = nullptr;
    // When a free-key request has ended, whether it paid or not.
    GameEvent* SE_EventKeyRequestEnded = nullptr;
    // Heard.
    GameEvent* SE_RequestRewardEventKeys = nullptr;

    // The keys paid now (0 when none are due).
    engine::Task<std::int32_t> AwardPendingKeys();
    // Writes the local key balance (and the award time when asked), one
    // write at a time.
    engine::Task<bool> WriteKeyBalance(std::int64_t lastKeyAwardedTime, bool updateLastAwarded);
    // Raises the record's boosts and stores them; refused (false) unless
    // the player participates in the current event.
    bool AddEventBoosts(float keyBoost, float chestBoost);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    IDataSource* Gateway() const;
    std::shared_ptr<DungeonEvent> CurrentEvent() const;

    ListenerTable listeners_;
    bool awardInFlight_ = false;
    bool keyWriteInFlight_ = false;
    std::deque<engine::TaskCompletionSource<void>> keyWriteQueue_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
