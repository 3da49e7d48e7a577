/*
 * Turns a drop restriction into text in two steps: a switch picks the translation key, and the
 * global localisation table gives the words for it. A value outside the switch yields an empty
 * key, and no translation is then asked for.
 */
#include "loot/DropRestrictionHelpers.h"

#include "platform/localisation/Localization.h"

namespace vr {

std::string DropRestrictionHelpers::TermOf(DropRestriction restriction) {
    switch (restriction) {
        case DropRestriction::NoRestrictions:
            return "DropResAnywhere";
        case DropRestriction::Quests:
            return "DropResQuests";
        case DropRestriction::Dungeon:
            return "DropResDungeon";
        case DropRestriction::SpecificDungeon:
            return "DropResSpecificDungeon";
        case DropRestriction::DailyRoll:
            return "DropResDailyRoll";
        case DropRestriction::DoesntDrop:
            return "DropResDoesndrop";
        case DropRestriction::HuntReward:
            return "DropResHuntReward";
        case DropRestriction::WYWA:
            return "DropResWYWA";
        case DropRestriction::TheTower:
            return "DropResTheTower";
        case DropRestriction::GachaChest:
            // This key lacks the DropRes prefix of the others, so keys can't be built from the
            // enumerator names.
            return "EVT/EVT_Events";
    }
    return {};
}

std::string DropRestrictionHelpers::LocalizedString(DropRestriction restriction) {
    const std::string term = TermOf(restriction);
    return term.empty() ? std::string() : localisation::Localization::Global().GetTranslation(term);
}

}  // namespace vr
