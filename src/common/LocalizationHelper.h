#pragma once

// Supplies the localisation package's global text parameters about the
// active character: "CurrentLevel", "CurrentRace", "CurrentClass" and
// "ActiveCharacterName". Values are read afresh at each lookup; with no
// active character all four are empty, and any other name is not ours.
// While enabled the component is in the package's provider list exactly once.

#include "platform/engine/Component.h"
#include "platform/localisation/IParameterProvider.h"
#include "platform/localisation/Localization.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vr {

// What the texts need of the active character: its level, the data keys of
// its race's and class's display names, and its name.
struct ActiveCharacterTexts {
    std::int32_t CurrentLevel = 0;
    std::string RaceDisplayNameKey;
    std::string ClassDisplayNameKey;
    std::string DisplayName;
};

class LocalizationHelper : public engine::Component, public localisation::IParameterProvider {
public:
    // Reads SO_ActivePlayerCharacter's value; none when there is no active
    // character. Set by the composition root, which knows the record.
    std::function<std::optional<ActiveCharacterTexts>()> SO_ActivePlayerCharacter;

    // The package whose provider list this joins; the game's by default.
    localisation::Localization* Package = &localisation::Localization::Global();

    std::optional<std::string> GetParameterValue(std::string_view name) override;

    std::string TypeName() const override { return "LocalizationHelper"; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string TranslateName(const std::string& dataKey) const;
};

}  // namespace vr
