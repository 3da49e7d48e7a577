#pragma once

#include "app/records/VaultreachPlayerSettings.h"
#include "platform/engine/Asset.h"

namespace vr {

// A developer time-scale choice: which setting it is and the engine time
// scale it stands for.
class DebugTimescale : public engine::Asset {
public:
    DebugTimescales TimescaleSetting = DebugTimescales::Normal;
    float TimescaleAmount = 1.0f;
};

}  // namespace vr
