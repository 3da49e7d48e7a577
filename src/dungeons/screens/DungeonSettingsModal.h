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

namespace vr {

class FleeDungeonModal : public ModalView {
public:
    FleeDungeonModal() : ModalView({.allowFullScreenDismiss = true}) {}
    std::string TypeName() const override { return "FleeDungeonModal"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RemoveModalStack = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEvent* SE_FleeDungeon = nullptr;

    void OnXButtonSelected();
    void OnFleeDungeonSelected();
};

class DungeonSettingsModal : public ModalView {
public:
    DungeonSettingsModal() : ModalView({.allowFullScreenDismiss = true}) {}
    std::string TypeName() const override { return "DungeonSettingsModal"; }
    void Bind(engine::AssetBinder& binder) override;

    BoolVariable* SO_ActivelyInCombat = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewBool = nullptr;
    ModalTemplate<FleeDungeonModal> FleeDungeonModalPrefab;

    void RenderContents(engine::Node* parent) override;
    void TogglePause();
    void XButtonSelected();
    void OnFleeButtonSelected();
    void Close() override;

private:
    void Resume();

    bool pausedByThis_ = false;
};

ModalTemplate<DungeonSettingsModal> MakeDungeonSettingsModalTemplate(engine::Scene& scene,
                                                                     const engine::AssetBinder& binder);

// The bodies of the two modals (texts and buttons), built into their frames.
void BuildFleeModalBody(FleeDungeonModal& modal);
void BuildSettingsModalBody(DungeonSettingsModal& modal);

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
