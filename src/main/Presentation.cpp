/*
 * Builds the drawing, input and sound around the UI system and takes them down again. The
 * constructor opens a window or falls back to an offscreen renderer, and from then on IsWindow(),
 * not the headless flag, decides what else is made. In a window, a Platform-phase hook polls
 * events into the UI each frame, the UI's draw lists go to the renderer, and the caller ends each
 * frame with EndWindowFrame(). Without one there is no presenter, pump or pacer, and drawing
 * happens through the screenshot hook. The engine and app are held by reference, so both must
 * outlive this object.
 */
#include "Presentation.h"

#include "platform/engine/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/render/AudioEngine.h"
#include "platform/render/EventPump.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/FramePacer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteImage.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdlib>
#include <optional>

namespace vr {

namespace {

// Callers must check known first: for a key with no UI counterpart the returned Escape is only a
// filler, and submitting it would act as a real Escape press.
ui::ITextInputHandler::Key ToUiKey(render::EditKey key, bool& known) {
    known = true;
    switch (key) {
        case render::EditKey::Backspace:
            return ui::ITextInputHandler::Key::Backspace;
        case render::EditKey::Enter:
            return ui::ITextInputHandler::Key::Enter;
        case render::EditKey::Escape:
            return ui::ITextInputHandler::Key::Escape;
        default:
            break;
    }
    known = false;
    return ui::ITextInputHandler::Key::Escape;
}

}  // namespace

Presentation::Presentation(engine::Engine& engine, engine::App& app, bool headless, float frameSeconds)
    : engine_(engine) {
    if (headless) {
        // No display is needed, nor wanted, for a headless run.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        // The final 0 keeps a driver already set in the environment. Both variables must be set
        // before SDL starts its video or audio.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    fonts_ = std::make_shared<render::FontLibrary>();
    sprites_ = std::make_shared<render::SpriteLibrary>(app.AssetsFolder() / "sprites", fonts_);
    measurer_ = std::make_unique<render::TextMeasurer>(fonts_);

    render::RendererOptions options;
    options.assetsFolder = app.AssetsFolder();
    options.fonts = fonts_;
    options.sprites = sprites_;
    if (!headless) {
        renderer_ = render::Renderer::OpenWindow(options);
        if (!renderer_) {
            engine::Log::Warning("No window could be opened; running offscreen");
        }
    }
    // Reached by headless runs and by windowed runs whose window failed to open.
    if (!renderer_) {
        renderer_ = render::Renderer::OpenOffscreen(options);
    }

    ui_ = std::make_unique<ui::UiSystem>(engine);
    ui_->SetTheme(ui::Theme::Load(app.AssetsFolder() / "config" / "theme.json"));
    ui_->SetScreenSize(static_cast<float>(renderer_->Width()), static_cast<float>(renderer_->Height()));
    // The UI gets a bare pointer, so measurer_ must live until ui_ is gone.
    ui_->SetTextMeasurer(measurer_.get());
    // The UI needs a sprite's size only; its picture is read when first drawn.
    ui_->Sprites().SetBackend([sprites = sprites_](const std::string& address) -> std::optional<ui::Sprite> {
        const auto size = sprites->SizeOf(address);
        return ui::Sprite{address, static_cast<float>(size.width), static_cast<float>(size.height),
                          size.placeholder};
    });
    driver_ = std::make_unique<ui::UiDriver>(engine, *ui_, frameSeconds);
    // With no presenter offscreen, the list has to be drawn here before there is a picture to
    // save.
    driver_->SetScreenshotHook([this](const ui::DrawList& list, const std::string& file) {
        renderer_->Draw(list);
        return renderer_->SaveScreenshot(file);
    });

    render::AudioEngine::Get().Open(app.AssetsFolder() / "audio", IsWindow()
                                                                      ? render::AudioEngine::Output::Device
                                                                      : render::AudioEngine::Output::None);

    if (IsWindow()) {
        ui_->SetPresenter([this](const ui::DrawList& list) { renderer_->Draw(list); });
        // The target frame rate is read once, here; a later change to the engine's value does not
        // reach the pacer through this code.
        pacer_ = std::make_unique<render::FramePacer>(engine.GetTime().targetFrameRate());
        pump_ = std::make_unique<render::EventPump>();
        pump_->SetScreenSize(renderer_->Width(), renderer_->Height());
        // Turns window coordinates into the renderer's screen coordinates, the space the UI was
        // sized in.
        pump_->SetMapping([this](float& x, float& y) { renderer_->WindowToScreen(x, y); });
        pump_->OnPointer([this](const ui::PointerEvent& e) { ui_->QueuePointer(e); });
        pump_->OnText([this](const std::string& text) { ui_->SubmitText(text); });
        pump_->OnKey([this](render::EditKey key) {
            bool known = false;
            auto uiKey = ToUiKey(key, known);
            if (known) {
                ui_->SubmitKey(uiKey);
            }
        });
        pump_->OnPause([&app](bool paused) { app.Pause(paused); });
        pump_->OnQuit([&engine, &app] {
            app.RequestQuit();
            engine.RequestQuit();
        });
        // Before the UI's own input hook, so this frame's events are handled this frame.
        inputHook_ = engine.AddHook(engine::FramePhase::Platform, [this] { pump_->Poll(); });
    }
}

// Order matters here: the hook goes before the pump it polls, and the driver before the UI it
// refers to. The renderer, measurer, sprites and fonts follow as members, after the UI that uses
// them.
Presentation::~Presentation() {
    // One line for the run: which sprites the screens shown lacked art for.
    const auto placeholders = sprites_->PlaceholderAddresses();
    // Placeholders count as loads too, so 40 loads with 3 placeholders are logged as 37 with art.
    engine::Log::Info(fmt::format("Sprites shown: {} with art, {} as placeholders{}{}",
                                  sprites_->LoadCount() - placeholders.size(), placeholders.size(),
                                  placeholders.empty() ? "" : ": ", fmt::join(placeholders, " | ")));
    // Zero means no hook was added, as in a run without a window.
    if (inputHook_) {
        engine_.RemoveHook(inputHook_);
    }
    driver_.reset();
    ui_.reset();
    render::AudioEngine::Get().Close();
}

bool Presentation::IsWindow() const {
    return renderer_ && renderer_->IsWindow();
}

float Presentation::EndWindowFrame() {
    // Without a window there is no pacer, so this returns 0 at once and does not sleep.
    return pacer_ ? pacer_->EndFrame() : 0.0f;
}

bool Presentation::Screenshot(const std::filesystem::path& file) {
    // Brings the layout up to date first, so UI changes made since the last frame are in the
    // picture.
    ui_->UpdateLayout();
    return driver_->Screenshot(file.string());
}

}  // namespace vr
