#pragma once

#include "combat/records/MemberFactors.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct PlayerCharacter;

// One character's place in a dungeon or event-dungeon run. `Character` and
// the display texts are bound at run time and never saved.
struct DungeonPartyMember : MemberFactors {
    std::shared_ptr<PlayerCharacter> Character;
    std::string IdKey;
    std::string DisplayName;
    std::string AssetBundleName;
    std::string AvatarFilename;
    std::string CharacterClassId;
    std::string RaceId;
    bool GenderFemale = false;
    bool isActive = false;
    bool isLeader = false;
    std::int32_t CurrentLevel = 0;
    std::vector<BaseStat> stats;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("CharacterClassId", CharacterClassId);
        v("RaceId", RaceId);
        v("GenderFemale", GenderFemale);
        v("isActive", isActive);
        v("isLeader", isLeader);
        v("CurrentLevel", CurrentLevel);
        v("stats", stats);
        FactorFields(v);
    }
};

}  // namespace vr
