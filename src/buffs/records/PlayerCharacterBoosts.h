#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct CharacterBoost;

// Levels one character bought of one catalogue boost; `Boost` is bound at load.
struct PlayerCharacterBoost {
    std::string IdKey;
    std::shared_ptr<const CharacterBoost> Boost;
    std::int32_t CurrentLevel = 0;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("CurrentLevel", CurrentLevel);
    }
};

// All boosts of one character, kept in a file of their own ("{KeyId}_bst.json").
struct PlayerCharacterBoosts {
    std::vector<std::shared_ptr<PlayerCharacterBoost>> items;

    std::vector<std::shared_ptr<PlayerCharacterBoost>>& Items() { return items; }

    template <class V>
    void Fields(V& v) {
        v("items", items);
    }
};

}  // namespace vr
