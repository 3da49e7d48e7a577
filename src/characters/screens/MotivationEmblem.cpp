/*
 * Picks the sprite that stands for a party's strongest motivation. MotivationEmblemSprite asks the
 * party for its top motivation and looks that motive up in the icon list it is given.
 * AuthoredMotivationIcons builds a list of the same kind of icons, one for each motive it names.
 */
#include "characters/screens/MotivationEmblem.h"

#include "characters/records/CharacterParty.h"
#include "hunts/records/MotivationIcon.h"

#include <optional>
#include <utility>

namespace vr {
namespace {

std::string SpriteOf(const MotivationIconsListVariable& icons, Motivation motive) {
    if (!icons.Values) {
        return {};
    }
    for (const auto& icon : *icons.Values) {
        // Null entries are passed over, and if a motive is listed twice the first icon wins.
        if (icon && icon->Motive == motive) {
            return icon->MotivationSprite;
        }
    }
    return {};
}

}  // namespace

ListRef<std::shared_ptr<MotivationIcon>> AuthoredMotivationIcons() {
    const std::pair<Motivation, const char*> icons[] = {
        {Motivation::None, "Motivation None"},       {Motivation::Honor, "Motivation Honor"},
        {Motivation::Justice, "Motivation Justice"}, {Motivation::Glory, "Motivation Glory"},
        {Motivation::Adventure, "Motivation Adventure"}, {Motivation::Revenge, "Motivation Revenge"},
        {Motivation::Plunder, "Motivation Plunder"}, {Motivation::Blood, "Motivation Blood"}};
    auto list = std::make_shared<std::vector<std::shared_ptr<MotivationIcon>>>();
    for (const auto& [motive, sprite] : icons) {
        list->push_back(std::make_shared<MotivationIcon>(MotivationIcon{motive, sprite}));
    }
    return list;
}

std::string MotivationEmblemSprite(const CharacterParty* party, const MotivationIconsListVariable* icons,
                                   bool fallBackToNone) {
    if (!icons) {
        return {};
    }
    const std::optional<MotivationCount> top = party ? party->TopMotivation() : std::nullopt;
    std::string sprite = top ? SpriteOf(*icons, top->Motivation) : std::string();
    // Covers both a party with no top motivation and a motive whose icon is absent or has no
    // sprite.
    if (sprite.empty() && fallBackToNone) {
        sprite = SpriteOf(*icons, Motivation::None);
    }
    return sprite;
}

}  // namespace vr
