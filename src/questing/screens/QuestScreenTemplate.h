#pragma once

// The quest screen as a code template on its navigation page: the two
// gauges, the enemy's bar, the board with the tap target and the tap gauge,
// the character's sprite and health bar with the branch and pause buttons,
// the countdown, the lock overlay and, below it, the combat footer. Every
// part is named for scripts and tests.

namespace vr::engine {
class AssetBinder;
class Node;
}  // namespace vr::engine

namespace vr {

class QuestScreenScript;
struct CombatFooterOptions;

QuestScreenScript& BuildQuestScreen(engine::Node& page, const engine::AssetBinder& binder,
                                    const CombatFooterOptions& footer);

}  // namespace vr
