/*
 * Freezes a run by setting the engine's time scale to zero while its settings are shown, and
 * stacks a flee confirmation on top on request. RenderContents pauses through TogglePause; the
 * close button and CloseModal lead back through Resume, which clears the shared flags and asks for
 * the time scale by event instead of setting it. When ScreenStack is set, the modals are added to
 * and removed from that sub-screen's stack, otherwise the app-wide one. The functions at the end
 * build both modals, the flee template first because the settings template carries a copy of it.
 */
#include "dungeons/screens/DungeonSettingsModal.h"

#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace vr {

using namespace dungeon_widgets;

namespace {

void LogModal(const char* name) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, name);
}

// A template because the two modals share the field's name but no common base that is known to
// hold it; an unbound event is skipped.
template <class M>
void Tap(M& modal) {
    if (modal.SE_RequestPlayButtonTap) {
        modal.SE_RequestPlayButtonTap->Raise();
    }
}

}  // namespace

void FleeDungeonModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_FleeDungeon", SE_FleeDungeon);
    b.Field("SE_RemoveScreenModalStack", SE_RemoveScreenModalStack);
}

void FleeDungeonModal::OnXButtonSelected() {
    Tap(*this);
    // Removes this modal alone. Nothing here touches the time scale, so the run stays frozen under
    // the settings.
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void FleeDungeonModal::OnFleeDungeonSelected() {
    Tap(*this);
    LogModal("MODAL_FleeDungeon");
    // The flight is announced before the stack is closed, while this modal and the settings below
    // it are still in place.
    if (SE_FleeDungeon) {
        SE_FleeDungeon->Raise();
    }
    // Both the sub-screen and its event are needed; if either is absent, the app-wide stack is
    // closed instead.
    if (ScreenStack && SE_RemoveScreenModalStack) {
        SE_RemoveScreenModalStack->Raise(*ScreenStack);
    } else if (SE_RemoveModalStack) {
        SE_RemoveModalStack->Raise();
    }
}

void DungeonSettingsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_AddModalViewBool", SE_AddModalViewBool);
    b.Field("SO_GamePaused", SO_GamePaused);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
}

void DungeonSettingsModal::RenderContents(engine::Node* parent) {
    if (ScreenStack && SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    TogglePause();
    ModalView::RenderContents(parent);
    LogModal("MODAL_DungenSettings");
}

void DungeonSettingsModal::Resume() {
    // Cleared first, so a CloseModal that follows does not resume a second time.
    pausedByThis_ = false;
    // Must be cleared before the event below: a speed update made while this flag is held keeps
    // the game paused.
    if (SO_GamePaused) {
        SO_GamePaused->Value = false;
    }
    if (SE_RequestUpdateCurrentTimescale) {
        SE_RequestUpdateCurrentTimescale->Raise();
    }
    if (SO_ActivelyInCombat) {
        SO_ActivelyInCombat->Value = true;
    }
}

// Decides by the engine's time scale, not by pausedByThis_: at 0 it resumes whoever paused, while
// at 1.5, say, it pauses. The former scale is not remembered, which is why Resume has to ask for
// it.
void DungeonSettingsModal::TogglePause() {
    engine::Time& time = GetEngine().GetTime();
    if (time.timeScale() == 0.0f) {
        Resume();
        return;
    }
    time.setTimeScale(0.0f);
    // Claims the pause, which is what entitles CloseModal to undo it.
    pausedByThis_ = true;
    if (SO_GamePaused) {
        SO_GamePaused->Value = true;
    }
    if (SO_ActivelyInCombat) {
        SO_ActivelyInCombat->Value = false;
    }
}

void DungeonSettingsModal::XButtonSelected() {
    Tap(*this);
    // Resumes before asking for removal, so the run goes on even if the removal event is unbound.
    Resume();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void DungeonSettingsModal::OnFleeButtonSelected() {
    Tap(*this);
    // Just the combat flag returns here; the time scale and SO_GamePaused are left alone, so the
    // run stays frozen behind the confirmation.
    if (SO_ActivelyInCombat) {
        SO_ActivelyInCombat->Value = true;
    }
    FleeDungeonModal* flee = FleeDungeonModalPrefab.Instantiate();
    if (flee && ScreenStack && SE_AddModalViewScreenToStack) {
        // Handed over before the modal is shown, so that its Flee closes the same stack it was
        // added to.
        flee->ScreenStack = ScreenStack;
        SE_AddModalViewScreenToStack->Raise(flee, *ScreenStack, true);
    } else if (flee && SE_AddModalViewBool) {
        SE_AddModalViewBool->Raise(flee, true);
    }
}

void DungeonSettingsModal::CloseModal() {
    // Dismissed by the background or by the flee's closing of the stack: a
    // run this modal paused must not stay frozen.
    if (pausedByThis_ && GetEngine().GetTime().timeScale() == 0.0f) {
        Resume();
    }
    // The same condition as in RenderContents, so ScreenStack must not change while the modal is
    // shown, or the swipe would stay off.
    if (ScreenStack && SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(true);
    }
    ModalView::CloseModal();
}

namespace {

// Pins the title to the top edge, from 70 to 10 units below it and so 60 high, and gives the text
// the band from 35% to 78% of the height. The space beneath is left for the caller's buttons.
engine::Node& Frame(engine::Node& container, const std::string& title, const std::string& text) {
    ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
    header.SetTerm(title);
    Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {10.0f, -70.0f}, {-10.0f, -10.0f});
    ui::LocalizedText& info = Label(container, "InfoText", 20.0f, ui::TextAlign::MiddleCenter);
    info.SetTerm(text);
    Place(info.GetNode(), {0.0f, 0.35f}, {1.0f, 0.78f}, {20.0f, 0.0f}, {-20.0f, 0.0f});
    return container;
}

}  // namespace

namespace {

// A run modal's body: its texts and two buttons side by side, each calling
// the modal while it lives.
template <class M>
void BuildTwoButtonBody(M& modal, const std::string& title, const std::string& info, float bottom, float top,
                        const std::string& leftTerm, void (M::*left)(), const std::string& rightTerm,
                        void (M::*right)()) {
    engine::Node& container = Frame(modal.Container->GetNode(), title, info);
    // The flee body's 0.36 to 0.64 takes 28% of the height and the settings' 0.34 to 0.66 takes
    // 32%; both are 84% wide.
    modal.Container->SetAnchors({0.08f, bottom}, {0.92f, top});
    const auto handle = engine::Handle<M>(modal);
    // Each button is 41% of the width, with 6% between them, and 60 units high. The node names are
    // the same in both modals, whatever terms the buttons show.
    AddButton(container, "FleeButton", leftTerm, {0.06f, 0.0f}, {0.47f, 0.0f}, {0.0f, 20.0f}, {0.0f, 80.0f})
        .onClick.AddListener([handle, left] {
            if (handle) {
                (handle.Get()->*left)();
            }
        });
    AddButton(container, "CloseButton", rightTerm, {0.53f, 0.0f}, {0.94f, 0.0f}, {0.0f, 20.0f}, {0.0f, 80.0f})
        .onClick.AddListener([handle, right] {
            if (handle) {
                (handle.Get()->*right)();
            }
        });
}

}  // namespace

void BuildFleeModalBody(FleeDungeonModal& modal, const RunSettingsKind& kind) {
    BuildTwoButtonBody(modal, kind.FleeTitle, kind.FleeInfo, 0.36f, 0.64f, "DGN/DGN_Flee",
                       &FleeDungeonModal::OnFleeDungeonSelected, "DGN/DGN_Stay", &FleeDungeonModal::OnXButtonSelected);
}

void BuildSettingsModalBody(DungeonSettingsModal& modal, const RunSettingsKind& kind) {
    BuildTwoButtonBody(modal, kind.SettingsTitle, kind.SettingsInfo, 0.34f, 0.66f, "DGN/DGN_Flee",
                       &DungeonSettingsModal::OnFleeButtonSelected, "DGN/DGN_Resume",
                       &DungeonSettingsModal::XButtonSelected);
}

ModalTemplate<DungeonSettingsModal> MakeDungeonSettingsModalTemplate(engine::Scene& scene,
                                                                     const engine::AssetBinder& binder,
                                                                     const RunSettingsKind& kind) {
    // The binder and kind are captured by value because the builder is kept in the template, while
    // kind may be a default argument that ends with the call.
    ModalTemplate<FleeDungeonModal> flee(scene, kind.FleeType, [binder, kind](engine::Node& root) -> FleeDungeonModal& {
        auto& modal = BuildModalFrame<FleeDungeonModal>(root, binder, kind.FleeType);
        BuildFleeModalBody(modal, kind);
        return modal;
    });
    return {scene, kind.SettingsType, [binder, flee, kind](engine::Node& root) -> DungeonSettingsModal& {
                auto& modal = BuildModalFrame<DungeonSettingsModal>(root, binder, kind.SettingsType);
                // Each settings modal needs its own copy of the template, since
                // OnFleeButtonSelected instantiates the confirmation from it.
                modal.FleeDungeonModalPrefab = flee;
                BuildSettingsModalBody(modal, kind);
                return modal;
            }};
}

}  // namespace vr
