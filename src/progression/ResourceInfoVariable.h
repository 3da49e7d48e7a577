#pragma once

// Mana and stamina as the screens and the tracker reach them: the active
// character's record of one resource with its computed cap, the in-memory
// allocation choice, and the allocation amount one tap on a move gives.

#include "app/records/VaultreachPlayerSettings.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "progression/records/ResourceInfo.h"

#include <cstdint>
#include <memory>

namespace vr {

struct PlayerCharacter;

// The special powers that raise a resource cap, answered by the forge's
// calculator: true and the bonus when the power applies.
class IResourceCapSpecials {
public:
    virtual ~IResourceCapSpecials() = default;
    virtual bool CalculateVigor(std::int32_t& bonus) const = 0;
    virtual bool CalculateWisdom(std::int32_t& bonus) const = 0;
};

// The active character's record of one resource (set whenever a character is
// loaded into the game and after a level-up), and its cap with every buff.
class ResourceInfoVariable : public engine::Asset {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    // Not saved; none until a character is loaded. It shares ownership of
    // its character, so the record outlives a character that is replaced.
    std::shared_ptr<ResourceInfo> Value;
    vr::ResourceType ResourceType = vr::ResourceType::Mana;
    const IResourceCapSpecials* SO_SpecialsCalculator = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;

    // Points Value at that character's record of this resource (none: none).
    void SetFrom(const std::shared_ptr<PlayerCharacter>& character);

    // max + the party's cap buff + the active character's class cap buff +
    // the special power's bonus, in wrapping 32-bit arithmetic; 0 without a
    // record or a party.
    std::int32_t ComputedMax() const;
};

// The allocation choice the move rows read, copied from the player settings
// when the game data has loaded.
class SelectedResourceEnum : public engine::Asset {
public:
    ResourceAllocationType CurrentAllocationType = ResourceAllocationType::Numerical;
    ResourceAmountType CurrentSelection = ResourceAmountType::One;
    NumericalResourceAmountType CurrentNumericalSelection = NumericalResourceAmountType::One;

    // The three choices of the player settings.
    void CopyFrom(const VaultreachPlayerSettings& settings) {
        CurrentAllocationType = settings.ResourceAllocationType;
        CurrentSelection = settings.ResourceAllocationAmount;
        CurrentNumericalSelection = settings.NumericalResourceAllocAmount;
    }

    // The points one tap allocates from that balance: 1, 10, 50, 100, 10 %
    // or 50 % (floored), or the whole balance; 0 for an unknown type.
    std::int32_t AmountFor(std::int32_t balance) const;
};

}  // namespace vr
