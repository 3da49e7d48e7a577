/*
 * Builds the main navigation inside an engine owned by the test and gives tests short ways to
 * drive it and read its state. The constructor makes a canvas, lets an optional extension change
 * the build options, builds the navigation, loads the scene and, unless told not to, starts it and
 * lets two seconds pass. Tests then raise events on assets looked up by name, let time run and
 * read the current page, section or content offset. A recorder listens to one event for as long as
 * it lives.
 */
#pragma once

#include "app/navigation/NavScreenController.h"
#include "app/navigation/NavScreenSection.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubScreenSwiper.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vr::test {

// Records every raise of one event carrying a sub-screen or a section.
template <class T>
struct Recorder {
    explicit Recorder(GameEventOfT<T*>& event) : event_(event) {
        responses_.AddListener([this](T* value) { seen.push_back(value); });
        listener_.GameEvent = &event_;
        listener_.Event = &responses_;
        // Registration comes last, when the listener already points at the responses that fill
        // seen.
        event_.RegisterListener(listener_);
    }
    // Unregistering here, before the members are destroyed, keeps the event from calling a dead
    // listener; the event must therefore outlive the recorder.
    ~Recorder() { event_.UnregisterListener(listener_); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    std::vector<T*> seen;

private:
    GameEventOfT<T*>& event_;
    ResponseList<T*> responses_;
    BasicGameEventListener<T*> listener_;
};

// The whole navigation in a 540 × 960 canvas, started as the game starts it
// (after its first frame, unless `start` is false); `extend` adds a feature's
// parts to the build options first.
class NavigationFixture : public ::testing::Test {
protected:
    using Extension = std::function<void(NavigationBuildOptions&, const engine::AssetBinder&)>;

    explicit NavigationFixture(const Extension& extend = {}, bool start = true)
        : ui(engine), canvas(engine.GetScene().CreateRoot("Canvas")), driver(engine, ui) {
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        AddNavigationAliases(aliases);
        NavigationBuildOptions options;
        // An empty std::function tests false, and calling it would throw.
        if (extend) {
            extend(options, binder);
        }
        nav = BuildMainNavigation(canvas, binder, options);
        engine.LoadScene();
        Frames(1);
        if (start) {
            StartMainNavigation(engine.Assets());
            Wait(2.0);
        }
    }
    // The scene is cleared while ui, driver, binder and nav still exist, as members are destroyed
    // after this body.
    ~NavigationFixture() override { engine.GetScene().Clear(); }

    void Frames(int n) { driver.Frames(n); }
    void Wait(double seconds) { driver.Wait(seconds); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    NavScreenSection& Section(const std::string& id) {
        for (NavScreenSection* s : nav.Sections) {
            if (s->ScreenId == id) {
                return *s;
            }
        }
        throw std::runtime_error("no section " + id);
    }
    SubScreenSwiper& Pager(const std::string& id) { return *Section(id).ScreenSwiper; }
    SubMatrixScreen* Screen(SubscreenName name) { return nav.Screens.at(name); }
    NavScreenSection* CurrentSection() {
        return Asset<NavScreenSectionVariable>("SO_CurrentNavSection").Value.Get();
    }
    float StripX() { return nav.Controller->Content->anchoredPosition().x; }
    float ContentX(const std::string& id) { return Pager(id).Content->anchoredPosition().x; }
    // Content moves left as the index grows, one canvas width per page: page 2 stands at -1080.
    static float PageX(int index) { return -540.0f * static_cast<float>(index); }

    // Declaration order is initialisation order: ui and canvas need engine, driver needs engine
    // and ui, and binder needs engine and aliases.
    engine::Engine engine;
    ui::UiSystem ui;
    engine::Node& canvas;
    ui::UiDriver driver;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    MainNavigation nav;
};

}  // namespace vr::test
