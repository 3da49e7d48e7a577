#pragma once

#include "common/DateTimeOffset.h"
#include "data/gateway/FirebasePlayerData.h"
#include "platform/engine/Asset.h"

#include <cstdint>
#include <memory>

namespace vr {

// The shared holder of the player's cloud record and of the offset between
// the device clock and the server clock. Value never yields none: reading it
// first makes an empty record. RealCurrentTime is the server-corrected now,
// or DateTimeOffset::MinValue() until a server time has arrived in this run.
class FirebasePlayerDataVariable : public engine::Asset {
public:
    // Seconds: the server's clock minus the device's at the last answer.
    std::int64_t DeviceTimeServerTimeOffset = 0;
    bool ServerTimeOffsetSet = false;

    const std::shared_ptr<FirebasePlayerData>& Value();
    void SetValue(std::shared_ptr<FirebasePlayerData> value) { playerData = std::move(value); }
    bool HasValue() const { return playerData != nullptr; }

    DateTimeOffset RealCurrentTime() const;
    // -1 while no server time is known.
    std::int64_t SecondsSinceFirstLaunch() const;

private:
    std::shared_ptr<FirebasePlayerData> playerData;
};

}  // namespace vr
