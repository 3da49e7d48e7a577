#pragma once

// Code templates of the combat gauges, for the combat screens to place:
// a party member's card (104 × 176) and the enemy's bar (520 × 112), each
// with its component bound to its shared assets. Parts are named so a
// screen, a script or a test finds them by name.

namespace vr::engine {
class AssetBinder;
class Node;
}  // namespace vr::engine

namespace vr {

class EnemyHealthBar;
class PartyMemberHPGauge;

PartyMemberHPGauge& BuildPartyMemberHPGauge(engine::Node& parent, engine::AssetBinder& binder,
                                            const char* name = "PartyMemberHPGauge");
EnemyHealthBar& BuildEnemyHealthBar(engine::Node& parent, engine::AssetBinder& binder);

}  // namespace vr
