#pragma once

// Puts the chests into the game: the rolls, the pool upkeep and the auto-open
// countdown as long-lived components, the board chests' opening part for the combat boards, the
// chest lists and modals with their openers, and the detail modal of a
// chest reward for every reward tile.

#include "loot/screens/RewardHistoryItemWidget.h"

#include <functional>
#include <memory>

namespace vr::engine {
class AssetAliases;
class AssetBinder;
class Engine;
class Node;
class Scene;
}  // namespace vr::engine

namespace vr {

class ChestRolls;
class PurchasedChestsManager;

struct ChestsInstalled {
    ChestRolls* Rolls = nullptr;
    PurchasedChestsManager* Pools = nullptr;
};

// The pairs of names under which the chests' fields meet other features' assets.
void AddChestsAliases(engine::AssetAliases& aliases);

ChestsInstalled InstallChests(engine::Engine& engine, const engine::AssetBinder& binder);

// The detail modal of a chest reward, by reward type, for the reward tiles.
RewardDetailModals MakeChestDetailModals(engine::Scene& scene, const engine::AssetBinder& binder);

// Openers of the three chest lists, their templates made once here; the event chest list's info button
// opens what `gachaInfo` makes (hidden without it).
struct ChestListOpeners {
    std::function<void()> Character;
    std::function<void()> Royal;
    std::function<void()> Gacha;
};
ChestListOpeners MakeChestListOpeners(engine::Scene& scene, const engine::AssetBinder& binder,
                                      std::shared_ptr<const RewardDetailModals> detailModals,
                                      std::function<IModalView*()> gachaInfo = nullptr);

// The auto-open chest panel under `parent` (placed by the caller).
void BuildAutoChestPanel(engine::Node& parent, const engine::AssetBinder& binder,
                         std::function<void(const BigInteger&, PurchaseCurrency)> openConversion);

}  // namespace vr
