/*
 * Runs the composed game headless from first start to settings and inspects what each page and
 * modal shows. The fixture prepares a fresh data folder and options; the test creates the game,
 * accepts the terms, waits for loading to end and then opens sub-screens, modal templates and
 * settings rows in turn. After each step CheckScene walks the active scene for unbound asset
 * fields and untranslated texts. Crash reports and missing terms are checked last, because they
 * build up over the whole run.
 */
#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "app/AppUpdateModal.h"
#include "app/modals/IModalView.h"
#include "app/modals/ModalManager.h"
#include "app/modals/ModalTemplate.h"
#include "app/navigation/SubscreenName.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/FirebaseAuth.h"
#include "framework/GameEventAliases.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "support/FirstRun.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// The game as the executable puts it together: the same composition root,
// the packaged assets, the local cloud in a fresh data folder. It accepts
// the terms, waits for the game data, then opens every sub-screen and every
// modal template and checks what each shows.
class WholeGameTest : public ::testing::Test {
protected:
    // Only prepares the folder and options; the game itself is built in the test body, where an
    // exception from its constructor can be reported as a failure. The folder is removed before it
    // is created, so files left by an interrupted run cannot make this start look like a second
    // one.
    WholeGameTest() {
        folder = vr::testing::TestFolderPath("vr-whole-game");
        fs::remove_all(folder);
        fs::create_directories(folder);
        options.headless = true;
        options.dataDir = (folder / "data").string();
        options.assetsDir = VR_ASSETS_DIR;
        options.seed = 1;
        FirebaseAuth::ClearFirebaseDataInitialized();
    }

    // Destroys the game before deleting its folder. Left to the member order, root would be
    // destroyed only after this body, with the folder already gone from under a living game.
    ~WholeGameTest() override {
        root.reset();
        fs::remove_all(folder);
    }

    ui::UiDriver& Driver() { return root->GetPresentation().Driver(); }
    engine::AssetRegistry& Assets() { return root->GetEngine().Assets(); }

    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame and one met by the final frame still counts. With frames at 0
    // it is a single test.
    bool WaitFor(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Driver().Frames(1);
        }
        return done();
    }

    // Needs root to be set. The ASSERT macros return only from this function, not from the test,
    // so the caller has to ask HasFatalFailure before going on.
    void AcceptTermsAndLoad() {
        ASSERT_TRUE(WaitFor([this] { return Driver().FindNode("GDPRModal (Clone)") != nullptr; }, 600))
            << Driver().DumpTree();
        Driver().Frames(5);
        std::string error;
        ASSERT_TRUE(Driver().Tap("GDPRModal (Clone)/Container/CheckBox", &error)) << error;
        ASSERT_TRUE(Driver().Tap("GDPRModal (Clone)/Container/ContinueButton", &error)) << error;
        ASSERT_TRUE(WaitFor(
            [this] {
                // Loading is over only when both hold: the main screen is active and the loading
                // screen is not. A main screen that is still null just means waiting on, up to
                // 3000 frames.
                const engine::Node* main = root->Shell().MainScreen;
                return main && main->activeInHierarchy() && !Driver().Read("Loading/Screen").active;
            },
            3000))
            << Driver().DumpTree();
        auto* config = Assets().Find<VersionConfigVariable>("SO_VersionConfig");
        ASSERT_NE(config, nullptr);
        EXPECT_NE(config->Value, nullptr) << "the game data has loaded";
        // The welcome ten seconds in, met as a player does.
        ASSERT_EQ(vr::testing::MeetWelcome(Driver()), "");
    }

    // Every shown text, and every component's asset fields, of the scene.
    void CheckScene(const std::string& where) {
        // The checking binder is handed the same list that the text checks below append to, so
        // field and text problems are reported together under one place name.
        std::vector<std::string> problems;
        auto checking = engine::AssetBinder::Checking(Assets(), root->Aliases(), problems);
        auto& terms = localisation::Localization::Global();
        for (const auto& top : root->GetEngine().GetScene().Roots()) {
            // Leaves out hidden top nodes and those waiting to be destroyed, so that a modal just
            // closed is not counted against the next screen.
            if (!top->activeInHierarchy() || top->IsDestroyPending()) {
                continue;
            }
            for (engine::Component* component : top->GetComponentsInChildren<engine::Component>()) {
                // Binds each component again through a checker that carries its type name. This
                // comes before the text filter, so components that are not texts have their fields
                // checked too.
                engine::AssetBinder own = checking.ForComponent(component->TypeName());
                component->Bind(own);
                const auto* text = dynamic_cast<const ui::Text*>(component);
                if (!text || text->text().empty()) {
                    continue;
                }
                const std::string& shown = text->text();
                const std::string path = component->GetNode().Path();
                if (shown.find("{[") != std::string::npos) {
                    problems.push_back(path + " shows an unfilled parameter: \"" + shown + "\"");
                }
                // A shown text that is itself a term with a different translation is a raw key.
                // Equality is allowed: a term "OK" translated as "OK" is shown correctly.
                if (const auto translation = terms.TryGetTranslation(shown);
                    translation && *translation != shown) {
                    problems.push_back(path + " shows the term key \"" + shown + "\"");
                }
                // Catches the opposite case, a localized text on the same node whose term has no
                // translation at all. An empty term is left alone, as there is nothing to look up.
                if (const auto* localized = component->GetNode().GetComponent<ui::LocalizedText>();
                    localized && !localized->Term().empty() && !terms.TryGetTranslation(localized->Term())) {
                    problems.push_back(path + " shows the term \"" + localized->Term() +
                                       "\", which has no English text");
                }
            }
        }
        // ADD_FAILURE does not stop the test, so one bad text does not keep the later ones, or the
        // later screens, from being checked.
        for (const std::string& problem : problems) {
            ADD_FAILURE() << where << ": " << problem;
        }
    }

    ModalManager& Modals() { return *root->Shell().Modals; }

    // Takes one modal off the stack and gives the game 30 frames to finish closing it before the
    // next one opens.
    void CloseModals() {
        Modals().SE_RemoveModalStack->Raise();
        Driver().Frames(30);
    }

    fs::path folder;
    Options options;
    std::unique_ptr<GameRoot> root;
};

TEST_F(WholeGameTest, EverySubScreenAndModalShowsTranslatedTextsWithEveryFieldBound) {
    ASSERT_NO_THROW(root = std::make_unique<GameRoot>(options));
    AcceptTermsAndLoad();
    if (HasFatalFailure()) {
        return;
    }
    Driver().Frames(60);
    CheckScene("main screen");

    auto* setScreen = Assets().Find<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName");
    ASSERT_NE(setScreen, nullptr);
    // Ends at the first value whose text is empty, so a sub-screen added right after the last one
    // is covered without a change here. It relies on the values running on from 1 without a gap.
    for (int value = 1; !SubscreenNameText(static_cast<SubscreenName>(value)).empty(); ++value) {
        const auto name = static_cast<SubscreenName>(value);
        setScreen->Raise(name);
        Driver().Frames(90);
        CheckScene(std::string(SubscreenNameText(name)));
    }

    auto* templates = Assets().Find<ModalTemplateList>("ModalTemplates");
    ASSERT_NE(templates, nullptr);
    std::string names;
    for (const auto& entry : templates->Makers) {
        names += " " + entry.first;
    }
    // The joined names serve only as the failure message, to show which templates were registered.
    EXPECT_GE(templates->Makers.size(), 9u) << names;
    for (const auto& [name, make] : templates->Makers) {
        IModalView* modal = make();
        ASSERT_NE(modal, nullptr) << name;
        // What the modal's requester does before showing it.
        if (auto* update = dynamic_cast<AppUpdateModal*>(modal)) {
            update->UpdateVisual();
        }
        Modals().SE_AddModalViewStack->Raise(modal, true);
        Driver().Frames(30);
        // Compares pointers, so the modal on top must be the very one just made and not one left
        // over from the previous round.
        EXPECT_EQ(Modals().CurrentModal(), modal) << name << " is shown";
        CheckScene(name);
        CloseModals();
    }

    // The settings rows that open modals, the ones made on tap included.
    setScreen->Raise(SubscreenName::SettingsScreen);
    Driver().Frames(90);
    for (const char* row :
         {"LanguageButton", "SoundButton", "GDPRButton", "DebugUploadButton", "ResetGameButton"}) {
        std::string error;
        ASSERT_TRUE(Driver().Tap(std::string("SettingsList/") + row, &error)) << row << ": " << error;
        Driver().Frames(30);
        // Some of these rows make their modal on tap, so there is no pointer to compare with; that
        // a modal is current at all is the test. It holds because the previous one was closed
        // first.
        EXPECT_NE(Modals().CurrentModal(), nullptr) << row << " opens a modal";
        CheckScene(std::string("settings ") + row);
        CloseModals();
    }

    // Every offered language renders the settings screen without a raw key.
    auto& terms = localisation::Localization::Global();
    // The settings page is still the open one here, with its last modal closed, so switching
    // language lays out the same page again each time.
    for (const std::string& language : localisation::Localization::SupportedLanguages()) {
        ASSERT_TRUE(terms.SetCurrentLanguage(language)) << language;
        Driver().Frames(2);
        CheckScene("settings in " + language);
    }
    EXPECT_EQ(Driver().Read("SettingsList/SoundButton/Label").text, "Som") << "the last language shows";
    // Localization::Global() is shared by the whole process, so the language is put back for
    // whatever test runs next.
    ASSERT_TRUE(terms.SetCurrentLanguage("English"));

    // An input handler that threw is reported, not raised: the reports must be empty.
    root->GetCloud().Flush();
    const fs::path reports = folder / "data" / "cloud" / "crash-reports.jsonl";
    // Either no file or an empty one passes. The flush above comes first, so that the look at the
    // disk follows the cloud's pending work.
    EXPECT_FALSE(fs::exists(reports) && fs::file_size(reports) > 0) << "crash reports were written";

    // Gathered over all the screens, modals and languages visited above. The message tests for
    // empty before it takes the first entry, because it must not dereference begin() of an empty
    // set.
    const auto& missing = localisation::Localization::Global().MissingTerms();
    EXPECT_TRUE(missing.empty()) << "terms without a text, first: "
                                 << (missing.empty() ? "" : *missing.begin());
}

}  // namespace
}  // namespace vr::test
