#pragma once

// What has been sold in this run, so that a sale asked for again (a second
// tap, a second raiser, a stale tile) is never paid twice. Keyed by the
// UniqueId; a thing without one is given a fresh id on its first sale.

#include "common/BlankText.h"
#include "platform/engine/Random.h"

#include <string>
#include <unordered_set>

namespace vr {

class SoldOnce {
public:
    // True the first time this thing is sold; false ever after.
    template <class Thing>
    bool FirstSale(Thing& thing) {
        if (IsBlankText(thing.UniqueId)) {
            thing.UniqueId = engine::Random::Game().NewGuid();
        }
        return sold_.insert(thing.UniqueId).second;
    }

private:
    std::unordered_set<std::string> sold_;
};

}  // namespace vr
