#pragma once

// The fields both kinds of class have and the tracker reads beyond the
// class interface: speed modifiers, default name part and starting gear.

#include "characters/records/CharacterClass.h"

#include <string>
#include <vector>

namespace vr {

struct ClassView {
    float StaminaSpeedMod = 0.0f;
    float ManaSpeedMod = 0.0f;
    const std::string* DefaultCharNameKey = nullptr;
    const std::vector<ClassDefaultGear>* DefaultGear = nullptr;

    static ClassView Of(const ICharacterClass* charClass) {
        ClassView view;
        if (const auto* member = dynamic_cast<const CharacterClass*>(charClass)) {
            view = {member->StaminaSpeedMod, member->ManaSpeedMod, &member->DefaultCharNameKey,
                    &member->ClassDefaultGear};
        } else if (const auto* hero = dynamic_cast<const HeroClass*>(charClass)) {
            view = {hero->StaminaSpeedMod, hero->ManaSpeedMod, &hero->DefaultCharNameKey,
                    &hero->ClassDefaultGear};
        }
        return view;
    }
};

}  // namespace vr
