#pragma once

#include "platform/ui/DrawList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace vr::render {

// Keys an input field needs besides typed text.
enum class EditKey { Backspace, Delete, Enter, Escape, Left, Right, Home, End };

// Turns SDL's events into what the game handles: pointer events in screen
// pixels (the mouse is pointer 0 and, like a finger, only moves while
// pressed; fingers are pointers 1, 2, … for as long as they touch), typed
// text, edit keys, pause(true) when the window is minimised or loses focus
// and pause(false) when it is back (each only on a change), and quit.
// Works without a display: events pushed into SDL's queue come through.
class EventPump {
public:
    using PointerHandler = std::function<void(const ui::PointerEvent&)>;
    using TextHandler = std::function<void(const std::string& utf8)>;
    using KeyHandler = std::function<void(EditKey)>;
    using PauseHandler = std::function<void(bool paused)>;
    using QuitHandler = std::function<void()>;
    // Window coordinates to screen pixels, in place (Renderer::WindowToScreen).
    using Mapping = std::function<void(float& x, float& y)>;

    EventPump();
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    void OnPointer(PointerHandler handler) { onPointer_ = std::move(handler); }
    void OnText(TextHandler handler) { onText_ = std::move(handler); }
    void OnKey(KeyHandler handler) { onKey_ = std::move(handler); }
    void OnPause(PauseHandler handler) { onPause_ = std::move(handler); }
    void OnQuit(QuitHandler handler) { onQuit_ = std::move(handler); }

    void SetMapping(Mapping mapping) { mapping_ = std::move(mapping); }
    // The screen size fingers' normalised positions are scaled to.
    void SetScreenSize(int width, int height);

    // Typed text reaches OnText only between these (an input field has focus).
    void StartTextInput();
    void StopTextInput();

    // Handles every queued event; returns how many there were.
    int Poll();

    bool Paused() const { return minimised_ || !focused_; }

private:
    struct Impl;
    void Handle(const void* sdlEvent);
    void Pointer(ui::PointerEvent::Type type, int id, float x, float y, bool mapped);
    void UpdatePause(bool minimised, bool focused);

    std::unique_ptr<Impl> impl_;
    PointerHandler onPointer_;
    TextHandler onText_;
    KeyHandler onKey_;
    PauseHandler onPause_;
    QuitHandler onQuit_;
    Mapping mapping_;
    int screenWidth_ = 540;
    int screenHeight_ = 960;
    bool mouseDown_ = false;
    bool minimised_ = false;
    bool focused_ = true;
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;
};

}  // namespace vr::render
