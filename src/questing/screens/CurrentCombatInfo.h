#pragma once

// The combat footer's switcher: shows the panel that fits what the party is
// doing — questing, a dungeon run, a tower climb, an event-dungeon run — or,
// for a new character, the first-time panel (which replaces the footer bar)
// or the getting-started panel. It decides at the end of the frame in which
// the combat mode changed or the first tutorial steps were completed, from
// the combat mode, the active character's tutorial and the party's size. The
// panels already stand in the footer; the switcher only shows, hides and
// refreshes them. A panel that is not in the game is an empty handle. It
// decides once when it is first enabled, since the combat mode may have been
// announced before; later enablings keep the panels as they were.

#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr::engine {
class Node;
}

namespace vr::ui {
class RectTransform;
}

namespace vr {

class CurrentQuestingInfo;
class GettingStartedInfo;
struct CharacterParty;
struct PlayerCharacter;

// Which parts of the footer show.
struct CombatFooterPanels {
    bool questing = false;
    bool dungeon = false;
    bool tower = false;
    bool eventDungeon = false;
    bool firstTime = false;
    bool gettingStarted = false;
    bool footerBar = false;
};

class CurrentCombatInfo : public engine::Component {
public:
    // A party of this many characters skips the first-time panel.
    static constexpr std::size_t kFullParty = 4;

    std::string TypeName() const override { return "CurrentCombatInfo"; }

    engine::Handle<ui::RectTransform> FooterRect;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    engine::Handle<engine::Node> CurrentDungeonInfoPrefab;
    engine::Handle<CurrentQuestingInfo> CurrentQuestingInfoPrefab;
    engine::Handle<engine::Node> CurrentTowerInfoPrefab;
    engine::Handle<engine::Node> CurrentEventDungeonInfoPrefab;
    engine::Handle<GettingStartedInfo> FirstTimeStartedPrefab;
    engine::Handle<GettingStartedInfo> GettingStartedPrefab;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEvent* SE_InitialTutorialComplete = nullptr;
    // The tutorial also changes by single steps and by a level-up's reset.
    GameEvent* SE_TutorialUpdated = nullptr;
    GameEvent* SE_ActiveCharLevelUpdated = nullptr;

    void Bind(engine::AssetBinder& b) override;

    static CombatFooterPanels Choose(CombatMode mode, const PlayerCharacter* character,
                                     const CharacterParty* party);

    void OnCombatModeUpdated() { DelayUpdateCombatMode(); }
    void OnInitialTutorialComplete() { DelayUpdateCombatMode(); }
    void OnTutorialChanged() { DelayUpdateCombatMode(); }
    // Applies the choice for the current state now.
    void UpdateCombatMode();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void DelayUpdateCombatMode();

    ListenerTable listeners_;
    bool decided_ = false;
};

}  // namespace vr
