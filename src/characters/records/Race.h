#pragma once

#include "characters/records/CharacterClass.h"
#include "common/BlankText.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

// A playable race; races are the same race when their KeyId texts are equal.
struct Race {
    std::string KeyId;
    std::string DisplayNameKey;
    std::string DefaultCharNameKey;
    std::vector<BaseLevelingStat> BaseStats;
    std::string InnateSpecialId;
    // Linked by InnateSpecialId.
    std::shared_ptr<SpecialPower> InnateSpecial;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("DisplayNameKey", DisplayNameKey);
        v("DefaultCharNameKey", DefaultCharNameKey);
        v("BaseStats", BaseStats);
        v("InnateSpecialId", InnateSpecialId);
    }

    friend bool operator==(const Race& a, const Race& b) {
        return SameRecordId(&a, &b, a.KeyId, b.KeyId);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const Race& other) const { return this == &other || KeyId == other.KeyId; }
};

}  // namespace vr
