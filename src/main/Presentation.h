#pragma once

// What the player sees and touches: the UI system on the engine, drawn by the
// SDL renderer into a window or offscreen, fed by the window's events, with
// the headless driver for scripted runs and screenshots.

#include <filesystem>
#include <memory>
#include <string>

namespace vr::engine {
class App;
class Engine;
}  // namespace vr::engine

namespace vr::ui {
class UiSystem;
class UiDriver;
}  // namespace vr::ui

namespace vr::render {
class EventPump;
class FontLibrary;
class FramePacer;
class Renderer;
class SpriteLibrary;
class TextMeasurer;
}  // namespace vr::render

namespace vr {

class Presentation {
public:
    // headless: draw offscreen, and only when a screenshot is asked for.
    Presentation(engine::Engine& engine, engine::App& app, bool headless, float frameSeconds);
    ~Presentation();
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;

    bool IsWindow() const;
    ui::UiSystem& Ui() { return *ui_; }
    ui::UiDriver& Driver() { return *driver_; }
    // Sleeps out the rest of a window frame; returns the real frame time.
    float EndWindowFrame();
    bool Screenshot(const std::filesystem::path& file);

private:
    engine::Engine& engine_;
    std::shared_ptr<render::FontLibrary> fonts_;
    std::shared_ptr<render::SpriteLibrary> sprites_;
    std::unique_ptr<render::TextMeasurer> measurer_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<render::EventPump> pump_;
    std::unique_ptr<render::FramePacer> pacer_;
    std::unique_ptr<ui::UiSystem> ui_;
    std::unique_ptr<ui::UiDriver> driver_;
    std::uint64_t inputHook_ = 0;
};

}  // namespace vr
