/*
 * Takes an upload from the press to a text for the player. The press starts a timer and calls the
 * gateway, which answers through three shared events. The timer and the event handlers meet in
 * outcome_: None while nothing is shown, Guarded when only the timer has spoken, and any other
 * value once an event has, which is final. Listeners are registered from OnEnable to OnDisable, so
 * a report raised while the modal is disabled does not reach it.
 */
#include "app/DebugUploadData.h"

#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

void DebugUploadData::Bind(engine::AssetBinder& binder) {
    ModalView::Bind(binder);
    binder.Field("DataGateway", DataGateway);
    binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    binder.Field("SE_DebugUploadFinished", SE_DebugUploadFinished);
    binder.Field("SE_DebugUploadFailed", SE_DebugUploadFailed);
    binder.Field("SE_DebugUploadNothingToSend", SE_DebugUploadNothingToSend);
}

void DebugUploadData::OnEnable() {
    ModalView::OnEnable();
    // Once there is an outcome, ShowOutcome has already hidden the area.
    if (outcome_ == Outcome::None && ProgressArea) {
        ProgressArea->SetActive(false);
    }
    if (SE_DebugUploadFinished) {
        // The cue gets its handler first, so it is ready when the listener is registered.
        // OnDisable passes the same event and cue to Get to name the listener it takes off.
        DebugUploadFinished.AddListener<&DebugUploadData::OnDebugUploadFinished>(this);
        SE_DebugUploadFinished->RegisterListener(
            finishedListener_.Get(SE_DebugUploadFinished, DebugUploadFinished));
    }
    if (SE_DebugUploadFailed) {
        DebugUploadFailed.AddListener<&DebugUploadData::OnDebugUploadFailed>(this);
        SE_DebugUploadFailed->RegisterListener(failedListener_.Get(SE_DebugUploadFailed, DebugUploadFailed));
    }
    if (SE_DebugUploadNothingToSend) {
        DebugUploadNothingToSend.AddListener<&DebugUploadData::OnDebugUploadNothingToSend>(this);
        SE_DebugUploadNothingToSend->RegisterListener(
            nothingListener_.Get(SE_DebugUploadNothingToSend, DebugUploadNothingToSend));
    }
}

// Undoes OnEnable in reverse order, with the base class last.
void DebugUploadData::OnDisable() {
    if (SE_DebugUploadNothingToSend) {
        SE_DebugUploadNothingToSend->UnregisterListener(
            nothingListener_.Get(SE_DebugUploadNothingToSend, DebugUploadNothingToSend));
        DebugUploadNothingToSend.RemoveListener<&DebugUploadData::OnDebugUploadNothingToSend>(this);
    }
    if (SE_DebugUploadFailed) {
        SE_DebugUploadFailed->UnregisterListener(
            failedListener_.Get(SE_DebugUploadFailed, DebugUploadFailed));
        DebugUploadFailed.RemoveListener<&DebugUploadData::OnDebugUploadFailed>(this);
    }
    if (SE_DebugUploadFinished) {
        SE_DebugUploadFinished->UnregisterListener(
            finishedListener_.Get(SE_DebugUploadFinished, DebugUploadFinished));
        DebugUploadFinished.RemoveListener<&DebugUploadData::OnDebugUploadFinished>(this);
    }
    ModalView::OnDisable();
}

void DebugUploadData::OnUploadButtonSelected() {
    PlayTap();
    // Switched off at once so that a second press cannot start another upload; ShowOutcome later
    // hides the button altogether.
    if (UploadButton) {
        UploadButton->SetInteractable(false);
    }
    StopRoutine(delayConfirm);
    // Armed before the call: the gateway may report a failure before it returns.
    delayConfirm = StartRoutine(DelayConfirm());
    if (ProgressArea) {
        ProgressArea->SetActive(true);
    }
    if (DataGateway && DataGateway->GameDataGateway()) {
        DataGateway->GameDataGateway()->DebugUploadGameData();
    }
}

engine::Routine DebugUploadData::DelayConfirm() {
    co_await engine::WaitForSeconds{kThanksAfterSeconds};
    // Guarded rather than Finished keeps the door open for a real report. Example: nothing is
    // heard for 10 s and the thanks appear; a failure at 14 s replaces them; a finish at 15 s is
    // ignored.
    if (outcome_ == Outcome::None) {
        outcome_ = Outcome::Guarded;
        ShowOutcome("DebugUpoadThanks", "DebugUploadThanksDesc");
    }
}

void DebugUploadData::OnDebugUploadFinished() {
    Conclude(Outcome::Finished);
}

void DebugUploadData::OnDebugUploadFailed() {
    Conclude(Outcome::Failed);
}

void DebugUploadData::OnDebugUploadNothingToSend() {
    Conclude(Outcome::NothingToSend);
}

// Changes the body text only and leaves outcome_ at None, so an upload can still be started and
// its outcome overwrites this text.
void DebugUploadData::ShowLoadingFailed() {
    if (BodyLocalize) {
        BodyLocalize->SetTerm("DebugUploadLoadingFailedDesc");
    }
}

void DebugUploadData::Conclude(Outcome outcome) {
    // The first report of the gateway stands; the guard's thanks do not.
    if (outcome_ != Outcome::None && outcome_ != Outcome::Guarded) {
        return;
    }
    // Stops the wait so that the timer does not run on after a report.
    StopRoutine(delayConfirm);
    outcome_ = outcome;
    switch (outcome) {
        case Outcome::Failed:
            ShowOutcome("DebugUploadFailed", "DebugUploadFailedDesc");
            break;
        case Outcome::NothingToSend:
            ShowOutcome("DebugUploadNothing", "DebugUploadNothingDesc");
            break;
        // Only Finished arrives here, since the handlers pass no other remaining value. The terms
        // are those of the timer, so a finish after Guarded changes nothing on screen.
        default:
            ShowOutcome("DebugUpoadThanks", "DebugUploadThanksDesc");
            break;
    }
}

void DebugUploadData::ShowOutcome(const char* headerTerm, const char* bodyTerm) {
    if (ProgressArea) {
        ProgressArea->SetActive(false);
    }
    if (UploadButton) {
        UploadButton->GetNode().SetActive(false);
    }
    if (HeaderLocalize) {
        HeaderLocalize->SetTerm(headerTerm);
    }
    if (BodyLocalize) {
        BodyLocalize->SetTerm(bodyTerm);
    }
}

void DebugUploadData::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

}  // namespace vr
