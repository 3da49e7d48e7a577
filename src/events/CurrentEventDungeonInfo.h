#pragma once

// The combat footer's panel of a running event dungeon: the dungeon panel of
// the dungeon road over the held event run, shown in the event-dungeon mode;
// a tap leads to the events page.

#include "dungeons/screens/CurrentDungeonInfo.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedEventDungeon;

class CurrentEventDungeonInfo : public CurrentDungeonInfo {
public:
    std::string TypeName() const override { return "CurrentEventDungeonInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;

protected:
    std::shared_ptr<const DungeonRunState> HeldRun() const override;
    const Dungeon* DungeonOf(const DungeonRunState& run) const override;
    std::int32_t RoomCountOf(const DungeonRunState& run) const override;
    CombatMode RunMode() const override { return CombatMode::EventVaultreach; }
    SubscreenName RunScreen() const override;
};

// The panel filling `parent`, bound; the node carries the component.
engine::Node& BuildCurrentEventDungeonInfo(engine::Node& parent, const engine::AssetBinder& binder);

}  // namespace vr
