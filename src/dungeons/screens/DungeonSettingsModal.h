#pragma once

// The settings of a running dungeon: opening it pauses the run, its close
// button resumes it, and its Flee button asks for confirmation in a modal
// stacked on top (FleeDungeonModal), whose Flee ends the run as fled and
// closes the whole stack. However the settings modal is dismissed, a run it
// paused goes on again.

#include "app/modals/ModalBuild.h"
#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"

#include <string>

#include "framework/SubscreenName.h"

#include <optional>

namespace vr {

class FleeDungeonModal : public ModalView {
public:
    explicit FleeDungeonModal(std::string typeName = "FleeDungeonModal")
        : ModalView({.allowFullScreenDismiss = true}), typeName_(std::move(typeName)) {}
    std::string TypeName() const override { return typeName_; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RemoveModalStack = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEvent* SE_FleeDungeon = nullptr;
    GameEventOfSubscreenName* SE_RemoveScreenModalStack = nullptr;
    // The sub-screen whose own stack holds the flight (the tower's); the app-wide stack when none.
    std::optional<SubscreenName> ScreenStack;

    void OnXButtonSelected();
    void OnFleeDungeonSelected();

private:
    std::string typeName_;
};

class DungeonSettingsModal : public ModalView {
public:
    explicit DungeonSettingsModal(std::string typeName = "DungeonSettingsModal")
        : ModalView({.allowFullScreenDismiss = true}), typeName_(std::move(typeName)) {}
    std::string TypeName() const override { return typeName_; }
    void Bind(engine::AssetBinder& binder) override;

    BoolVariable* SO_ActivelyInCombat = nullptr;
    // Held while the modal pauses, so a speed update meanwhile keeps the game paused.
    BoolVariable* SO_GamePaused = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewBool = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    // A sub-screen's stack does not stop the page swipe as the app-wide one does: the modal does, while shown.
    GameEventBool* SwipeEnabledGameEvent = nullptr;
    ModalTemplate<FleeDungeonModal> FleeDungeonModalPrefab;
    // The sub-screen whose own stack holds the settings and the flight (the tower's); the app-wide stack when none.
    std::optional<SubscreenName> ScreenStack;

    void RenderContents(engine::Node* parent) override;
    void TogglePause();
    void XButtonSelected();
    void OnFleeButtonSelected();
    void CloseModal() override;

private:
    void Resume();

    std::string typeName_;
    bool pausedByThis_ = false;
};

// The names and terms of one kind of run's settings: the dungeon's by
// default; the tower's climb binds its own flight through its type names.
struct RunSettingsKind {
    std::string SettingsType = "DungeonSettingsModal";
    std::string FleeType = "FleeDungeonModal";
    std::string SettingsTitle = "DGN/DGN_SettingsTitle";
    std::string SettingsInfo = "DGN/DGN_SettingsInfo";
    std::string FleeTitle = "DGN/DGN_FleeTitle";
    std::string FleeInfo = "DGN/DGN_FleeInfo";
};

ModalTemplate<DungeonSettingsModal> MakeDungeonSettingsModalTemplate(engine::Scene& scene,
                                                                     const engine::AssetBinder& binder,
                                                                     const RunSettingsKind& kind = {});

// The bodies of the two modals (texts and buttons), built into their frames.
void BuildFleeModalBody(FleeDungeonModal& modal, const RunSettingsKind& kind = {});
void BuildSettingsModalBody(DungeonSettingsModal& modal, const RunSettingsKind& kind = {});

// The settings and flee modals of another kind of run, made from classes
// derived from these two under their own names.
template <class Settings, class Flee>
ModalTemplate<Settings> MakeRunSettingsModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                     const std::string& settingsName, const std::string& fleeName) {
    ModalTemplate<FleeDungeonModal> flee(scene, fleeName, [binder](engine::Node& root) -> FleeDungeonModal& {
        auto& modal = BuildModalFrame<Flee>(root, binder);
        BuildFleeModalBody(modal);
        return modal;
    });
    return {scene, settingsName, [binder, flee](engine::Node& root) -> Settings& {
                auto& modal = BuildModalFrame<Settings>(root, binder);
                modal.FleeDungeonModalPrefab = flee;
                BuildSettingsModalBody(modal);
                return modal;
            }};
}

}  // namespace vr
