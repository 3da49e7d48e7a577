#pragma once

// A fixture that composes the game as the executable does, on the packaged
// assets and a fresh data folder, accepts the terms and waits for the main
// screen; pages are opened through the footer and its sub-menus.

#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/gateway/FirebaseAuth.h"
#include "framework/Variables.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "support/FirstRun.h"
#include "support/GlobalTerms.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vr::testing {

class GameScreenTest : public ::testing::Test {
protected:
    explicit GameScreenTest(std::string prefix) : prefix_(std::move(prefix)) {}

    // A first run's welcome comes up ten seconds in; the start meets it, as a
    // player does, unless a test looks at it itself or is done before it comes.
    bool meetWelcome = true;

    void SetUp() override {
        folder = TestFolderPath(prefix_);
        std::filesystem::remove_all(folder);
        StartGame(true);
    }

    // Starts the game on `folder`; a first run accepts the terms.
    void StartGame(bool firstRun) {
        Options options;
        options.headless = true;
        options.dataDir = (folder / "data").string();
        options.assetsDir = VR_ASSETS_DIR;
        options.seed = 5;
        FirebaseAuth::ClearFirebaseDataInitialized();
        root = std::make_unique<GameRoot>(options);
        driver = &root->GetPresentation().Driver();
        if (firstRun) {
            ASSERT_TRUE(WaitFor([&] { return driver->FindNode("GDPRModal (Clone)") != nullptr; }));
            driver->Frames(5);
            ASSERT_TRUE(AcceptTerms(*driver));
        }
        ASSERT_TRUE(WaitFor([&] {
            const auto* active = root->GetEngine().Assets().Find<ValueVariable<std::shared_ptr<PlayerCharacter>>>(
                "SO_ActivePlayerCharacter");
            return active && active->Value && !driver->Read("Loading/Screen").active;
        }));
        pc = Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value;
        party = Asset<CharacterPartyVariable>("SO_CharacterParty").Value;
        ASSERT_NE(pc, nullptr);
        ASSERT_NE(party, nullptr);
        if (firstRun && meetWelcome) {
            ASSERT_EQ(MeetWelcome(*driver), "");
        }
    }

    // Saves as a phone's backgrounding does, ends the game and starts it
    // again on the same data folder.
    void Restart() {
        engine::App::Current().Pause(true);
        driver->Frames(5);
        pc.reset();
        party.reset();
        root.reset();
        StartGame(false);
    }
    void TearDown() override {
        root.reset();
        if (!HasFailure())
            std::filesystem::remove_all(folder);
    }

    template <class T>
    T& Asset(const std::string& name) {
        T* found = root->GetEngine().Assets().Find<T>(name);
        if (!found) {
            ADD_FAILURE() << "no asset " << name;
            return root->GetEngine().Assets().GetOrCreate<T>(name);
        }
        return *found;
    }

    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i)
            driver->Frames(1);
        return done();
    }

    // Opens a sub-screen through the footer button of its section.
    void OpenPage(const std::string& section, const std::string& screen) {
        std::string refused;
        // A sub-menu still open from the last visit is used as it is: a footer tap would fold it.
        engine::Node* entry = driver->FindShown("SubMenu " + section + "/" + screen);
        if (!entry || !driver->TouchPoint(*entry)) {
            ASSERT_TRUE(driver->Tap("Foot " + section, &refused)) << refused;
            driver->Wait(0.6f);
        }
        ASSERT_TRUE(driver->Tap("SubMenu " + section + "/" + screen, &refused)) << refused << "\n"
                                                                               << driver->DumpTree();
        driver->Wait(1.0f);
        // A page's modal (a first visit's, for one) covers the footer: the
        // sub-menu is folded once it is closed.
        if (!driver->Read(screen + "/ScreenModals/ScreenModalBlocker").active) {
            FoldSubMenu(section);
        }
    }
    void FoldSubMenu(const std::string& section) {
        if (driver->Read("SubMenu " + section).active) {
            std::string refused;
            ASSERT_TRUE(driver->Tap("Foot " + section, &refused)) << refused;
            driver->Wait(0.5f);
        }
    }

    ui::Vec2 Centre(const std::string& node) const {
        const ui::RectF r = driver->Read(node).rect;
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }
    void DragOnto(const std::string& from, const std::string& to) {
        driver->Drag(Centre(from), Centre(to), 8);
        driver->Wait(0.5f);
    }
    std::string Text(const std::string& node) const { return driver->Read(node).text; }
    // Whether two rectangles share no point, so that neither hides any of the other.
    static bool Apart(const ui::RectF& a, const ui::RectF& b) {
        return a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
    }

    // The game loads its tables into the global package; outlives the game.
    ScopedGlobalTerms globalTerms;
    std::filesystem::path folder;
    std::unique_ptr<GameRoot> root;
    ui::UiDriver* driver = nullptr;
    std::shared_ptr<PlayerCharacter> pc;
    std::shared_ptr<CharacterParty> party;

private:
    std::string prefix_;
};

}  // namespace vr::testing
