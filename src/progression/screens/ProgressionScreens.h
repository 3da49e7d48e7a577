#pragma once

// Puts the progression screens into the game: the moves page (resource boxes,
// the party-move counter, one row per move, the balances and the level-up
// button), the character page's additions (balances, the stats bar, the
// level-up button), and the balance widgets and level-up button in the
// character header's slots when the header has them.
//
// Header slots are found by name when the screens are installed: a node named
// "GoldBalanceSlot", "XPBalanceSlot", "PPBalanceSlot" or "LevelUpButtonSlot"
// receives that widget, filling it.

#include "app/navigation/NavigationInstaller.h"
#include "platform/engine/Asset.h"
#include "progression/screens/LevelUpModal.h"
#include "progression/screens/ResourceWidgets.h"

namespace vr {

struct ProgressionScreenOptions {
    PrestigeHooks Prestige;
    InsufficientFundsOpener InsufficientFunds;
};

void AddProgressionScreenAliases(engine::AssetAliases& aliases);

// The moves page.
void AddMovesScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         ProgressionScreenOptions options);

// Wraps the character page's maker (call after it is registered): the page it
// builds gets the balances, the stats bar and the level-up button below it.
void AddProgressionToCharacterScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                     ProgressionScreenOptions options);

// Fills the header slots found under root; returns how many were filled.
int PlaceInHeaderSlots(engine::Node& root, const engine::AssetBinder& binder, const ProgressionScreenOptions& options);

// The balances row (gold, XP, prestige points) under the parent, filling it.
void BuildBalancesRow(engine::Node& parent, const engine::AssetBinder& binder, const ProgressionScreenOptions& options);

}  // namespace vr
