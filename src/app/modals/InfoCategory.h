/*
 * Numbers the screens an information modal can explain, with each value written out so that a name
 * added in the middle shifts none of the others.
 */
#pragma once

#include <cstdint>

namespace vr {

// Which screen an information modal explains.
enum class InfoCategory : std::int32_t {
    // InfoModal starts with this value, which has no row in its table of terms.
    NotSet = 0,
    QuestScreen = 1,
    MovesScreen = 2,
    GearScreen = 3,
    EnchantsScreen = 4,
    DungeonPicker = 5,
    DungeonScreen = 6,
    ForgeScreen = 7,
    CharacterScreen = 8,
    PartyScreen = 9,
    UpgradesXP = 10,
    UpgradesElement = 11,
    IAPBundles = 12,
    IAPCharacterBundles = 13,
    DailyRoll = 14,
    AdLadder = 15,
    TowerUnopened = 16,
    Potions = 17,
    EventsScreen = 18,
    IAPEventBundles = 19,
    PrestigeBoosts = 20,
    BoostsScreen = 21,
    HistoryScreen = 22,
    HuntScreen = 23,
    AchievementsScreen = 24,
};

}  // namespace vr
