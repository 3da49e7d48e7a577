#pragma once

// The combat footer as a code template: the footer bar with the questing
// panel, the getting-started panel and the slot of the running-dungeon
// panel, the first-time panel that stands in for the bar, the attack and
// defense factor texts, and the switcher over them. Every part is named for
// scripts and tests. The footer fills the node it is built on; everything
// starts hidden until the switcher's first decision.

#include <functional>

namespace vr::engine {
class AssetBinder;
class Node;
}  // namespace vr::engine

namespace vr {

class CurrentCombatInfo;

struct CombatFooterOptions {
    // Builds the running-dungeon panel inside the footer bar and returns its
    // node; unset, or returning none, leaves the slot empty.
    std::function<engine::Node*(engine::Node& footer)> DungeonInfoMaker;
    // The same for the tower climb's panel.
    std::function<engine::Node*(engine::Node& footer)> TowerInfoMaker;
    // The same for the running event dungeon's panel.
    std::function<engine::Node*(engine::Node& footer)> EventDungeonInfoMaker;
};

CurrentCombatInfo& BuildCombatFooter(engine::Node& footer, const engine::AssetBinder& binder,
                                     const CombatFooterOptions& options = {});

}  // namespace vr
