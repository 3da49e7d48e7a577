#pragma once

// The character tracker's While-You-Were-Away payment, which the app
// lifecycle calls directly on return: it pays SO_WhileYouWereAwaySeconds and
// then sets it to 0, or does nothing while the characters are not loaded.

#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

namespace vr {

class WhileYouWereAwayCalculator : public engine::Component {
public:
    virtual engine::Task<void> CalculateWhileYouWereAwayRewards(bool updateInventory) = 0;
};

}  // namespace vr
