#pragma once

// Builds the settings sub-screen's page and the templates of the modals it
// opens (language list, sound settings, developer panel), wires every row to
// its handler and binds every asset field. The link addresses and the
// developer panel's lock come from the app's configuration under the assets
// folder; the panel reloads its term tables from the assets' "i18n" folder.
//
// Rows are named so scripts can tap them: "LanguageButton", "FPSButton",
// "WakeLockButton", "SoundButton", "GDPRButton", "FeedbackButton",
// "ChatButton", "WikiButton", "TermsButton", "PrivacyButton",
// "DataKeyButton", "DebugUploadButton", "ResetGameButton",
// "ClearCacheButton", "BuildNumberButton" and "DataVersionButton" (the
// second control of the hidden tap sequence).

#include "app/modals/ModalTemplate.h"
#include "platform/engine/Asset.h"

#include <filesystem>
#include <functional>

namespace vr::engine {
class Node;
}

namespace vr {

class AudioSettingsModal;
class CCPAOptOutModal;
class ChooseLanguageModal;
class DebugUploadData;
class IModalView;
class SecretSauceModal;
class SettingsModal;
class SettingsSubScreen;
struct NavigationBuildOptions;

struct SettingsScreenOptions {
    std::filesystem::path AssetsFolder;
    // The shell's modals, when it has them: without one, its row shows nothing.
    std::function<IModalView*()> ResetGameConfirmModal;
    std::function<vr::CCPAOptOutModal*()> CCPAOptOutModal;
    ModalTemplate<DebugUploadData> DebugUploadDataModal;
};

// Adds the settings sub-screen and its rows to `page` (which has its
// rectangle) and binds them.
SettingsSubScreen& InstallSettingsScreen(engine::Node& page, const engine::AssetBinder& binder,
                                         const SettingsScreenOptions& options);

// Registers InstallSettingsScreen as the navigation's settings page. The
// binder's registry and aliases must outlive the navigation.
void AddSettingsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                            SettingsScreenOptions options);

ModalTemplate<ChooseLanguageModal> MakeChooseLanguageModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder);
ModalTemplate<AudioSettingsModal> MakeAudioSettingsModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);
ModalTemplate<SecretSauceModal> MakeSecretSauceModalTemplate(engine::Scene& scene,
                                                             const engine::AssetBinder& binder,
                                                             const std::filesystem::path& termTablesFolder);
// The older settings panel, opened by SettingsButton.
ModalTemplate<SettingsModal> MakeSettingsModalTemplate(engine::Scene& scene,
                                                       const engine::AssetBinder& binder,
                                                       const SettingsScreenOptions& options);

}  // namespace vr
