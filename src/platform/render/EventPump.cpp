/*
 * Drains SDL's queue and turns the events it knows into calls on the handlers the owner has set.
 * Poll feeds every event to Handle, which sorts by type; mouse and touch meet again in Pointer,
 * and window and app state in UpdatePause. Between calls the pump remembers whether the left
 * button is down, which fingers touch, and whether the window is minimised or focused. Handlers
 * run inside Poll, on the thread that calls it, and one that is not set is skipped.
 */
#include "platform/render/EventPump.h"

#include "platform/engine/Log.h"
#include "platform/render/detail/Sdl.h"

#include <fmt/format.h>

namespace vr::render {

struct EventPump::Impl {
    detail::SdlSubsystem events{SDL_INIT_EVENTS};
};

// A failed start is logged rather than thrown; the pump can still be used, and Poll then returns 0
// without touching the queue.
EventPump::EventPump() : impl_(std::make_unique<Impl>()) {
    if (!impl_->events.ok()) {
        engine::Log::Error(fmt::format("SDL events could not start: {}; no window input", SDL_GetError()));
    }
}

EventPump::~EventPump() = default;

void EventPump::SetScreenSize(int width, int height) {
    screenWidth_ = width;
    screenHeight_ = height;
}

void EventPump::StartTextInput() {
    SDL_StartTextInput();
}

void EventPump::StopTextInput() {
    SDL_StopTextInput();
}

int EventPump::Poll() {
    if (!impl_->events.ok()) {
        return 0;
    }
    int count = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Handle(&event);
        ++count;
    }
    return count;
}

void EventPump::Pointer(ui::PointerEvent::Type type, int id, float x, float y, bool mapped) {
    // x and y are this call's own copies, so the mapping can change them in place. Finger
    // positions come in already scaled to the screen and pass mapped as false; mapping them would
    // shift them twice.
    if (mapped && mapping_) {
        mapping_(x, y);
    }
    if (onPointer_) {
        onPointer_(ui::PointerEvent{type, id, x, y});
    }
}

void EventPump::UpdatePause(bool minimised, bool focused) {
    // Compares the combined state before and after, so two causes give one call: minimising and
    // then losing focus reports true once, restoring alone reports nothing while focus is still
    // away, and gaining focus then reports false.
    const bool was = Paused();
    minimised_ = minimised;
    focused_ = focused;
    if (Paused() != was && onPause_) {
        onPause_(Paused());
    }
}

void EventPump::Handle(const void* sdlEvent) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    using Type = ui::PointerEvent::Type;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches come through as finger events; SDL's mouse copies of them would double them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) {
                break;
            }
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            Pointer(mouseDown_ ? Type::Down : Type::Up, 0, static_cast<float>(e.button.x),
                    static_cast<float>(e.button.y), true);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                Pointer(Type::Move, 0, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), true);
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const auto key = static_cast<std::int64_t>(e.tfinger.fingerId);
            auto it = fingers_.find(key);
            // Ids count up from 1 in order of touch: with fingers 1 and 2 down, lifting 1 and
            // touching again gives 3, so a new touch does not take over the id of one still down.
            if (e.type == SDL_FINGERDOWN && it == fingers_.end()) {
                it = fingers_.emplace(key, nextFinger_++).first;
            }
            // A motion or lift of a finger whose press was not seen has no id and is dropped.
            if (it == fingers_.end()) {
                break;
            }
            // Copied before the erase below, which invalidates the iterator.
            const int id = it->second;
            const Type type = e.type == SDL_FINGERDOWN ? Type::Down
                              : e.type == SDL_FINGERUP ? Type::Up
                                                       : Type::Move;
            if (type == Type::Up) {
                fingers_.erase(it);
                if (fingers_.empty()) {
                    nextFinger_ = 1;
                }
            }
            // SDL gives finger positions as fractions of the window: 0.5 across the default width
            // of 540 is pixel 270.
            Pointer(type, id, e.tfinger.x * static_cast<float>(screenWidth_),
                    e.tfinger.y * static_cast<float>(screenHeight_), false);
            break;
        }
        case SDL_TEXTINPUT:
            if (onText_) {
                onText_(e.text.text);
            }
            break;
        case SDL_KEYDOWN: {
            if (!onKey_) {
                break;
            }
            // Held keys repeat: SDL sends further key-down events and they are passed on too, so
            // holding Backspace keeps reporting it.
            switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    onKey_(EditKey::Backspace);
                    break;
                case SDLK_DELETE:
                    onKey_(EditKey::Delete);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    onKey_(EditKey::Enter);
                    break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    onKey_(EditKey::Escape);
                    break;
                case SDLK_LEFT:
                    onKey_(EditKey::Left);
                    break;
                case SDLK_RIGHT:
                    onKey_(EditKey::Right);
                    break;
                case SDLK_HOME:
                    onKey_(EditKey::Home);
                    break;
                case SDLK_END:
                    onKey_(EditKey::End);
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    UpdatePause(true, focused_);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    UpdatePause(false, focused_);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    UpdatePause(minimised_, false);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    UpdatePause(minimised_, true);
                    break;
                default:
                    break;
            }
            break;
        // Going to the background on a phone counts as being minimised, and focus is left as last
        // known.
        case SDL_APP_WILLENTERBACKGROUND:
            UpdatePause(true, focused_);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            UpdatePause(false, focused_);
            break;
        case SDL_QUIT:
            if (onQuit_) {
                onQuit_();
            }
            break;
        default:
            break;
    }
}

}  // namespace vr::render
