#pragma once

#include <cstdint>

namespace vr {

// Idle gold and party size (section "PartyConfig").
struct PartyConfig {
    float BaseSecsPerKill = 0.0f;
    std::int32_t BaseGoldPerKill = 0;
    std::int32_t BaseMaxCharacters = 0;

    template <class V>
    void Fields(V& v) {
        v("BaseSecsPerKill", BaseSecsPerKill);
        v("BaseGoldPerKill", BaseGoldPerKill);
        v("BaseMaxCharacters", BaseMaxCharacters);
    }
};

}  // namespace vr
