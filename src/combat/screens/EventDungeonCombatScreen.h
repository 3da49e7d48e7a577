#pragma once

// The combat area of the events page while an event dungeon run is held in
// the event-dungeon mode: the fight view over the run's fight, the dungeon's
// name, the settings button and the heal and rage potions with their
// stocks. When the run changes it shows the run's pending rewards (the game
// goes back to questing a second after the modal closes, so the player sees
// it on this page), the failed notice of a party
// that is down, or the fight. While a run is shown it looks at the event's
// remaining time every 30 seconds while more than two hours remain and every
// second after (a run not shown never ends the event); from
// 20 seconds it shows the last seconds, and at the end it raises the end of
// the event once and does nothing more. The area shows the state it finds
// whenever it is enabled, so a restored run is shown after a restart.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace vr {

namespace ui {
class LocalizedText;
class Text;
}  // namespace ui

class CombatEngine;
class CombatModeVariable;
class DungeonCombatPolicy;
class DungeonEventListVariable;
class IModalView;
class PlayerEventStatusVariable;
struct InstancedEventDungeon;
struct PlayerEventDungeon;
enum class PotionTypes : int;

struct EventDungeonCombatOptions {
    // Builds the fight's view into the area; it shows the fight it is given
    // (none for both stops showing).
    std::function<std::function<void(DungeonCombatPolicy*, CombatEngine*)>(engine::Node& area,
                                                                            const engine::AssetBinder& binder)>
        BuildFightView;
    // The fight of the held run, for the view to show.
    std::function<std::pair<DungeonCombatPolicy*, CombatEngine*>()> CurrentFight;
    // A potion button and the stock it shows.
    std::function<void(PotionTypes)> UsePotion;
    std::function<std::int64_t(PotionTypes)> PotionStock;
    std::function<IModalView*()> SettingsModal;
    // The rewards modal of the record; it calls the given function once it has closed.
    std::function<IModalView*(const std::shared_ptr<PlayerEventDungeon>&, std::function<void()> closed)>
        RewardsModal;
    std::function<IModalView*(const std::shared_ptr<PlayerEventDungeon>&)> FailedModal;
};

class DungeonEventCombatScript : public engine::Component {
public:
    std::string TypeName() const override { return "DungeonEventCombatScript"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    GameEvent* SE_CurrentEventDungeonUpdated = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_EventEnded = nullptr;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    EventDungeonCombatOptions Options;
    // Builds the fight view at the first fight shown, so the page holds none until then.
    std::function<std::function<void(DungeonCombatPolicy*, CombatEngine*)>(engine::Node& area)> BuildView;
    engine::Handle<engine::Node> FightArea;
    engine::Handle<ui::LocalizedText> CurrentDungeonLocalize;
    engine::Handle<ui::Text> HealQuantityText;
    engine::Handle<ui::Text> RageQuantityText;
    engine::Handle<engine::Node> EndingTimeRect;
    engine::Handle<ui::Text> EndingTimeLeftText;

    // Whether the area shows a run now: the mode and a held run.
    bool RunShown() const;
    void OnCombatModeUpdated();
    void OnCurrentDungeonUpdated();
    // The party fell: the notice of the room reached.
    void ShowFailed();
    // The rewards a won run left waiting, asked for from the page's dungeon row.
    void ShowPendingRewards(const std::shared_ptr<PlayerEventDungeon>& record);
    void OnSettingsButtonSelected();
    void OnHealButtonSelected();
    void OnRageButtonSelected();
    bool EventEnded() const { return eventEnded_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyVisibility();
    // The player's current record of the held run's dungeon, from its owner.
    std::shared_ptr<PlayerEventDungeon> RunRecord(const InstancedEventDungeon& run) const;
    void WatchEventEnd(float unscaledSeconds);
    // Shows the end timer and slides it into place (AnimateEndTimer), once
    // per component life.
    void ActivateEndTimer();
    engine::Routine BackToQuesting(float delay);

    ListenerTable listeners_;
    std::function<void(DungeonCombatPolicy*, CombatEngine*)> showInView_;
    DungeonCombatPolicy* shownPolicy_ = nullptr;
    engine::RoutineHandle backToQuesting_;
    // The runs whose rewards and failure were shown last, so each is shown once (one dungeon's record
    // serves each of its runs).
    std::weak_ptr<InstancedEventDungeon> shownFor_;
    std::weak_ptr<InstancedEventDungeon> failedFor_;
    float t_ = 0.0f;
    float updateInterval_ = 0.0f;
    bool endTimerActivated_ = false;
    bool eventEnded_ = false;
};

// Builds the area over the page (hidden until a run is shown) and binds it.
DungeonEventCombatScript& BuildEventDungeonCombatScreen(engine::Node& page, engine::AssetBinder& binder,
                                                        EventDungeonCombatOptions options);

}  // namespace vr
