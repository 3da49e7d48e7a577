#pragma once

#include "buffs/records/ActivatedUpgrade.h"
#include "buffs/records/Upgrade.h"

#include <memory>

namespace vr {

// A catalogue upgrade paired with its bought stacks; run-time only, rebuilt
// from the character (or the party) when the character is loaded.
struct InstancedUpgrade {
    std::shared_ptr<const Upgrade> Item;
    // Absent while nothing of it was bought.
    std::shared_ptr<ActivatedUpgrade> Activated;
};

}  // namespace vr
