#pragma once

#include "common/BlankText.h"
#include "gear/records/InstancedItem.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct SpecialPower;

// One base stat a class or race gives at level 1, and its growth per level.
struct BaseLevelingStat {
    vr::Stat Stat = vr::Stat::NotSet;
    std::int64_t amount = 0;
    float LevelIncrement = 0.0f;
    std::int32_t BuffPerLevel = 0;

    BaseLevelingStat() = default;
    BaseLevelingStat(vr::Stat stat, std::int64_t baseAmount, std::int32_t buffPerLevel)
        : Stat(stat), amount(baseAmount), BuffPerLevel(buffPerLevel) {}

    vr::Stat GetStat() const { return Stat; }
    std::int64_t BaseAmount() const { return amount; }
    // The value at a level, as a float: amount plus the growth, which for HP
    // is L(L+1)/2 - 1 and for any other stat BuffPerLevel x (L - 1), both in
    // wrapping 32-bit arithmetic.
    float GetLevelAmount(std::int32_t levelNumber) const;
    // The value at nextLevel minus that at levelNumber, rounded half to even;
    // the largest 64-bit value when it does not fit.
    std::int64_t GetBuffNextLevel(std::int32_t levelNumber, std::int32_t nextLevel) const;

    template <class V>
    void Fields(V& v) {
        v("Stat", Stat);
        v("amount", amount);
        v("LevelIncrement", LevelIncrement);
        v("BuffPerLevel", BuffPerLevel);
    }
};

// A piece of starting gear of a class.
struct ClassDefaultGear {
    LootSlot Slot = LootSlot::NotSet;
    std::string GearId;
    vr::Rarity Rarity = vr::Rarity::Common;
    std::int32_t Level = 1;

    template <class V>
    void Fields(V& v) {
        v("Slot", Slot);
        v("GearId", GearId);
        v("Rarity", Rarity);
        v("Level", Level);
    }
};

// What a character reads of its class, whether a member's class or a hero's.
struct ICharacterClass {
    virtual ~ICharacterClass() = default;
    virtual const std::string& CCKeyId() const = 0;
    virtual const std::string& CCInnateSpecialId() const = 0;
    virtual std::shared_ptr<SpecialPower> CCInnateSpecial() const = 0;
    virtual const std::vector<std::shared_ptr<AbilityMove>>& CCMoves() const = 0;
    // The data key of the class's display name (a term once made one).
    virtual const std::string& CCDisplayNameKey() const = 0;
    virtual const std::vector<BaseLevelingStat>& CCBaseStats() const = 0;
    // Resource cap bonuses: a hero class's own, 0 for a character class.
    virtual std::int32_t CCStaminaCapBuff() const = 0;
    virtual std::int32_t CCManaCapBuff() const = 0;
};

// The class interface read from the fields both kinds of class have.
template <class Self>
struct CharacterClassFields : ICharacterClass {
    const std::string& CCKeyId() const override { return self().KeyId; }
    const std::string& CCInnateSpecialId() const override { return self().InnateSpecialId; }
    std::shared_ptr<SpecialPower> CCInnateSpecial() const override { return self().InnateSpecial; }
    const std::vector<std::shared_ptr<AbilityMove>>& CCMoves() const override { return self().Moves; }
    const std::string& CCDisplayNameKey() const override { return self().DisplayNameKey; }
    const std::vector<BaseLevelingStat>& CCBaseStats() const override { return self().BaseStats; }
    std::int32_t CCStaminaCapBuff() const override {
        if constexpr (requires { self().StaminaCapBuff; }) {
            return self().StaminaCapBuff;
        } else {
            return 0;
        }
    }
    std::int32_t CCManaCapBuff() const override {
        if constexpr (requires { self().ManaCapBuff; }) {
            return self().ManaCapBuff;
        } else {
            return 0;
        }
    }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
};

// A playable class; classes are the same class when their KeyId texts are equal.
struct CharacterClass : CharacterClassFields<CharacterClass> {
    std::string KeyId;
    float StaminaSpeedMod = 0.0f;
    float ManaSpeedMod = 0.0f;
    std::string DisplayNameKey;
    std::string DefaultCharNameKey;
    std::vector<BaseLevelingStat> BaseStats;
    std::vector<std::shared_ptr<AbilityMove>> Moves;
    std::vector<vr::ClassDefaultGear> ClassDefaultGear;
    std::string InnateSpecialId;
    // Linked by InnateSpecialId.
    std::shared_ptr<SpecialPower> InnateSpecial;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("StaminaSpeedMod", StaminaSpeedMod);
        v("ManaSpeedMod", ManaSpeedMod);
        v("DisplayNameKey", DisplayNameKey);
        v("DefaultCharNameKey", DefaultCharNameKey);
        v("BaseStats", BaseStats);
        v("Moves", Moves);
        v("ClassDefaultGear", ClassDefaultGear);
        v("InnateSpecialId", InnateSpecialId);
    }

    friend bool operator==(const CharacterClass& a, const CharacterClass& b) {
        return SameRecordId(&a, &b, a.KeyId, b.KeyId);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const CharacterClass& other) const { return this == &other || KeyId == other.KeyId; }
};

// A hero class: a class whose heroes also raise the resource caps.
struct HeroClass : CharacterClassFields<HeroClass> {
    std::string KeyId;
    float StaminaSpeedMod = 0.0f;
    float ManaSpeedMod = 0.0f;
    std::int32_t StaminaCapBuff = 0;
    std::int32_t ManaCapBuff = 0;
    std::string DisplayNameKey;
    std::string DefaultCharNameKey;
    std::vector<BaseLevelingStat> BaseStats;
    std::vector<std::shared_ptr<AbilityMove>> Moves;
    std::vector<vr::ClassDefaultGear> ClassDefaultGear;
    std::string InnateSpecialId;
    // Linked by InnateSpecialId.
    std::shared_ptr<SpecialPower> InnateSpecial;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("StaminaSpeedMod", StaminaSpeedMod);
        v("ManaSpeedMod", ManaSpeedMod);
        v("StaminaCapBuff", StaminaCapBuff);
        v("ManaCapBuff", ManaCapBuff);
        v("DisplayNameKey", DisplayNameKey);
        v("DefaultCharNameKey", DefaultCharNameKey);
        v("BaseStats", BaseStats);
        v("Moves", Moves);
        v("ClassDefaultGear", ClassDefaultGear);
        v("InnateSpecialId", InnateSpecialId);
    }

    friend bool operator==(const HeroClass& a, const HeroClass& b) {
        return SameRecordId(&a, &b, a.KeyId, b.KeyId);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const HeroClass& other) const { return this == &other || KeyId == other.KeyId; }
};

}  // namespace vr
