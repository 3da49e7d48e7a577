#pragma once

#include "combat/records/MemberFactors.h"
#include "common/BigDecimal.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct PlayerCharacter;

// A view of one party member as the fight engine sees it, over the record a
// mode keeps (a dungeon or tower member, or questing's lone character). The
// view never owns the record; its pointers live as long as the run.
struct CombatMember {
    MemberFactors* factors = nullptr;
    std::vector<BaseStat>* stats = nullptr;
    bool* isLeader = nullptr;
    bool isActive = false;
    std::shared_ptr<PlayerCharacter> character;
    std::string idKey;
    std::string raceId;
    std::string classId;
    bool genderFemale = false;
    std::int32_t level = 0;

    BaseStat* Stat(vr::Stat kind) const;
    BaseStat* HpStat() const { return Stat(vr::Stat::HP); }
    // A member without an HP stat is not alive, nor one without a record.
    bool IsAlive() const;
    bool IsLeader() const { return isLeader && *isLeader; }
    // The live character's factor plus what the run has added to it.
    BigDecimal CalculatedAF() const;
    BigDecimal CalculatedDF() const;
};

}  // namespace vr
