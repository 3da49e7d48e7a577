#pragma once

// The new-character tutorial: hears the three step events, records the step
// in the active character's progress, replaces the tutorial notice with one
// naming the next task (or the end), logs the step and signals, at the end
// of the frame, that the three steps are done. Carries out skip requests.
// A step or skip that arrives with no active character or no loaded party
// changes nothing.

#include "app/modals/ModalTemplate.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

class CurrentDataSource;
class FTUETutorialInfo;
enum class TutorialSteps : int;

class TutorialManager : public engine::Component {
public:
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_LearnedMove = nullptr;
    GameEvent* SE_EquippedGearToLoadout = nullptr;
    GameEvent* SE_EnchantedGear = nullptr;
    GameEvent* SE_RequestSkipTutorial = nullptr;
    GameEvent* SE_TutorialUpdated = nullptr;
    GameEvent* SE_InitialTutorialComplete = nullptr;
    GameEventOfMessageCategorizer* SE_RequestRemoveMessageByCategorizer = nullptr;
    GameEventOfMessageCategorizer* SE_AddMessageForNotification = nullptr;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    ModalTemplate<FTUETutorialInfo> TutorialInfoModalPrefab;
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    CueEvent LearnedMoveEvent;
    CueEvent EquippedGearEvent;
    CueEvent EnchantedGearEvent;
    CueEvent SkipTutorialEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "TutorialManager"; }

    void OnMoveLearned();
    void OnGearEquipped();
    void OnGearEnchanted();
    void SkipTutorial();
    std::string GetNextStepScriptTerm() const;
    vr::SubscreenName GetNextStepSubscreen() const;
    std::string GetNextTutorialStepMessageId() const;
    void DelayTutorialComplete();
    void LaunchTutorialInfoModal();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStep(TutorialSteps step, const char* messageId, const char* analyticsAction);
    bool Ready() const;

    LazyListener<GameEventListener> learnedListener_;
    LazyListener<GameEventListener> equippedListener_;
    LazyListener<GameEventListener> enchantedListener_;
    LazyListener<GameEventListener> skipListener_;
};

}  // namespace vr
