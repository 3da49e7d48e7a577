#pragma once

// The sub-screen names as values every module can compare, below the
// navigation that owns the screens (their texts live with it, in
// app/navigation/SubscreenName.h).

namespace vr {

// The names of the sub-screens; requests and modals target a sub-screen by it.
enum class SubscreenName : int {
    NotSet = 0,
    SettingsScreen = 1,
    AdsScreen = 2,
    RollsScreen = 3,
    EnchantsScreen = 4,
    LoadoutScreen = 5,
    ForgeScreen = 6,
    TowerScreen = 7,
    QuestsScreen = 8,
    DungeonsScreen = 9,
    PartyScreen = 10,
    CharacterScreen = 11,
    MovesScreen = 12,
    BundlesScreen = 13,
    CharacterBundlesScreen = 14,
    XPUpgradesScreen = 15,
    ElementUpgradesScreen = 16,
    PotionsScreen = 17,
    HistoryScreen = 18,
    EventsScreen = 19,
    EventBundlesScreen = 20,
    AchievementsScreen = 21,
    BoostsScreen = 22,
    HuntScreen = 23,
};

}  // namespace vr
