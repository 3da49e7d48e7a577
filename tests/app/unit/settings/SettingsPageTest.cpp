/*
 * Drives the installed settings page by tapping its rows by node name, then checks the settings
 * record, the device services, the shown labels and the raised events. The fixture prepares the
 * device, the localisation, the player record and the signed-in player before it installs the
 * page, and takes the shared ones down again afterwards. Where a row opens a modal, a test listens
 * on the modal stack event in place of a modal manager. The last test uses no fixture and builds
 * the page through the main navigation instead.
 */
#include "app/SecretSauceModal.h"
#include "app/SettingsButton.h"
#include "app/SettingsModal.h"
#include "app/SettingsScreenInstaller.h"
#include "app/SettingsSubScreen.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "app/navigation/NavigationInstaller.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "app/AudioSettingsModal.h"
#include "app/ChooseLanguageModal.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/localisation/Localization.h"
#include "platform/services/DeviceServices.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/UiDriver.h"
#include "app/unit/ShellFixture.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

SettingsScreenOptions PackagedConfiguration() {
    SettingsScreenOptions options;
    options.AssetsFolder = VR_ASSETS_DIR;
    return options;
}

// Labels read the localisation package, as the game's labels do.
class PackageTerms final : public ui::ITermSource {
public:
    // Passes language changes in the package on to the labels that use this source; without this,
    // shown texts would keep the old language.
    PackageTerms() {
        listener_ = Package().AddLocalizeListener([this] { NotifyLanguageChanged(); });
    }
    // The package is global and outlives this object, while the callback holds a pointer to it, so
    // the listener has to be removed here.
    ~PackageTerms() override { Package().RemoveLocalizeListener(listener_); }
    std::string Translate(const std::string& term) override { return Package().GetTranslation(term); }
    std::string Render(const std::string& term, const Parameters& parameters) override {
        return Package().GetTranslation(term, true, true, parameters);
    }
    static localisation::Localization& Package() { return localisation::Localization::Global(); }

private:
    std::uint64_t listener_ = 0;
};

// The installed settings page in a canvas, signed in, with the packaged
// configuration.
class SettingsPageTest : public ShellFixture {
protected:
    SettingsPageTest() {
        // Installed ahead of the page, so that taps reach the logging device, whose clipboard,
        // opened links and sleep state the tests can read.
        services::DeviceServices::Install(&device);
        auto& package = PackageTerms::Package();
        package.LoadFolder(VR_ASSETS_DIR "/i18n");
        package.LoadTable("Spanish", R"({"SET/SET_WakeLock": "Pantalla: {[x]}", "on": "Sí", "off": "No"})",
                          "test");
        package.SetCurrentLanguage("English");
        // The source is set before the page is installed, so its labels find their translations
        // from the start.
        ui.SetTermSource(&terms);
        Asset<PlayerSettingsVariable>("SO_PlayerSettings").Value =
            std::make_shared<VaultreachPlayerSettings>();
        // The signed-in player's UID is what the data key row shows and copies, so it is set
        // before installation too.
        auto player = std::make_shared<FirebasePlayerData>();
        player->UID = "uid-1";
        Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").SetValue(player);
        engine::Node& page = canvas.AddChild("SettingsScreen");
        page.AddComponent<ui::RectTransform>().Stretch();
        screen = &InstallSettingsScreen(page, binder, PackagedConfiguration());
        driver.Frames(2);
    }
    ~SettingsPageTest() override {
        // The scene goes first, while the term source and the device its components may use are
        // still alive. Then the pointers to this fixture's members are withdrawn from the UI and
        // from the device services. The language is put back because the package is global, and a
        // test that chose Spanish would otherwise pass it on to the next one.
        engine.GetScene().Clear();
        ui.SetTermSource(nullptr);
        PackageTerms::Package().SetCurrentLanguage("English");
        services::DeviceServices::Install(nullptr);
    }

    VaultreachPlayerSettings& Record() { return *Asset<PlayerSettingsVariable>("SO_PlayerSettings").Value; }

    PackageTerms terms;
    services::LoggingDeviceServices device;
    ui::UiDriver driver{engine, ui};
    SettingsSubScreen* screen = nullptr;
};

TEST_F(SettingsPageTest, TappingTheScreenSleepRowWritesTheRecordAndItsLabel) {
    // Reading the starting value keeps the test independent of the record's default: a start of
    // false expects true and the label word "On", a start of true expects false and "Off".
    const bool before = Record().WakeLockEnabled;
    std::string error;
    ASSERT_TRUE(driver.Tap("WakeLockButton", &error)) << error;
    driver.Frames(1);
    EXPECT_EQ(Record().WakeLockEnabled, !before);
    EXPECT_EQ(device.ScreenNeverSleeps(), !before);
    const std::string expected = !before ? "On" : "Off";
    // The label's word travels as a localisation parameter, the last in the list, so this checks
    // the value handed over and not the rendered sentence.
    EXPECT_EQ(screen->Controls.WakeLockParams->Parameters().back().second, expected);
    ASSERT_TRUE(driver.Tap("WakeLockButton", &error)) << error;
    EXPECT_EQ(Record().WakeLockEnabled, before);
}

TEST_F(SettingsPageTest, TappingTheFrameRateRowSwitchesTheEngineAndTheRecord) {
    // A fixed start of 30 makes the tap's result certain, since the toggle depends on the current
    // rate.
    engine.GetTime().setTargetFrameRate(30);
    ASSERT_TRUE(driver.Tap("FPSButton"));
    EXPECT_EQ(engine.GetTime().targetFrameRate(), 60);
    EXPECT_EQ(Record().TargetFrameRate, 60);
}

TEST_F(SettingsPageTest, EveryRowIsWiredAndTheLabelsShowTheSignedInPlayer) {
    for (const char* row :
         {"LanguageButton", "FPSButton", "WakeLockButton", "SoundButton", "GDPRButton", "FeedbackButton",
          "ChatButton", "WikiButton", "TermsButton", "PrivacyButton", "DataKeyButton", "DebugUploadButton",
          "ResetGameButton", "ClearCacheButton", "BuildNumberButton", "DataVersionButton"}) {
        EXPECT_TRUE(driver.Read(row).found) << row;
    }
    // One tap on this row copies the UID to the clipboard; the label shows the same UID inside a
    // longer text.
    ASSERT_TRUE(driver.Tap("DataKeyButton"));
    EXPECT_EQ(device.ClipboardText(), "uid-1");
    EXPECT_NE(driver.Read("DataKeyButton/Label").text.find("uid-1"), std::string::npos);
}

TEST_F(SettingsPageTest, TheConfiguredLinksOpenFromTheirRows) {
    // Checked first because an empty address would give the comparison below nothing to prove.
    ASSERT_FALSE(screen->Controls.Links.wikiUrl.empty());
    ASSERT_TRUE(driver.Tap("WikiButton"));
    ASSERT_TRUE(driver.Tap("FeedbackButton"));
    ASSERT_EQ(device.OpenedLinks().size(), 2u);
    EXPECT_EQ(device.OpenedLinks()[0], screen->Controls.Links.wikiUrl);
    // rfind with position 0 can match only at the very start, so a result of 0 means the link
    // begins with that prefix.
    EXPECT_EQ(device.OpenedLinks()[1].rfind("mailto:", 0), 0u);
}

TEST_F(SettingsPageTest, TheHiddenTapSequenceOpensThePanelWithThePackagedLock) {
    ASSERT_TRUE(screen->Controls.DeveloperLock);
    GameEventOfIModalViewBool& stack = Asset<GameEventOfIModalViewBool>("SE_AddModalToStack");
    std::vector<IModalView*> shown;
    ResponseList<IModalView*, bool> responses;
    // Keeps the modals and ignores the flag sent with them. Nothing is rendered, so the panel is
    // used through its pointer.
    responses.AddListener([&shown](IModalView* modal, bool) { shown.push_back(modal); });
    BasicGameEventListener<IModalView*, bool> listener;
    listener.GameEvent = &stack;
    listener.Event = &responses;
    stack.RegisterListener(listener);
    // Both tap counts are needed. The data version row is tapped to its full count first, so the
    // last build number tap is the one that opens the panel.
    for (int i = 0; i < SettingsControls::kSettingsTaps; ++i) {
        ASSERT_TRUE(driver.Tap("DataVersionButton"));
    }
    for (int i = 0; i < SettingsControls::kBuildNumberTaps; ++i) {
        ASSERT_TRUE(driver.Tap("BuildNumberButton"));
    }
    stack.UnregisterListener(listener);
    ASSERT_EQ(shown.size(), 1u);
    auto* panel = dynamic_cast<SecretSauceModal*>(shown[0]);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->PasswordEntry);
    BoolVariable& frameCounter = Asset<BoolVariable>("SO_ShowFrameCounter");
    // The counter has to be off beforehand, otherwise the check after submitting would prove
    // nothing about the panel.
    EXPECT_FALSE(frameCounter.Value);
    panel->PasswordEntry->SetText("vaultkeeper");
    panel->OnPasswordSubmitButtonSelected();
    EXPECT_TRUE(frameCounter.Value) << "the unlocked panel turns the frame counter on";
}

TEST_F(SettingsPageTest, ChoosingALanguageReRendersTheShownTexts) {
    // Brings the row to "On" so there is a known English text to compare with once the language
    // has changed.
    ASSERT_TRUE(driver.Tap("WakeLockButton"));
    ASSERT_EQ(driver.Read("WakeLockButton/Label").text, "Keep screen on: On");
    // Stands in for the modal manager: what is stacked shows on the canvas.
    ResponseList<IModalView*, bool> shown;
    shown.AddListener([this](IModalView* modal, bool) { modal->RenderContents(&canvas); });
    BasicGameEventListener<IModalView*, bool> shownListener;
    auto& stack = Asset<GameEventOfIModalViewBool>("SE_AddModalToStack");
    shownListener.GameEvent = &stack;
    shownListener.Event = &shown;
    stack.RegisterListener(shownListener);
    ASSERT_TRUE(driver.Tap("LanguageButton"));
    // Only the language modal should be drawn by this listener, so it is removed as soon as the
    // tap has delivered that modal.
    stack.UnregisterListener(shownListener);
    driver.Frames(1);
    std::string chosen;
    ResponseList<std::string> responses;
    responses.AddListener([&chosen](std::string language) { chosen = std::move(language); });
    BasicGameEventListener<std::string> listener;
    auto& selected = Asset<GameEventString>("SE_LanguageSelected");
    listener.GameEvent = &selected;
    listener.Event = &responses;
    selected.RegisterListener(listener);
    // The result is kept and asserted after unregistering: an ASSERT returns from the test at
    // once, which would leave the event holding a listener whose stack frame is gone.
    const bool tapped = driver.Tap("LanguageSpanish");
    selected.UnregisterListener(listener);
    ASSERT_TRUE(tapped);
    EXPECT_EQ(chosen, "Spanish");
    // What the character tracker does with the choice: store it, announce it.
    Record().CurrentLanguage = chosen;
    Asset<GameEvent>("SE_PlayerSettingsUpdated").Raise();
    driver.Frames(1);
    // The settings event alone makes the page apply the stored language. The package then notifies
    // the term source, and the label on screen changes to the Spanish table's text.
    EXPECT_EQ(PackageTerms::Package().CurrentLanguage(), "Spanish");
    EXPECT_EQ(driver.Read("WakeLockButton/Label").text.rfind("Pantalla: ", 0), 0u);
    // The first check covers the flag the controls choose, the second the sprite actually shown on
    // the page.
    EXPECT_EQ(screen->Controls.flagSprite(), screen->Controls.SpainFlag);
    EXPECT_EQ(driver.Read("LanguageImage").sprite, screen->Controls.SpainFlag);
}

TEST_F(SettingsPageTest, TheSoundModalsSwitchesAndSlidersWriteTheRecord) {
    int sfxToggled = 0;
    ResponseList<> responses;
    responses.AddListener([&sfxToggled] { ++sfxToggled; });
    BasicGameEventListener<> listener;
    auto& toggled = Asset<GameEvent>("SE_SFXToggled");
    listener.GameEvent = &toggled;
    listener.Event = &responses;
    toggled.RegisterListener(listener);
    // Instantiated straight from the template, with no tap and no modal stack, so UpdateVisual has
    // to be called by hand to bring the controls in line with the record.
    AudioSettingsModal* modal = screen->Controls.AudioSettingsModalPrefab.Instantiate();
    ASSERT_NE(modal, nullptr);
    modal->UpdateVisual();
    // The slider must start out usable, or finding it locked after the switch would show nothing.
    ASSERT_TRUE(modal->SFXSlider->interactable());
    modal->SFXCheckBoxButton->onClick.Invoke();
    EXPECT_TRUE(Record().SFXDisabled);
    EXPECT_FALSE(modal->SFXSlider->interactable());
    EXPECT_FALSE(modal->SFXCheckBoxImage->GetNode().activeSelf());
    EXPECT_EQ(sfxToggled, 1);
    // The record holds the slider position less one: 0.25 is stored as 0.25 - 1 = -0.75.
    modal->MusicSlider->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Record().MusicVolume, -0.75f);
    modal->MusicCheckBoxButton->onClick.Invoke();
    EXPECT_TRUE(Record().MusicDisabled);
    toggled.UnregisterListener(listener);
}

TEST(SettingsScreenMakerTest, TheNavigationShowsTheSettingsPage) {
    engine::Engine engine;
    ui::UiSystem ui(engine);
    engine::Node& canvas = engine.GetScene().CreateRoot("Canvas");
    canvas.AddComponent<ui::RectTransform>();
    canvas.AddComponent<ui::Canvas>();
    engine::AssetAliases aliases;
    AddNavigationAliases(aliases);
    engine::AssetBinder binder{engine.Assets(), aliases};
    NavigationBuildOptions options;
    // The maker has to be in the options before the navigation is built from them, since building
    // is what creates the screens.
    AddSettingsScreenMaker(options, binder, PackagedConfiguration());
    const MainNavigation nav = BuildMainNavigation(canvas, binder, options);
    SubMatrixScreen* screen = nav.Screens.at(SubscreenName::SettingsScreen);
    ASSERT_NE(dynamic_cast<SettingsSubScreen*>(screen), nullptr);
    // The page must carry the same name under which the navigation files it, and its rows must
    // already exist.
    EXPECT_EQ(screen->SubscreenName, SubscreenName::SettingsScreen);
    EXPECT_NE(screen->GetNode().Find("SettingsList/WakeLockButton"), nullptr);
    // Clears the scene while the binder, the aliases and the UI system still exist; as locals
    // declared after the engine they are destroyed before it.
    engine.GetScene().Clear();
}

}  // namespace
}  // namespace vr::test
