/*
 * Builds the settings page and the modals reached from it as trees of nodes made in code. The
 * builders work alike: a component is added, rows are made whose taps reach it through Call, the
 * controls it needs are stored in its fields, and BindAs runs once those are set. The page and the
 * older settings modal share SharedRows, AddFlag and Configure, so a change there reaches both.
 * The page is built at once on the caller's node, while each modal is returned as a template
 * holding a builder, so whatever a builder captures by reference must outlive the template.
 */
#include "app/SettingsScreenInstaller.h"

#include "app/AudioSettingsModal.h"
#include "app/ChooseLanguageModal.h"
#include "app/DebugUploadData.h"
#include "app/LanguageSelect.h"
#include "app/QM_TMP_Dropdown.h"
#include "app/SecretSauceModal.h"
#include "app/SettingsModal.h"
#include "app/SettingsSubScreen.h"
#include "app/SettingsWidgets.h"
#include "app/connectivity/ConnectivityInstaller.h"
#include "app/connectivity/SignInOptions.h"
#include "app/navigation/NavigationInstaller.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/services/DeveloperPanelSettings.h"
#include "platform/services/LinkSettings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

using namespace settings_widgets;

constexpr float kPageWidth = 500.0f;
constexpr float kModalWidth = 460.0f;
// Space above the first row. Panel heights add it twice, 24 in all, to leave as much below the
// last row.
constexpr float kTop = 12.0f;

// A handler that runs only while its component lives.
template <class T, void (T::*Handler)()>
std::function<void()> Call(T& owner) {
    // The closure keeps a handle instead of a reference, so a tap that comes after the component
    // is gone finds null and does nothing. The method is a template argument, so the handle is all
    // there is to store.
    return [owner = engine::Handle<T>(owner)] {
        if (T* live = owner.Get()) {
            (live->*Handler)();
        }
    };
}

// The rows both settings screens share; `subScreen` adds the sound
// settings and the opt-out.
template <class T>
std::vector<SettingsRow> SharedRows(T& owner, bool subScreen,
                                    const std::function<void(std::vector<SettingsRow>&)>& extra) {
    // The rows carry pointers to parameter fields inside the owner's Controls, so the owner has to
    // stay at its address for as long as those pointers are used.
    SettingsControls& c = owner.Controls;
    // The language row has to stay first: both callers hang the flag on the front node of what
    // AddRows returns.
    std::vector<SettingsRow> rows{
        {"LanguageButton", "SET/SET_Language", Call<T, &T::OnLanguageButtonSelected>(owner)},
        {"FPSButton", "SET/SET_FrameRate", Call<T, &T::OnFpsToggleSelected>(owner), &c.FPSParams},
        {"WakeLockButton", "SET/SET_WakeLock", Call<T, &T::OnWakeLockButtonSelected>(owner),
         &c.WakeLockParams},
    };
    if (subScreen) {
        // What this adds lands between the wake-lock and feedback rows. It must hold a function
        // when subScreen is true, since calling an empty std::function throws; the modal passes an
        // empty one along with false. The page gets 3 + 2 + 11 = 16 rows, the modal 3 + 11 = 14.
        extra(rows);
    }
    const std::vector<SettingsRow> rest{
        {"FeedbackButton", "SET/SET_Feedback", Call<T, &T::OnFeedbackButtonSelected>(owner)},
        {"ChatButton", "SET/SET_Chat", Call<T, &T::OnChatButtonSelected>(owner)},
        {"WikiButton", "SET/SET_Wiki", Call<T, &T::OnWikiButtonSelected>(owner)},
        {"TermsButton", "SET/SET_Terms", Call<T, &T::OnTermsSelected>(owner)},
        {"PrivacyButton", "SET/SET_Privacy", Call<T, &T::OnPrivacyPolicySelected>(owner)},
        {"DataKeyButton", "SET/SET_DataKey", Call<T, &T::OnDataKeyButtonSelected>(owner), &c.DataKeyParams},
        {"DebugUploadButton", "SET/SET_SupportUpload", Call<T, &T::OnDebugUploadData>(owner)},
        {"ResetGameButton", "SET/SET_ResetGame", Call<T, &T::OnDebugResetGameButtonSelected>(owner)},
        {"ClearCacheButton", "SET/SET_ClearCache", Call<T, &T::DebugClearCache>(owner)},
        {"BuildNumberButton", "SET/SET_BuildNumber", Call<T, &T::OnBuildNumberButtonSelected>(owner),
         &c.BuildNumberParams},
        {"DataVersionButton", "SET/SET_DataVersion", Call<T, &T::OnSettingsButtonSelected>(owner),
         &c.DataVersionParams},
    };
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// The tick at a row's right end.
ui::Image& AddTick(engine::Node& row) {
    engine::Node& tick = row.AddChild("CheckMark");
    auto& rect = AddRect(tick);
    // Anchors and pivot all sit at the middle of the right edge, so the size delta is the plain
    // size and the tick follows that edge at any row width. An offset of -8 and a width of 28 make
    // it cover the strip from 36 to 8 units inside the edge.
    rect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect.SetPivot({1.0f, 0.5f});
    rect.SetSizeDelta({28.0f, 28.0f});
    rect.SetAnchoredPosition({-8.0f, 0.0f});
    auto& image = AddImage(tick, {0.4f, 0.85f, 0.4f, 1.0f});
    // Kept out of hit testing, so a tap on the tick lands on the row behind it.
    image.raycastTarget = false;
    return image;
}

// Places the flag as AddTick places its tick: 48 wide with its right edge 8 in, it covers 56 to 8
// units from the row's edge. The image is stored in the controls so they can reach it after the
// build.
void AddFlag(engine::Node& languageRow, SettingsControls& controls) {
    engine::Node& node = languageRow.AddChild("LanguageImage");
    auto& rect = AddRect(node);
    rect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect.SetPivot({1.0f, 0.5f});
    rect.SetSizeDelta({48.0f, 32.0f});
    rect.SetAnchoredPosition({-8.0f, 0.0f});
    auto& image = AddImage(node, {1.0f, 1.0f, 1.0f, 1.0f});
    image.raycastTarget = false;
    image.preserveAspect = true;
    // The flag of the language in use until the player's settings say which.
    image.SetSprite(controls.flagSprite());
    controls.LanguageImage = image;
}

// What both screens take from the configuration and the options.
void Configure(SettingsControls& controls, engine::Scene& scene, const engine::AssetBinder& binder,
               const SettingsScreenOptions& options) {
    // For the settings modal this runs inside the template's builder, so the links and the lock
    // are loaded again on each build there.
    controls.Links = services::LinkSettings::Load(options.AssetsFolder);
    controls.DeveloperLock = services::DeveloperPanelSettings::Load(options.AssetsFolder);
    controls.ResetGameConfirmModal = options.ResetGameConfirmModal;
    controls.DebugUploadDataModal = options.DebugUploadDataModal;
    controls.ChooseLanguageModalPrefab = MakeChooseLanguageModalTemplate(scene, binder);
    controls.SecretSettingsPrefab =
        MakeSecretSauceModalTemplate(scene, binder, options.AssetsFolder / "i18n");
}

// A modal's frame: a panel of the given height centred on its root.
engine::Node& ModalFrame(engine::Node& root, float width, float height) {
    // The root fills its parent, so the centred anchors keep the panel in the middle at any screen
    // size. With both anchors at one point, the size delta is exactly the width and height passed
    // in. Callers get the panel, not the root, and add their rows to it.
    AddRect(root).Stretch();
    engine::Node& panel = root.AddChild("Panel");
    auto& rect = AddRect(panel);
    rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetSizeDelta({width, height});
    AddImage(panel, kPanelColour).skin = ui::ImageSkin::Panel;
    return panel;
}

}  // namespace

SettingsSubScreen& InstallSettingsScreen(engine::Node& page, const engine::AssetBinder& binder,
                                         const SettingsScreenOptions& options) {
    // Its first refresh must see the bound fields: enable it only once built.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<SettingsSubScreen>();
    SettingsControls& controls = screen.Controls;
    Configure(controls, page.GetScene(), binder, options);
    controls.CCPAOptOutModal = options.CCPAOptOutModal;
    controls.AudioSettingsModalPrefab = MakeAudioSettingsModalTemplate(page.GetScene(), binder);

    engine::Node& list = page.AddChild("SettingsList");
    AddRect(list).Stretch();
    const auto rows = SharedRows(screen, true, [&screen](std::vector<SettingsRow>& more) {
        more.push_back({"SoundButton", "SET/SET_Sound",
                        Call<SettingsSubScreen, &SettingsSubScreen::OnSondButtonSelected>(screen)});
        more.push_back({"GDPRButton", "SET/SET_DataSharing",
                        Call<SettingsSubScreen, &SettingsSubScreen::OnGDPRButtonSelected>(screen)});
    });
    const auto nodes = AddRows(list, rows, kTop, kPageWidth);
    AddFlag(*nodes.front(), controls);
    BindAs(screen, binder);
    // Puts back the state the caller had. An active page is enabled here with the finished screen
    // on it, which leads to OnEnable and the first refresh; a page that came in inactive stays so.
    page.SetActive(wasActive);
    return screen;
}

void AddSettingsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                            SettingsScreenOptions options) {
    // The closure owns its copies of the binder and the options, so the caller's own need not
    // last. Assigning here replaces a maker set earlier for this page, and nothing is built until
    // the maker is called.
    navigation.Makers[SubscreenName::SettingsScreen] =
        [binder, options = std::move(options)](engine::Node& page) -> SubMatrixScreen& {
        return InstallSettingsScreen(page, binder, options);
    };
}

ModalTemplate<ChooseLanguageModal> MakeChooseLanguageModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder) {
    return {scene, "ChooseLanguageModal", [binder](engine::Node& root) -> ChooseLanguageModal& {
                const auto& languages = localisation::Localization::SupportedLanguages();
                // The extra row in the height is the close button: 10 languages would give room
                // for 11 rows plus 24 for the margins.
                engine::Node& panel =
                    ModalFrame(root, kModalWidth, RowsHeight(languages.size() + 1) + 2 * kTop);
                auto& modal = root.AddComponent<ChooseLanguageModal>();
                modal.Container = panel.GetComponent<ui::RectTransform>();
                std::vector<SettingsRow> rows;
                for (const std::string& language : languages) {
                    // No handler yet, because the component that takes the tap can only be added
                    // once the row's node exists. A language "French" would give the node
                    // "LanguageFrench" and the term "LANG/LANG_French".
                    rows.push_back({"Language" + language, "LANG/LANG_" + language, nullptr});
                }
                rows.push_back({"CloseButton", "SET/SET_Close",
                                Call<ChooseLanguageModal, &ChooseLanguageModal::OnXButtonSelected>(modal)});
                const auto nodes = AddRows(panel, rows, kTop, kModalWidth - 20.0f);
                // Nodes come back in the order of the rows, so index i is the row of languages[i].
                // The loop stops at the language count and so leaves out the last node, the close
                // button, which already has its handler.
                for (std::size_t i = 0; i < languages.size(); ++i) {
                    engine::Node& row = *nodes[i];
                    auto& select = row.AddComponent<LanguageSelect>();
                    select.LanguageName = languages[i];
                    select.LanguageText = row.Find("Label")->GetComponent<ui::LocalizedText>();
                    select.CheckMark = AddTick(row);
                    row.GetComponent<ui::Button>()->onClick.AddListener(
                        Call<LanguageSelect, &LanguageSelect::OnSelected>(select));
                    BindAs(select, binder);
                }
                BindAs(modal, binder);
                return modal;
            }};
}

// Uses five slots: sound effects checkbox, its slider, music checkbox, its slider, close button.
// AddRows makes the checkbox and close rows one at a time, while the slider nodes are made by hand
// and set into the slots between.
ModalTemplate<AudioSettingsModal> MakeAudioSettingsModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    return {scene, "AudioSettingsModal", [binder](engine::Node& root) -> AudioSettingsModal& {
                engine::Node& panel = ModalFrame(root, kModalWidth, RowsHeight(5) + 2 * kTop);
                auto& modal = root.AddComponent<AudioSettingsModal>();
                modal.Container = panel.GetComponent<ui::RectTransform>();
                const float width = kModalWidth - 20.0f;
                // The top of a slot is the margin plus the height of the rows before it, so slot 3
                // starts at kTop + RowsHeight(3). Checkboxes and sliders both use it, which keeps
                // them in line.
                auto rowTop = [](int index) { return kTop + RowsHeight(static_cast<std::size_t>(index)); };
                auto checkbox = [&](int index, const std::string& name, const std::string& term,
                                    std::function<void()> onTap) -> engine::Node& {
                    return *AddRows(panel, {{name, term, std::move(onTap)}}, rowTop(index), width).front();
                };
                // Braced initialisers are evaluated left to right, so the children join the panel
                // in this order. The indices used further down depend on it: 0 and 2 are the
                // checkbox rows, 1 and 3 the sliders.
                std::vector<engine::Node*> nodes{
                    &checkbox(0, "SFXCheckBoxButton", "SET/SET_SoundEffects",
                              Call<AudioSettingsModal, &AudioSettingsModal::OnSFXCheckboxSelected>(modal)),
                    &panel.AddChild("SFXSlider"),
                    &checkbox(2, "MusicCheckBoxButton", "SET/SET_Music",
                              Call<AudioSettingsModal, &AudioSettingsModal::OnMusicCheckboxSelected>(modal)),
                    &panel.AddChild("MusicSlider"),
                };
                checkbox(4, "CloseButton", "SET/SET_Close",
                         Call<AudioSettingsModal, &AudioSettingsModal::OnXButtonSelected>(modal));
                PlaceFromTop(*nodes[1], rowTop(1), width, kRowHeight);
                PlaceFromTop(*nodes[3], rowTop(3), width, kRowHeight);
                AddImage(*nodes[1], kRowColour);
                AddImage(*nodes[3], kRowColour);
                // Turns a bare row into a slider from 0 to 1 whose value is shown by the fill. The
                // listener has the same guard as Call but cannot use it, because this handler
                // takes the new value as a float and is chosen at run time.
                auto toSlider = [](engine::Node& row, AudioSettingsModal& owner,
                                   void (AudioSettingsModal::*handler)(float)) -> ui::Slider& {
                    engine::Node& fill = row.AddChild("Fill");
                    auto& fillRect = AddRect(fill);
                    fillRect.Stretch();
                    AddImage(fill, {0.95f, 0.75f, 0.25f, 1.0f}).raycastTarget = false;
                    auto& slider = row.AddComponent<ui::Slider>();
                    slider.minValue = 0.0f;
                    slider.maxValue = 1.0f;
                    slider.fillRect = fillRect;
                    slider.onValueChanged.AddListener(
                        [live = engine::Handle<AudioSettingsModal>(owner), handler](float v) {
                            if (AudioSettingsModal* m = live.Get()) {
                                (m->*handler)(v);
                            }
                        });
                    return slider;
                };
                modal.SFXCheckBoxButton = nodes[0]->GetComponent<ui::Button>();
                modal.SFXCheckBoxImage = AddTick(*nodes[0]);
                modal.SFXSlider = toSlider(*nodes[1], modal, &AudioSettingsModal::OnSFXSliderValueChanged);
                modal.MusicCheckBoxButton = nodes[2]->GetComponent<ui::Button>();
                modal.MusicCheckBoxImage = AddTick(*nodes[2]);
                modal.MusicSlider =
                    toSlider(*nodes[3], modal, &AudioSettingsModal::OnMusicSliderValueChanged);
                BindAs(modal, binder);
                return modal;
            }};
}

namespace {

// The developer panel's rows are a little lower than the settings' own, so
// the panel stays clear of the footer and the top strip that close it.
constexpr float kPanelRowHeight = 34.0f;

// Makes a dropdown in the colour and height of the command rows, moved sideways by x so that two
// can share a line. Options keep the order of the terms, which matters because a choice is known
// by its position.
QM_TMP_Dropdown& AddPanelDropdown(engine::Node& panel, const std::string& name, float top, float width, float x,
                                  const std::vector<std::string>& terms) {
    engine::Node& node = panel.AddChild(name);
    PlaceFromTop(node, top, width, kPanelRowHeight, x);
    AddImage(node, kRowColour);
    auto& dropdown = node.AddComponent<QM_TMP_Dropdown>();
    for (const auto& term : terms) {
        dropdown.options.push_back({term, {}});
    }
    engine::Node& caption = node.AddChild("Label");
    AddRect(caption).Stretch();
    auto& text = caption.AddComponent<ui::Text>();
    text.raycastTarget = false;
    text.SetFontSize(20.0f);  // as the command rows above it
    dropdown.captionText = text;
    return dropdown;
}

}  // namespace

// Puts the password lock, two columns of commands and two dropdowns on one panel. The component is
// added before the panel because the command handlers need it, and the panel's height can only be
// worked out from the finished command list.
ModalTemplate<SecretSauceModal> MakeSecretSauceModalTemplate(engine::Scene& scene,
                                                             const engine::AssetBinder& binder,
                                                             const std::filesystem::path& termTablesFolder) {
    const ModalTemplate<SignInOptions> signInOptions = MakeSignInOptionsTemplate(scene, binder);
    return {
        scene, "SecretSauceModal",
        [binder, termTablesFolder, signInOptions](engine::Node& root) -> SecretSauceModal& {
            using M = SecretSauceModal;
            auto& modal = root.AddComponent<M>();
            modal.SignInOptionsModal = [signInOptions]() -> IModalView* {
                return signInOptions.Instantiate();
            };
            // The order decides the place: the first half, rounded up, fills the left column from
            // the top, and the rest fills the right. Some names are also keys for the button
            // lookup below, so a rename has to be made in both places or the field there ends up
            // null.
            const std::vector<SettingsRow> commands{
                {"Add1000XPButton", "DEV/DEV_Add1000XP", Call<M, &M::OnAdd1000XPButtonSelected>(modal)},
                {"Add1000EButton", "DEV/DEV_Add1000E", Call<M, &M::OnAdd1000EButtonSelected>(modal)},
                {"ReloadFromCloudButton", "DEV/DEV_ReloadFromCloud",
                 Call<M, &M::OnReloadFromCloudSelected>(modal)},
                {"InconceivableLoadoutButton", "DEV/DEV_InconceivableLoadout",
                 Call<M, &M::OnInconceivableLoadoutButtonSelected>(modal)},
                {"SignInButton", "DEV/DEV_SignIn", Call<M, &M::SignIn>(modal)},
                {"AdWatchAnytimeButton", "DEV/DEV_AdWatchAnytime", Call<M, &M::DebugAdWatchAnytime>(modal)},
                {"MakeMeTowerWorthyButton", "DEV/DEV_TowerWorthy", Call<M, &M::MakeMeTowerWorthy>(modal)},
                {"MakeTheTowerShorterButton", "DEV/DEV_TowerShorter",
                 Call<M, &M::MakeTheTowerShorter>(modal)},
                {"MakeTheTowerEasierButton", "DEV/DEV_TowerEasier", Call<M, &M::MakeTheTowerEasier>(modal)},
                {"SparksAndBoltsButton", "DEV/DEV_SparksAndBolts",
                 Call<M, &M::OnGet1000SparksAnd500BoltsSelected>(modal)},
                {"ForgeInventoryButton", "DEV/DEV_ForgeInventory",
                 Call<M, &M::OnForgeInventoryButtonSelected>(modal)},
                {"AddRockButton", "DEV/DEV_AddRock", Call<M, &M::OnAddRockButtonSelected>(modal)},
                {"CompleteSetButton", "DEV/DEV_CompleteSet", Call<M, &M::OnCompleteSetButtonSelected>(modal)},
                {"FindHuntCollectiblesButton", "DEV/DEV_FindHuntCollectibles",
                 Call<M, &M::OnFindHuntCollectiblesSelected>(modal)},
                {"ShowCollectiblesButton", "DEV/DEV_ShowCollectibles",
                 Call<M, &M::OnShowAllCollectiblesSelected>(modal)},
                {"Add25RopesButton", "DEV/DEV_Add25Ropes", Call<M, &M::OnAdd25RopesButtonSelected>(modal)},
                {"GrantGearButton", "DEV/DEV_GrantGear", Call<M, &M::OnGrantGearButtonSelected>(modal)},
                {"CollectPendingButton", "DEV/DEV_CollectPending",
                 Call<M, &M::OnCollectPendingButtonSelected>(modal)},
                {"SetCharLevel7Button", "DEV/DEV_CharLevel7",
                 Call<M, &M::OnSetCharLevel7ButtonSelected>(modal)},
                {"LevelUpButton", "DEV/DEV_LevelUp", Call<M, &M::OnLevelUpButtonSelected>(modal)},
                {"RollQuestDropButton", "DEV/DEV_RollQuestDrop",
                 Call<M, &M::OnRollQuestDropButtonSelected>(modal)},
                {"TestExceptionButton", "DEV/DEV_TestException",
                 Call<M, &M::OnTestExceptionButtonSelected>(modal)},
                {"TryBuffsButton", "DEV/DEV_TryBuffs", Call<M, &M::OnTryBuffsButtonSelected>(modal)},
                {"StartDungeonButton", "DEV/DEV_StartDungeon", Call<M, &M::OnStartDungeonSelected>(modal)},
                {"CollectDungeonRewardsButton", "DEV/DEV_CollectDungeonRewards",
                 Call<M, &M::OnCollectDungeonRewardsSelected>(modal)},
                {"FleeDungeonButton", "DEV/DEV_FleeDungeon", Call<M, &M::OnFleeDungeonSelected>(modal)},
                {"StartEventDungeonButton", "DEV/DEV_StartEventDungeon",
                 Call<M, &M::OnStartEventDungeonSelected>(modal)},
                {"ReloadLocStringsButton", "DEV/DEV_ReloadTexts",
                 Call<M, &M::OnReloadLocalizedStrings>(modal)},
                {"EquipFirstItemButton", "DEV/DEV_EquipFirstItem",
                 Call<M, &M::OnEquipFirstItemSelected>(modal)},
                {"SellFirstItemButton", "DEV/DEV_SellFirstItem", Call<M, &M::OnSellFirstItemSelected>(modal)},
                {"WatchSampleFightButton", "DEV/DEV_WatchSampleFight",
                 Call<M, &M::OnWatchSampleFightSelected>(modal)},
                {"SkipToDailyResetButton", "DEV/DEV_SkipToDailyReset",
                 Call<M, &M::OnSkipToNextDailyResetSelected>(modal)},
                {"SkipPastEventEndButton", "DEV/DEV_SkipPastEventEnd", Call<M, &M::OnSkipPastEventEndSelected>(modal)},
                {"AdvanceServerClockButton", "DEV/DEV_AdvanceServerClock",
                 Call<M, &M::OnAdvanceServerClockSelected>(modal)},
                {"NextRollUsableButton", "DEV/DEV_NextRollUsable", Call<M, &M::OnNextRollUsableSelected>(modal)},
            };
            // The commands start at the top: the lock, drawn over the whole
            // panel, has its entry and button there while it is shown.
            // Two columns of commands, so that all of them fit the screen.
            constexpr float kPanelWidth = 530.0f;
            // The 30 taken off is 10 for each side and 10 between the columns. That gives columns
            // of 250 and an offset of 130: centred there, they run from 5 to 255 on either side of
            // the middle, inside the panel's half width of 265.
            constexpr float kColumnWidth = (kPanelWidth - 30.0f) / 2.0f;
            constexpr float kColumnOffset = kColumnWidth / 2.0f + 5.0f;
            // Rounds up, so an odd count puts the extra command on the left. The 35 commands give
            // 18 on the left and 17 on the right, and with the line of dropdowns the panel is 19
            // rows high.
            const std::size_t leftCount = (commands.size() + 1) / 2;
            const std::size_t rowCount = leftCount + 1;  // the two dropdowns side by side below
            engine::Node& panel = ModalFrame(root, kPanelWidth, RowsHeight(rowCount, kPanelRowHeight) + 2 * kTop);
            modal.Container = panel.GetComponent<ui::RectTransform>();
            modal.TermTablesFolder = termTablesFolder;

            // The lock covers every command until the password is accepted:
            // drawn over them, and taking their taps.
            engine::Node& password = panel.AddChild("Password");
            // As wide as both columns with their gap, 510, and as high as all the rows including
            // the dropdown line, so that no control is left uncovered.
            auto& passwordRect =
                PlaceFromTop(password, kTop, kPanelWidth - 20.0f, RowsHeight(rowCount, kPanelRowHeight));
            AddImage(password, {0.1f, 0.11f, 0.15f, 1.0f});
            modal.PasswordRect = passwordRect;
            engine::Node& entry = password.AddChild("PasswordEntry");
            // Positions here are relative to the lock, so the entry starts at 0 and the submit
            // button sits one row and one gap below it.
            PlaceFromTop(entry, 0.0f, kModalWidth - 20.0f, kRowHeight);
            AddImage(entry, kRowColour);
            auto& input = entry.AddComponent<ui::InputField>();
            engine::Node& entryText = entry.AddChild("Text");
            AddRect(entryText).Stretch();
            auto& text = entryText.AddComponent<ui::Text>();
            text.raycastTarget = false;
            input.textComponent = text;
            modal.PasswordEntry = input;
            const auto submit = AddRows(
                password,
                {{"PasswordSubmit", "DEV/DEV_Submit", Call<M, &M::OnPasswordSubmitButtonSelected>(modal)}},
                kRowHeight + kRowGap, kModalWidth - 20.0f);
            modal.PasswordSubmit = submit.front()->GetComponent<ui::Button>();

            const std::vector<SettingsRow> left(commands.begin(), commands.begin() + leftCount);
            const std::vector<SettingsRow> right(commands.begin() + leftCount, commands.end());
            // The right column's nodes are appended after the left's, so nodes[i] belongs to
            // commands[i]: 0 to 17 on the left, 18 to 34 on the right. The lookup below depends on
            // that match.
            std::vector<engine::Node*> nodes =
                AddRows(panel, left, kTop, kColumnWidth, -kColumnOffset, kPanelRowHeight);
            for (engine::Node* node : AddRows(panel, right, kTop, kColumnWidth, kColumnOffset, kPanelRowHeight)) {
                nodes.push_back(node);
            }
            // Finds a command's button by its row name, so the list can be reordered freely. An
            // unknown name gives null, which then ends up in the field.
            auto button = [&nodes, &commands](const std::string& name) -> ui::Button* {
                for (std::size_t i = 0; i < commands.size(); ++i) {
                    if (commands[i].Name == name) {
                        return nodes[i]->GetComponent<ui::Button>();
                    }
                }
                return nullptr;
            };
            modal.AdWatchAnytimeButton = button("AdWatchAnytimeButton");
            modal.MakeMeTowerWorthyButton = button("MakeMeTowerWorthyButton");
            modal.MakeTheTowerShorterButton = button("MakeTheTowerShorterButton");
            modal.MakeTheTowerEasierButton = button("MakeTheTowerEasierButton");
            modal.ReloadLocStringsButton = button("ReloadLocStringsButton");
            modal.SignInButton = button("SignInButton");

            // One option per value from TooEasy and from Normal, in value order; each text a term key.
            const float dropdownTop = kTop + RowsHeight(leftCount, kPanelRowHeight);
            modal.DifficultyDropdown =
                AddPanelDropdown(panel, "DifficultyDropdown", dropdownTop, kColumnWidth, -kColumnOffset,
                                 {"DEV_DifficultyTooEasy", "DEV_DifficultyEasy", "DEV_DifficultyNormal",
                                  "DEV_DifficultyHard", "DEV_DifficultyBrutal"});
            modal.SpeedDropDown =
                AddPanelDropdown(panel, "SpeedDropDown", dropdownTop, kColumnWidth, kColumnOffset,
                                 {"DEV_SpeedNormal", "DEV_SpeedLight", "DEV_SpeedRidiculous",
                                  "DEV_SpeedLudicrous", "DEV_SpeedSloth"});
            // The lock joined the panel before the command rows and dropdowns, so it has to be
            // moved to the end once they exist. A control added to the panel after this call would
            // lie above the lock and could be tapped without the password.
            password.SetAsLastSibling();
            BindAs(modal, binder);
            return modal;
        }};
}

// Makes the panel form of the shared rows, without sound and opt-out. The binder and options are
// copied into the builder, but the scene is held by reference and has to outlive the template.
ModalTemplate<SettingsModal> MakeSettingsModalTemplate(engine::Scene& scene,
                                                       const engine::AssetBinder& binder,
                                                       const SettingsScreenOptions& options) {
    return {scene, "SettingsModal", [&scene, binder, options](engine::Node& root) -> SettingsModal& {
                auto& modal = root.AddComponent<SettingsModal>();
                Configure(modal.Controls, scene, binder, options);
                const auto rows = SharedRows(modal, false, {});
                // The height follows the row list, 14 rows here plus 24 for the margins, so the
                // panel grows by itself when a shared row is added.
                engine::Node& panel = ModalFrame(root, kModalWidth, RowsHeight(rows.size()) + 2 * kTop);
                modal.Container = panel.GetComponent<ui::RectTransform>();
                const auto nodes = AddRows(panel, rows, kTop, kModalWidth - 20.0f);
                AddFlag(*nodes.front(), modal.Controls);
                BindAs(modal, binder);
                return modal;
            }};
}

}  // namespace vr
