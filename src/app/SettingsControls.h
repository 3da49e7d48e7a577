#pragma once

// What the settings sub-screen and the settings modal share: the controls'
// handlers, the labels they fill and the hidden tap sequence that opens the
// developer panel. The owner component decides whether taps click
// (`PlayTaps`) and passes itself for routines.
//
// Guarantees: links leave the game only from the link settings of the app's
// configuration and only as http, https or mailto addresses; the developer
// panel opens only when its lock is configured; a frame-rate or
// screen-sleep change is saved at once.

#include "app/modals/ModalTemplate.h"
#include "app/records/EarlySettingsChoices.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "platform/services/DeveloperPanelSettings.h"
#include "platform/services/LinkSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vr {

class AudioSettingsModal;
class CCPAOptOutModal;
class ChooseLanguageModal;
class CurrentDataSource;
class DebugUploadData;
class FirebasePlayerDataVariable;
class IDataSource;
class SecretSauceModal;

namespace engine {
class AssetBinder;
class Component;
}  // namespace engine

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

class SettingsControls {
public:
    static constexpr int kBuildNumberTaps = 7;
    static constexpr int kSettingsTaps = 3;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    engine::Handle<ui::Image> LanguageImage;
    std::string AmericanFlag = "flags/AmericanFlag";
    std::string SpainFlag = "flags/SpainFlag";
    std::string GermanFlag = "flags/GermanFlag";
    std::string FrenchFlag = "flags/FrenchFlag";
    std::string PortugueseFlag = "flags/PortugueseFlag";
    engine::Handle<ui::LocalizedText> FPSParams;
    engine::Handle<ui::LocalizedText> WakeLockParams;
    engine::Handle<ui::LocalizedText> BuildNumberParams;
    engine::Handle<ui::LocalizedText> DataVersionParams;
    engine::Handle<ui::LocalizedText> DataKeyParams;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    // Where a choice made before the record is read waits for it.
    EarlySettingsChoices* SO_EarlySettingsChoices = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    BuildNumberVariable* SO_BuildNumber = nullptr;
    StringVariableNonSerialized* SO_PlayerDataVersion = nullptr;
    GameEvent* SE_PlayerSettingsUpdated = nullptr;
    GameEventBool* SE_ConfirmResetButtonSelected = nullptr;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEvent* SE_RemoveModalStack = nullptr;
    GameEvent* DebugResetGameEvent = nullptr;
    GameEvent* SE_DebugClearCache = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // Makes the reset confirmation with its four terms set.
    std::function<IModalView*()> ResetGameConfirmModal;
    ModalTemplate<ChooseLanguageModal> ChooseLanguageModalPrefab;
    ModalTemplate<AudioSettingsModal> AudioSettingsModalPrefab;
    std::function<vr::CCPAOptOutModal*()> CCPAOptOutModal;
    ModalTemplate<DebugUploadData> DebugUploadDataModal;
    ModalTemplate<SecretSauceModal> SecretSettingsPrefab;
    services::LinkSettings Links;
    std::optional<services::DeveloperPanelSettings> DeveloperLock;
    bool PlayTaps = true;

    void Bind(engine::AssetBinder& binder);

    const std::string& flagSprite() const;
    IDataSource* gameDataGateway() const;
    std::string UID() const;

    void UpdateBuildInfo(const engine::Component& owner);
    void UpdatePlayerSettings();
    // The screen-sleep label, from the record when one is held.
    void FillWakeLock();
    void UpdateFlag();

    void OnLanguageButtonSelected();
    void OnFpsToggleSelected(engine::Component& owner);
    void OnWakeLockButtonSelected();
    void OnSondButtonSelected();
    void OnGDPRButtonSelected();
    void OnFeedbackButtonSelected();
    void OnChatButtonSelected();
    void OnWikiButtonSelected();
    void OnTermsSelected();
    void OnPrivacyPolicySelected();
    void OnDataKeyButtonSelected();
    void OnDebugUploadData();
    void OnDebugResetGameButtonSelected(engine::Component& owner);
    void OnResetGameConfirmed(engine::Component& owner, bool doReset);
    void DebugClearCache();
    void OnBuildNumberButtonSelected();
    void OnSettingsButtonSelected();

    // Stops hearing the reset answer (the owner's disable step).
    void StopListeningForReset();
    // While the owner is enabled, a language change re-fills the values the
    // rows show translated (frame-rate name, on and off).
    void FollowLanguage(const engine::Component& owner);
    void StopFollowingLanguage();

    int counter = 0;
    std::uint64_t languageListener_ = 0;
    int settingscounter = 0;

private:
    void Tap() const;
    void Save() const;
    void OpenLink(const std::string& url, const std::string& analyticsLabel) const;
    void OpenPanel();
    void FillFrameRate(int rate);
    void ShowModal(IModalView* modal) const;

    CueEventOfBool ConfirmResetSelectedEvent;
    LazyListener<GameEventBoolListener> confirmResetSelectedListener;
    ResponseHandle confirmHandle_;
};

}  // namespace vr
