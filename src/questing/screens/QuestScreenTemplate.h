#pragma once

// The quest screen as a code template on its navigation page: the two
// gauges, the enemy's bar, the board with the tap target and the tap gauge,
// the character's sprite and health bar, the pause button, the countdown
// and the lock overlay. Every part is named for scripts and tests.

namespace vr::engine {
class AssetBinder;
class Node;
}  // namespace vr::engine

namespace vr {

class QuestScreenScript;

QuestScreenScript& BuildQuestScreen(engine::Node& page, const engine::AssetBinder& binder);

}  // namespace vr
