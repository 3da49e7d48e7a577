/*
 * Handles the new-player modals, whose buttons act by raising events that may be unset. The
 * tutorial info derives its texts and its target screen from the active character's progress, in
 * UpdateVisual and FindNextTask, and refreshes them on each tutorial event while enabled. Its Next
 * button uses the screen stored by the last refresh. The first-visit modal is built in code by a
 * template function and gets its texts afterwards.
 */
#include "app/modals/FirstTimeModals.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"

#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

namespace vr {

namespace {

// Passes the modal itself, so the request does not depend on its place in the stack.
void RemoveSelf(GameEventIModalView* event, IModalView* modal) {
    if (event) {
        event->Raise(modal);
    }
}

void Navigate(GameEventOfSubscreenName* event, SubscreenName name) {
    if (event) {
        event->Raise(name);
    }
}

void SetTerm(const engine::Handle<ui::LocalizedText>& label, const char* term) {
    if (label) {
        label->SetTerm(term);
    }
}

}  // namespace

void FTUEModalView::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SE_RemoveModal", SE_RemoveModal);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
}

void FTUEModalView::OnNextButtonSelected() {
    PlayTap();
    // The screen change is requested before the removal, while this modal has not yet asked to go.
    Navigate(SE_RequestSetSubscreenByName, SubscreenName::CharacterScreen);
    RemoveSelf(SE_RemoveModal, this);
}

void FTUETutorialInfo::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SE_RemoveModal", SE_RemoveModal);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SE_RequestSkipTutorial", SE_RequestSkipTutorial);
    binder.Field("SE_TutorialUpdated", SE_TutorialUpdated);
}

// Without a character the labels and the target screen stay as they were. The header tells what
// was finished last, while the task tells what is still missing.
void FTUETutorialInfo::UpdateVisual() {
    const PlayerCharacter* character =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    if (!character) {
        return;
    }
    const NewCharacterTutorial& progress = character->tutorialStatus;
    const bool complete = progress.InitialTutorialComplete();
    // Set in both directions, so the callout is hidden again if a refresh finds the tutorial still
    // open.
    if (InfoCalloutRect) {
        InfoCalloutRect->GetNode().SetActive(complete);
    }
    if (complete) {
        SetTerm(HeaderLocalize, "TUT/TUT_HdrTutorialComplete");
        SetTerm(DescLocalize, "TUT/TUT_DescTutorialComplete");
        SetTerm(ButtonLocalize, "TUT/TUT_NextBtnQuest");
        if (TaskLocalize) {
            TaskLocalize->GetNode().SetActive(false);
        }
        nextSubscreen = SubscreenName::QuestsScreen;
        return;
    }
    // With no finished step there is nothing to report: the present texts and target screen stay,
    // and back() below would be invalid on an empty list.
    if (progress.CompletedSteps().empty()) {
        return;
    }
    // Goes by the order of completion, unlike FindNextTask. If EquipGear is the only finished
    // step, the header speaks of equipped gear while the task is to learn a move, on MovesScreen.
    switch (progress.CompletedSteps().back()) {
        case TutorialSteps::EnchantGear:
            SetTerm(HeaderLocalize, "TUT/TUT_HdrEnchantedGear");
            SetTerm(DescLocalize, "TUT/TUT_DescEnchantedGear");
            break;
        case TutorialSteps::EquipGear:
            SetTerm(HeaderLocalize, "TUT/TUT_HdrEquippedGear");
            SetTerm(DescLocalize, "TUT/TUT_DescEquippedGear");
            break;
        case TutorialSteps::LearnMove:
            SetTerm(HeaderLocalize, "TUT/TUT_HdrLearnedMove");
            SetTerm(DescLocalize, "TUT/TUT_DescLearnedMove");
            break;
        // Any other step keeps the present header and description; the next task is still looked
        // up.
        default:
            break;
    }
    FindNextTask();
}

void FTUETutorialInfo::FindNextTask() {
    const PlayerCharacter* character =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    // Checked again because this method is public and can be called without UpdateVisual.
    if (!character) {
        return;
    }
    const NewCharacterTutorial& progress = character->tutorialStatus;
    struct Row {
        TutorialSteps step;
        const char* task;
        const char* button;
        SubscreenName screen;
    };
    // The row order is the order in which tasks are offered, whatever order the player finished
    // them in. Each row keeps the task, button text and screen together, so the button leads where
    // its label says.
    static constexpr Row kRows[] = {
        {TutorialSteps::LearnMove, "TUT/TUT_TaskLearnMove", "TUT/TUT_NextBtnLearnMove",
         SubscreenName::MovesScreen},
        {TutorialSteps::EquipGear, "TUT/TUT_TaskEquipGear", "TUT/TUT_NextBtnEquipGear",
         SubscreenName::LoadoutScreen},
        {TutorialSteps::EnchantGear, "TUT/TUT_TaskEnchantGear", "TUT/TUT_NextBtnEnchantGear",
         SubscreenName::EnchantsScreen},
    };
    // The later steps have no task of their own: a missing one among the
    // first three always comes first while the initial tutorial is open.
    for (const Row& row : kRows) {
        // With LearnMove and EnchantGear done, the first missing row is EquipGear, which leads to
        // LoadoutScreen. If no row is missing, the labels and nextSubscreen stay unchanged.
        if (!progress.Has(row.step)) {
            SetTerm(TaskLocalize, row.task);
            SetTerm(ButtonLocalize, row.button);
            nextSubscreen = row.screen;
            return;
        }
    }
}

void FTUETutorialInfo::OnNextButtonSelected() {
    PlayTap();
    Navigate(SE_RequestSetSubscreenByName, nextSubscreen);
    RemoveSelf(SE_RemoveModal, this);
}

// Leaves without a screen request, so nextSubscreen plays no part here.
void FTUETutorialInfo::OnSkipButtonSelected() {
    PlayTap();
    if (SE_RequestSkipTutorial) {
        SE_RequestSkipTutorial->Raise();
    }
    RemoveSelf(SE_RemoveModal, this);
}

void FTUETutorialInfo::OnEnable() {
    ModalView::OnEnable();
    if (SE_TutorialUpdated) {
        // The handler is attached to the local event before the listener is registered, so a raise
        // that arrives right after registration already finds it.
        TutorialUpdatedEvent.AddListener<&FTUETutorialInfo::OnTutorialUpdated>(this);
        SE_TutorialUpdated->RegisterListener(
            tutorialUpdatedListener_.Get(SE_TutorialUpdated, TutorialUpdatedEvent));
    }
}

void FTUETutorialInfo::OnDisable() {
    if (SE_TutorialUpdated) {
        // Mirrors OnEnable in reverse, with the same arguments. Without this pair a modal enabled
        // twice would hold its handler twice and update its texts twice for each event.
        SE_TutorialUpdated->UnregisterListener(
            tutorialUpdatedListener_.Get(SE_TutorialUpdated, TutorialUpdatedEvent));
        TutorialUpdatedEvent.RemoveListener<&FTUETutorialInfo::OnTutorialUpdated>(this);
    }
    ModalView::OnDisable();
}

void FTUETutorialTrain::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SE_RemoveModal", SE_RemoveModal);
}

void FTUETutorialTrain::OnCloseButtonSelected() {
    PlayTap();
    RemoveSelf(SE_RemoveModal, this);
}

void FirstVisitModal::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
}

// Blank terms are passed on too, unlike in the alert modal, so the caller has to supply both.
void FirstVisitModal::UpdateVisual(const std::string& headerTerm, const std::string& bodyTerm) {
    if (HeaderLocalize) {
        HeaderLocalize->SetTerm(headerTerm);
    }
    if (BodyLocalize) {
        BodyLocalize->SetTerm(bodyTerm);
    }
}

void FirstVisitModal::OnXButtonSelected() {
    PlayTap();
    RemoveSelf(SE_RemoveModalView, this);
}

ModalTemplate<FirstVisitModal> MakeFirstVisitModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           const std::string& name) {
    // The builder holds its own copy of the binder, because it can run after this function has
    // returned and the caller's binder is gone.
    return ModalTemplate<FirstVisitModal>(
        scene, name, [binder](engine::Node& root) -> FirstVisitModal& {
            auto& modal = BuildModalFrame<FirstVisitModal>(root, binder);
            // Relies on BuildModalFrame having set Container, which is dereferenced without a
            // test.
            engine::Node& container = modal.Container->GetNode();
            engine::Node& header = container.AddChild("HeaderRect");
            page_parts::PlaceBand(header, 16.0f, 40.0f, 16.0f);
            // Header and body start with empty terms as placeholders; the owner calls UpdateVisual
            // on the created modal.
            modal.HeaderLocalize = page_parts::AddTermText(header, "Header", "", 24.0f);
            engine::Node& body = container.AddChild("BodyRect");
            auto& bodyRect = body.AddComponent<ui::RectTransform>();
            bodyRect.Stretch({16.0f, 72.0f}, {-16.0f, -64.0f});
            auto& bodyText = page_parts::AddTermText(body, "Body", "", 18.0f);
            bodyText.GetNode().GetComponent<ui::Text>()->wrap = true;
            modal.BodyLocalize = bodyText;
            engine::Node& close = container.AddChild("XButton");
            auto& closeRect = close.AddComponent<ui::RectTransform>();
            // Anchors and pivot share the bottom centre, so the offset of 14 is the gap under the
            // button and its top edge lies at 14 + 44 = 58. A taller button needs the body's lower
            // margin of 72 raised with it.
            closeRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            closeRect.SetPivot({0.5f, 0.0f});
            closeRect.SetSizeDelta({160.0f, 44.0f});
            closeRect.SetAnchoredPosition({0.0f, 14.0f});
            // The click handler keeps a handle instead of a reference, so a click that comes after
            // the modal is destroyed does nothing.
            page_parts::MakeButton(close, "MSG/MSG_BtnOk", 18.0f, [m = engine::Handle<FirstVisitModal>(modal)] {
                if (m) {
                    m->OnXButtonSelected();
                }
            });
            return modal;
        });
}

}  // namespace vr
