#pragma once

// The modals that explain the game to a new player: the welcome
// (FTUEModalView), the tutorial info that names the next task
// (FTUETutorialInfo), the train-in-questing modal shown at the end of the
// tutorial (FTUETutorialTrain), and the header-and-body first-visit
// explanation (FirstVisitModal). Each id is its own, so a deep link names
// exactly one of them.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Button;
class RectTransform;
}  // namespace ui

class FTUEModalView : public ModalView {
public:
    FTUEModalView()
        : ModalView({.useBrickBG = false,
                     .allowFullScreenDismiss = false,
                     .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "FTUEModalView"; }
    std::string ModalId() const override { return "FTUEModalView"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Image> ModalContainer;
    GameEventIModalView* SE_RemoveModal = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    void OnNextButtonSelected();
};

class FTUETutorialInfo : public ModalView {
public:
    FTUETutorialInfo()
        : ModalView({.useBrickBG = false,
                     .allowFullScreenDismiss = false,
                     .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "FTUETutorialInfo"; }
    std::string ModalId() const override { return "FTUETutorialInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Image> ModalContainer;
    GameEventIModalView* SE_RemoveModal = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    engine::Handle<ui::RectTransform> InfoCalloutRect;
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> DescLocalize;
    engine::Handle<ui::LocalizedText> TaskLocalize;
    engine::Handle<ui::LocalizedText> ButtonLocalize;
    engine::Handle<ui::Button> SkipButton;
    GameEvent* SE_RequestSkipTutorial = nullptr;
    GameEvent* SE_TutorialUpdated = nullptr;
    CueEvent TutorialUpdatedEvent;

    vr::SubscreenName NextSubscreen() const { return nextSubscreen; }

    void UpdateVisual();
    void FindNextTask();
    void OnTutorialUpdated() { UpdateVisual(); }
    void OnNextButtonSelected();
    void OnSkipButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    vr::SubscreenName nextSubscreen = vr::SubscreenName::NotSet;
    LazyListener<GameEventListener> tutorialUpdatedListener_;
};

class FTUETutorialTrain : public ModalView {
public:
    FTUETutorialTrain()
        : ModalView({.useBrickBG = false,
                     .allowFullScreenDismiss = false,
                     .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "FTUETutorialTrain"; }
    std::string ModalId() const override { return "FTUETutorialTrain"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Image> ModalContainer;
    GameEventIModalView* SE_RemoveModal = nullptr;

    void OnCloseButtonSelected();
};

class FirstVisitModal : public ModalView {
public:
    FirstVisitModal()
        : ModalView(
              {.useBrickBG = false, .allowFullScreenDismiss = true, .close = CloseVariant::ActiveOnly}) {}
    std::string TypeName() const override { return "FirstVisitModal"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEventIModalView* SE_RemoveModalView = nullptr;
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;

    void UpdateVisual(const std::string& headerTerm, const std::string& bodyTerm);
    void OnXButtonSelected();

protected:
    // Straight into the closing routine, whatever the close variant says.
    void OnModalRemoved() override { StartClosingRoutine(); }
};

// The first-visit modal's template: header, wrapped body and an OK button;
// its owner gives the terms with UpdateVisual.
ModalTemplate<FirstVisitModal> MakeFirstVisitModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           const std::string& name);

}  // namespace vr
