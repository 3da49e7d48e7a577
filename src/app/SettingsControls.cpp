/*
 * Turns taps on the settings rows into changes, saved records, links and stacked modals, and fills
 * the labels that show the result. A choice goes to the player's record when one is held,
 * otherwise to the early choices; then the label is rewritten and a save requested. The reset runs
 * in two stages: a confirmation modal is stacked, and its answer comes back through an event that
 * is listened to only from the tap until the answer or the owner's disable step. Two tap counters
 * together open the developer panel.
 */
#include "app/SettingsControls.h"

#include "app/AudioSettingsModal.h"
#include "app/CCPAOptOutModal.h"
#include "app/ChooseLanguageModal.h"
#include "app/DebugUploadData.h"
#include "app/FeedbackMail.h"
#include "app/SecretSauceModal.h"
#include "app/records/EarlySettingsChoices.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "common/AnalyticsManager.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/localisation/Localization.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

namespace vr {

namespace {

// Tolerates an empty label handle, so an owner may leave out rows it does not show.
void SetParameter(const engine::Handle<ui::LocalizedText>& label, const char* name, std::string value) {
    if (label) {
        label->SetParameter(name, std::move(value));
    }
}

constexpr std::string_view kItemName = cloud::ParameterNames::ItemName;

}  // namespace

// Connects the shared variables and events only; labels, modal templates, links and the lock are
// set elsewhere. The handlers test these pointers before use, so an unset one skips its step.
void SettingsControls::Bind(engine::AssetBinder& binder) {
    binder.Field("CurrentDataSource", CurrentDataSource);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SO_EarlySettingsChoices", SO_EarlySettingsChoices);
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SO_BuildNumber", SO_BuildNumber);
    binder.Field("SO_PlayerDataVersion", SO_PlayerDataVersion);
    binder.Field("SE_PlayerSettingsUpdated", SE_PlayerSettingsUpdated);
    binder.Field("SE_ConfirmResetButtonSelected", SE_ConfirmResetButtonSelected);
    binder.Field("SE_AddModalToStack", SE_AddModalToStack);
    binder.Field("SE_RemoveModalStack", SE_RemoveModalStack);
    binder.Field("DebugResetGameEvent", DebugResetGameEvent);
    binder.Field("SE_DebugClearCache", SE_DebugClearCache);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// Returns a reference to one of this object's own strings, so it must not outlive the controls.
// The language name is matched exactly, including case. No record, an empty name or a language not
// listed gives AmericanFlag.
const std::string& SettingsControls::flagSprite() const {
    const std::string language =
        SO_PlayerSettings && SO_PlayerSettings->Value ? SO_PlayerSettings->Value->CurrentLanguage : "";
    if (language == "Spanish") {
        return SpainFlag;
    }
    if (language == "German") {
        return GermanFlag;
    }
    if (language == "French") {
        return FrenchFlag;
    }
    if (language == "Portuguese") {
        return PortugueseFlag;
    }
    return AmericanFlag;
}

// Null without a current data source; Save then does nothing.
IDataSource* SettingsControls::gameDataGateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

// Empty until player data is held, which leaves the data key row and the feedback mail without an
// identifier.
std::string SettingsControls::UID() const {
    if (!SO_FirebasePlayerData || !SO_FirebasePlayerData->HasValue()) {
        return {};
    }
    return SO_FirebasePlayerData->Value()->UID;
}

// PlayTaps is tested on each call, so an owner such as SettingsModal can silence the click while
// the rest of the handler still runs.
void SettingsControls::Tap() const {
    if (PlayTaps && SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
}

// Hands over the record itself, so a handler must write its change into the record before calling
// this. Early choices are not saved here.
void SettingsControls::Save() const {
    if (IDataSource* gateway = gameDataGateway(); gateway && SO_PlayerSettings) {
        gateway->SavePlayerSettings(SO_PlayerSettings->Value);
    }
}

// Accepts null, so callers can pass the result of a template or factory without testing it first.
void SettingsControls::ShowModal(IModalView* modal) const {
    if (modal && SE_AddModalToStack) {
        SE_AddModalToStack->Raise(modal, true);
    }
}

// Fills both parts of the text: the number and its translated name. The limit is the one
// OnFpsToggleSelected uses: 30 reads as slow, 31 and 60 as fast.
void SettingsControls::FillFrameRate(int rate) {
    auto& package = localisation::Localization::Global();
    SetParameter(FPSParams, "f", std::to_string(rate));
    SetParameter(FPSParams, "x", package.GetTranslation(rate < 31 ? "SettingsFPSSlow" : "SettingsFPSFast"));
}

// Takes the rate from the engine clock, which has a value even before any record is read. Missing
// build, version or player data becomes empty text.
void SettingsControls::UpdateBuildInfo(const engine::Component& owner) {
    FillFrameRate(owner.GetEngine().GetTime().targetFrameRate());
    SetParameter(BuildNumberParams, "BuildNumber",
                 SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildVersion() : "");
    SetParameter(DataVersionParams, "DataVersion", SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : "");
    SetParameter(DataKeyParams, "UID", UID());
}

// Stops first, so a repeated call does not leave an earlier listener behind. The listener keeps
// this object and the owner by reference, so StopFollowingLanguage must run before either is
// destroyed.
void SettingsControls::FollowLanguage(const engine::Component& owner) {
    StopFollowingLanguage();
    languageListener_ = localisation::Localization::Global().AddLocalizeListener([this, &owner] {
        FillFrameRate(owner.GetEngine().GetTime().targetFrameRate());
        FillWakeLock();
    });
}

void SettingsControls::StopFollowingLanguage() {
    // Zero means that no listener is held, which makes a second stop harmless.
    if (languageListener_ != 0) {
        localisation::Localization::Global().RemoveLocalizeListener(languageListener_);
        languageListener_ = 0;
    }
}

void SettingsControls::UpdateFlag() {
    if (LanguageImage) {
        LanguageImage->SetOverrideSprite(ui::Sprite{flagSprite()});
    }
}

// Call this after UpdateBuildInfo when both are used: a recorded rate above zero then replaces the
// clock's rate in the text, while a rate of 0 leaves the clock's text standing.
void SettingsControls::UpdatePlayerSettings() {
    UpdateFlag();
    FillWakeLock();
    // A reset or a reload applies the record's rate to the clock; the text follows it.
    if (SO_PlayerSettings && SO_PlayerSettings->Value && SO_PlayerSettings->Value->TargetFrameRate > 0) {
        FillFrameRate(SO_PlayerSettings->Value->TargetFrameRate);
    }
}

void SettingsControls::FillWakeLock() {
    // Before the settings record is read, the device's own state is the truth.
    const bool wakeLock = SO_PlayerSettings && SO_PlayerSettings->Value
                              ? SO_PlayerSettings->Value->WakeLockEnabled
                              : services::DeviceServices::Current().ScreenNeverSleeps();
    SetParameter(WakeLockParams, "x",
                 localisation::Localization::Global().GetTranslation(wakeLock ? "on" : "off"));
}

void SettingsControls::OnLanguageButtonSelected() {
    Tap();
    AnalyticsManager::LogEvent("ModalView", kItemName, "MODAL_ChooseLanguage");
    ShowModal(ChooseLanguageModalPrefab.Instantiate());
}

// The clock is changed first and then read back for the record and the label, so all three agree.
// At 30 the test is true and the rate becomes 60; at 60 it becomes 30.
void SettingsControls::OnFpsToggleSelected(engine::Component& owner) {
    Tap();
    engine::Time& time = owner.GetEngine().GetTime();
    time.setTargetFrameRate(time.targetFrameRate() < 31 ? 60 : 30);
    if (SO_PlayerSettings && SO_PlayerSettings->Value) {
        SO_PlayerSettings->Value->TargetFrameRate = time.targetFrameRate();
    } else if (SO_EarlySettingsChoices) {
        // With no record yet, the choice is kept here so that it is not lost.
        SO_EarlySettingsChoices->TargetFrameRate = time.targetFrameRate();
    }
    FillFrameRate(time.targetFrameRate());
    Save();
}

// Flips the device's current state, not the recorded one, so a tap has an effect even if the two
// differ. The record or the early choices then take the new value.
void SettingsControls::OnWakeLockButtonSelected() {
    Tap();
    services::IDeviceServices& device = services::DeviceServices::Current();
    const bool neverSleep = !device.ScreenNeverSleeps();
    device.SetScreenNeverSleeps(neverSleep);
    if (SO_PlayerSettings && SO_PlayerSettings->Value) {
        SO_PlayerSettings->Value->WakeLockEnabled = neverSleep;
    } else if (SO_EarlySettingsChoices) {
        SO_EarlySettingsChoices->WakeLockEnabled = neverSleep;
    }
    SetParameter(WakeLockParams, "x",
                 localisation::Localization::Global().GetTranslation(neverSleep ? "on" : "off"));
    Save();
}

void SettingsControls::OnSondButtonSelected() {
    Tap();
    if (AudioSettingsModal* modal = AudioSettingsModalPrefab.Instantiate()) {
        // The modal is filled before it is stacked, so it does not appear with its template's
        // values.
        modal->UpdateVisual();
        ShowModal(modal);
    }
}

// In this class the plain name CCPAOptOutModal finds the member that makes the modal, so the type
// has to be written with vr::.
void SettingsControls::OnGDPRButtonSelected() {
    Tap();
    // A fresh modal shows its template's look until told the player's choice.
    if (vr::CCPAOptOutModal* modal = CCPAOptOutModal ? CCPAOptOutModal() : nullptr) {
        modal->UpdateVisual();
        ShowModal(modal);
    }
}

void SettingsControls::OpenLink(const std::string& url, const std::string& analyticsLabel) const {
    // Logged before the address is tested, so a tap counts even when no link is configured.
    AnalyticsManager::LogEvent("ExternalLink", kItemName, analyticsLabel);
    if (url.empty()) {
        engine::Log::Warning("Settings: no address configured for " + analyticsLabel);
        return;
    }
    services::DeviceServices::Current().OpenURL(url);
}

void SettingsControls::OnFeedbackButtonSelected() {
    Tap();
    // Tested before the link is built, because OpenLink looks only at the finished link. This
    // branch logs the event itself; the normal path leaves that to OpenLink, so each tap is logged
    // once.
    if (Links.supportMail.empty()) {
        AnalyticsManager::LogEvent("ExternalLink", kItemName, "FeedbackEmail");
        engine::Log::Warning("Settings: no support mail configured");
        return;
    }
    const std::string version =
        SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildVersion() : "";
    const std::string dataVersion = SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : "";
    OpenLink(FeedbackMailLink(Links.supportMail, version, dataVersion, UID()), "FeedbackEmail");
}

void SettingsControls::OnChatButtonSelected() {
    Tap();
    OpenLink(Links.chatUrl, Links.chatAnalyticsLabel);
}

void SettingsControls::OnWikiButtonSelected() {
    Tap();
    OpenLink(Links.wikiUrl, "Wiki");
}

void SettingsControls::OnTermsSelected() {
    Tap();
    OpenLink(Links.termsUrl, "Terms");
}

void SettingsControls::OnPrivacyPolicySelected() {
    Tap();
    OpenLink(Links.privacyUrl, "Privacy");
}

void SettingsControls::OnDataKeyButtonSelected() {
    Tap();
    services::DeviceServices::Current().SetClipboardText(UID());
}

void SettingsControls::OnDebugUploadData() {
    Tap();
    ShowModal(DebugUploadDataModal.Instantiate());
}

// Shows the question and starts listening for its answer. Nothing is reset here; that waits for
// OnResetGameConfirmed.
void SettingsControls::OnDebugResetGameButtonSelected(engine::Component& owner) {
    Tap();
    ShowModal(ResetGameConfirmModal ? ResetGameConfirmModal() : nullptr);
    if (!SE_ConfirmResetButtonSelected) {
        return;
    }
    // The response is added once even if the button is tapped again before an answer; a second one
    // would run the reset twice.
    if (!confirmHandle_) {
        // The owner is held by handle and tested when the answer arrives, since it may be gone by
        // then.
        confirmHandle_ = ConfirmResetSelectedEvent.AddListener(
            [this, owner = engine::Handle<engine::Component>(&owner)](bool doReset) {
                if (owner) {
                    OnResetGameConfirmed(*owner, doReset);
                }
            });
    }
    SE_ConfirmResetButtonSelected->RegisterListener(
        confirmResetSelectedListener.Get(SE_ConfirmResetButtonSelected, ConfirmResetSelectedEvent));
}

// Runs after an answer and again from the owner's disable step, so it must cope with having
// nothing to remove. IsMade avoids creating the lazy listener just to unregister it.
void SettingsControls::StopListeningForReset() {
    if (SE_ConfirmResetButtonSelected && confirmResetSelectedListener.IsMade()) {
        SE_ConfirmResetButtonSelected->UnregisterListener(
            confirmResetSelectedListener.Get(SE_ConfirmResetButtonSelected, ConfirmResetSelectedEvent));
    }
    if (confirmHandle_) {
        ConfirmResetSelectedEvent.RemoveListener(confirmHandle_);
        confirmHandle_ = {};
    }
}

void SettingsControls::OnResetGameConfirmed(engine::Component& owner, bool doReset) {
    // The answer arrives inside its event's raise, which a listener must not
    // leave then: stop listening at the end of the frame.
    owner.StartRoutine([](SettingsControls& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        self.StopListeningForReset();
    }(*this));
    // A refusal ends here, with only the listening stopped.
    if (!doReset) {
        return;
    }
    AnalyticsManager::LogEvent("DBG_ResetGame");
    if (SE_RemoveModalStack) {
        SE_RemoveModalStack->Raise();
    }
    // The modals are told to go first and the reset follows at the end of the frame. The event is
    // passed as a parameter, not captured: the lambda object is gone once this statement ends,
    // while parameters live on in the suspended coroutine.
    owner.StartRoutine([](GameEvent* reset) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (reset) {
            reset->Raise();
        }
    }(DebugResetGameEvent));
}

// Unlike the reset, this asks for no confirmation and raises its event in the same call.
void SettingsControls::DebugClearCache() {
    AnalyticsManager::LogEvent("DBG_ClearCache");
    if (SE_RemoveModalStack) {
        SE_RemoveModalStack->Raise();
    }
    if (SE_DebugClearCache) {
        SE_DebugClearCache->Raise();
    }
}

// Both tap handlers test both counters, so the order of taps does not matter: three settings taps
// and then seven here open the panel on the seventh, and the reverse opens it on the third
// settings tap.
void SettingsControls::OnBuildNumberButtonSelected() {
    ++counter;
    if (counter >= kBuildNumberTaps && settingscounter >= kSettingsTaps) {
        OpenPanel();
    }
}

void SettingsControls::OnSettingsButtonSelected() {
    ++settingscounter;
    if (settingscounter >= kSettingsTaps && counter >= kBuildNumberTaps) {
        OpenPanel();
    }
}

void SettingsControls::OpenPanel() {
    // Reset even when no lock is configured. Only this counter restarts; settingscounter keeps its
    // total, so seven more build number taps are enough to get here again.
    counter = 0;
    if (!DeveloperLock) {
        engine::Log::Info("Settings: the developer panel has no lock configured and stays shut");
        return;
    }
    if (SecretSauceModal* panel = SecretSettingsPrefab.Instantiate()) {
        // The lock is handed over before the panel is shown, since without one the panel cannot be
        // unlocked.
        panel->Lock = DeveloperLock;
        ShowModal(panel);
    }
}

}  // namespace vr
