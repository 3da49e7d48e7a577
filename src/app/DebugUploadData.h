#pragma once

// The support-upload modal: asks the gateway to upload the local save
// folders, then thanks the player when the gateway reports the upload done,
// shows a failure text when it reports a failure, and says so when the
// device holds nothing to send. Ten seconds of game time after the press it thanks the player for
// an upload that has reported nothing yet; a failure that arrives later
// still replaces those thanks. A modal uploads once.

#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"

namespace vr {

class CurrentDataSource;

namespace ui {
class Button;
class LocalizedText;
}  // namespace ui

class DebugUploadData : public ModalView {
public:
    static constexpr double kThanksAfterSeconds = 10.0;

    enum class Outcome { None, Guarded, Finished, Failed, NothingToSend };

    DebugUploadData() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false}) {}
    std::string TypeName() const override { return "DebugUploadData"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Button> UploadButton;
    engine::Handle<engine::Node> ProgressArea;
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> BodyLocalize;
    CurrentDataSource* DataGateway = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEvent* SE_DebugUploadFinished = nullptr;
    GameEvent* SE_DebugUploadFailed = nullptr;
    GameEvent* SE_DebugUploadNothingToSend = nullptr;

    CueEvent DebugUploadFinished;
    CueEvent DebugUploadFailed;
    CueEvent DebugUploadNothingToSend;

    // Opened because the launch gave up: the description says the load failed.
    void ShowLoadingFailed();

    void OnUploadButtonSelected();
    void OnDebugUploadFinished();
    void OnDebugUploadFailed();
    void OnDebugUploadNothingToSend();
    void OnCloseButtonSelected();

    Outcome Result() const { return outcome_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine DelayConfirm();
    void Conclude(Outcome outcome);
    void ShowOutcome(const char* headerTerm, const char* bodyTerm);

    Outcome outcome_ = Outcome::None;
    engine::RoutineHandle delayConfirm;
    LazyListener<GameEventListener> finishedListener_;
    LazyListener<GameEventListener> failedListener_;
    LazyListener<GameEventListener> nothingListener_;
};

}  // namespace vr
