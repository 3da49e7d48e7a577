/*
 * Turns a sub-screen value into its text, using the value itself as the index into a fixed table
 * of names.
 */
#include "app/navigation/SubscreenName.h"

#include <array>

namespace vr {

std::string_view SubscreenNameText(SubscreenName name) {
    // Position is meaning here: entry 0 is "NotSet" and entry 23 "HuntScreen", so a new name must
    // stand where its enum value points.
    static constexpr std::array<std::string_view, 24> names{
        "NotSet",
        "SettingsScreen",
        "AdsScreen",
        "RollsScreen",
        "EnchantsScreen",
        "LoadoutScreen",
        "ForgeScreen",
        "TowerScreen",
        "QuestsScreen",
        "DungeonsScreen",
        "PartyScreen",
        "CharacterScreen",
        "MovesScreen",
        "BundlesScreen",
        "CharacterBundlesScreen",
        "XPUpgradesScreen",
        "ElementUpgradesScreen",
        "PotionsScreen",
        "HistoryScreen",
        "EventsScreen",
        "EventBundlesScreen",
        "AchievementsScreen",
        "BoostsScreen",
        "HuntScreen",
    };
    const auto index = static_cast<std::size_t>(name);
    // The unsigned index lets one test refuse both ends.
    return index < names.size() ? names[index] : std::string_view{};
}

}  // namespace vr
