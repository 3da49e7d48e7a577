/*
 * Creates the player record on first read and derives server-corrected times, which need both a
 * set offset and an existing record.
 */
#include "data/gateway/FirebasePlayerDataVariable.h"

namespace vr {

const std::shared_ptr<FirebasePlayerData>& FirebasePlayerDataVariable::Value() {
    if (!playerData) {
        playerData = std::make_shared<FirebasePlayerData>();
    }
    return playerData;
}

DateTimeOffset FirebasePlayerDataVariable::RealCurrentTime() const {
    if (!ServerTimeOffsetSet || !playerData) {
        return DateTimeOffset::MinValue();
    }
    return DateTimeOffset::UtcNow().AddSeconds(DeviceTimeServerTimeOffset);
}

std::int64_t FirebasePlayerDataVariable::SecondsSinceFirstLaunch() const {
    if (!ServerTimeOffsetSet || !playerData) {
        return -1;
    }
    // With an offset of 5, a device clock at 1000 and a first launch at 900, this gives 105.
    return RealCurrentTime().ToUnixTimeSeconds() - playerData->FirstLaunch.ToUnixTimeSeconds();
}

}  // namespace vr
