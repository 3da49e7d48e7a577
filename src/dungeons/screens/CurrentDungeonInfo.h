#pragma once

// The footer panel of a running dungeon: the dungeon's icon and name, the
// room the party stands in out of the run's rooms, the number of active
// potion stacks, and a tap that goes to the Dungeons page. It shows the run
// only in the dungeon combat mode; outside it, or without a run, it keeps
// what it showed. It reads the run and never changes it. The event dungeon's
// panel is the same panel over the held event run, in its own mode, leading
// to the events page (CurrentEventDungeonInfo).

#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class HorizontalLayoutGroup;
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

struct Dungeon;
struct DungeonRunState;
struct InstancedDungeon;
enum class SubscreenName : int;

class CurrentDungeonInfo : public engine::Component {
public:
    static constexpr float kTitleMinWidth = 100.0f;
    static constexpr float kTitleMaxWidth = 160.0f;

    std::string TypeName() const override { return "CurrentDungeonInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    InstancedPotionListVariable* SO_ActivePotions = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    engine::Handle<ui::Image> Thumbnail;
    engine::Handle<ui::LocalizedText> DungeonTitleLocalize;
    engine::Handle<ui::RectTransform> DungeonTitleRect;
    engine::Handle<ui::Text> DungeonTitleText;
    engine::Handle<ui::HorizontalLayoutGroup> Horz;
    engine::Handle<ui::LocalizedText> RoomNumParams;
    engine::Handle<ui::Text> ActivePotionsText;
    GameEvent* SE_InstancedPotionListUpdated = nullptr;
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEvent* SE_DungeonEncounterComplete = nullptr;
    GameEvent* SE_CurrentDungeonUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    // The full refresh; does nothing unless a run of a catalogue dungeon is on
    // in the dungeon combat mode.
    void OnCombatModeUpdated();
    void OnCurrentDungeonUpdated() { OnCombatModeUpdated(); }
    void OnDungeonEncounterComplete();
    void OnInstancedPotionsUpdated();
    void OnInstancedPotionUpdated() { OnInstancedPotionsUpdated(); }
    void OnDungeonButtonSelected();

    // The active stacks of the potions, a potion without an activation counting 0.
    std::int64_t Stacks() const;
    // The title's box width for a text of that preferred width.
    static float TitleWidth(float preferred);

protected:
    void OnEnable() override;
    void OnDisable() override;

    // The fields both panels bind under the same names.
    void BindShared(engine::AssetBinder& binder);
    // The run shown, its dungeon and room count, the mode it is shown in and
    // the page a tap leads to.
    virtual std::shared_ptr<const DungeonRunState> HeldRun() const;
    virtual const Dungeon* DungeonOf(const DungeonRunState& run) const;
    virtual std::int32_t RoomCountOf(const DungeonRunState& run) const;
    virtual CombatMode RunMode() const { return CombatMode::Vaultreach; }
    virtual SubscreenName RunScreen() const;

private:
    void SetRoomNumbers(const DungeonRunState& run);

    ListenerTable listeners_;
};

// The panel filling `parent`, bound and enabled with it: the icon on the
// left, then the title, the room line and the potion count in one row;
// tapping anywhere goes to the Dungeons page. The returned node carries the
// CurrentDungeonInfo component.
engine::Node& BuildCurrentDungeonInfo(engine::Node& parent, const engine::AssetBinder& binder);

// The same panel with the component `addInfo` adds (a derived panel), named `name`.
engine::Node& BuildRunInfoPanel(engine::Node& parent, const engine::AssetBinder& binder, const std::string& name,
                                const std::function<CurrentDungeonInfo&(engine::Node&)>& addInfo);

}  // namespace vr
