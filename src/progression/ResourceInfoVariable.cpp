/*
 * Gives access to one resource of a character, its effective cap, and the points one tap
 * allocates. SetFrom picks the record by ResourceType; ComputedMax then reads that record and adds
 * buffs fetched afresh from the bound party, character and calculator, so a changed buff shows on
 * the next call. AmountFor is independent of both and uses only the stored choice and the balance.
 */
#include "progression/ResourceInfoVariable.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"

#include <cmath>

namespace vr {

void ResourceInfoVariable::SetFrom(const std::shared_ptr<PlayerCharacter>& character) {
    if (!character) {
        Value.reset();
        return;
    }
    ResourceInfo& record =
        ResourceType == vr::ResourceType::Stamina ? character->StaminaInfo : character->ManaInfo;
    // The aliasing constructor points at a member while counting as an owner of the whole
    // character. A plain shared_ptr to the member would try to delete part of an object.
    Value = std::shared_ptr<ResourceInfo>(character, &record);
}

std::int32_t ResourceInfoVariable::ComputedMax() const {
    if (!Value || !SO_CharacterParty || !SO_CharacterParty->Value) {
        return 0;
    }
    const CharacterParty& party = *SO_CharacterParty->Value;
    const PlayerCharacter* active = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value
                                        ? SO_ActivePlayerCharacter->Value.get()
                                        : nullptr;
    // The class comes from the active character, not from the owner of Value, so SetFrom has to
    // follow a change of character or the cap mixes two of them.
    const ICharacterClass* charClass = active ? active->CharClass.get() : nullptr;
    const bool stamina = ResourceType == vr::ResourceType::Stamina;
    std::int32_t cap = WrapAdd32(Value->max, stamina ? party.StaminaCapBuff : party.ManaCapBuff);
    if (charClass) {
        cap = WrapAdd32(cap, stamina ? charClass->CCStaminaCapBuff() : charClass->CCManaCapBuff());
    }
    if (SO_SpecialsCalculator) {
        std::int32_t bonus = 0;
        const bool applies = stamina ? SO_SpecialsCalculator->CalculateVigor(bonus)
                                     : SO_SpecialsCalculator->CalculateWisdom(bonus);
        // The returned flag decides, whatever was written to bonus. A max of 100 with buffs of 20
        // and 10 and a bonus of 5 gives 135.
        if (applies) {
            cap = WrapAdd32(cap, bonus);
        }
    }
    return cap;
}

std::int32_t SelectedResourceEnum::AmountFor(std::int32_t balance) const {
    switch (CurrentAllocationType) {
        case ResourceAllocationType::Percent:
            switch (CurrentSelection) {
                case ResourceAmountType::One:
                    return 1;
                case ResourceAmountType::TenPercent:
                    // Flooring can give 0: 10 % of a balance of 9 is 0.9.
                    return FloorToInt32(static_cast<double>(0.1f * static_cast<float>(balance)));
                case ResourceAmountType::FiftyPercent:
                    return FloorToInt32(static_cast<double>(0.5f * static_cast<float>(balance)));
                default:
                    return balance;
            }
        case ResourceAllocationType::Numerical:
            switch (CurrentNumericalSelection) {
                case NumericalResourceAmountType::One:
                    // The fixed amounts ignore the balance: Ten with a balance of 4 still returns
                    // 10.
                    return 1;
                case NumericalResourceAmountType::Ten:
                    return 10;
                case NumericalResourceAmountType::Fifty:
                    return 50;
                case NumericalResourceAmountType::Hundred:
                    return 100;
                default:
                    return balance;
            }
    }
    return 0;
}

}  // namespace vr
