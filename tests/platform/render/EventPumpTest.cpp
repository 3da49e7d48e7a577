/*
 * Pushes synthetic SDL events into the queue and checks which callbacks EventPump makes from them.
 * The fixture's handlers record what arrives in vectors, a string and a counter, and the tests
 * compare those records after calling Poll. The queue belongs to the whole process, so events have
 * to be pushed before Poll and leftovers cleared between tests. The last test stands apart and
 * checks FramePacer's sleep arithmetic.
 */
#include "platform/render/EventPump.h"
#include "platform/render/FramePacer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace vr::render {
namespace {

using Type = ui::PointerEvent::Type;

class EventPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        pump.OnPointer([this](const ui::PointerEvent& e) { pointers.push_back(e); });
        pump.OnPause([this](bool paused) { pauses.push_back(paused); });
        pump.OnQuit([this] { ++quits; });
        pump.OnText([this](const std::string& text) { typed += text; });
        pump.OnKey([this](EditKey key) { keys.push_back(key); });
        // Events left in SDL's shared queue by an earlier test would otherwise reach this test's
        // handlers and spoil its counts.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    // SDL_Event is a union, so the position must go into the member that matches the type: motion
    // or button.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = which;
        }
        SDL_PushEvent(&e);
    }

    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    EventPump pump;
    std::vector<ui::PointerEvent> pointers;
    std::vector<bool> pauses;
    std::vector<EditKey> keys;
    std::string typed;
    int quits = 0;
};

TEST_F(EventPumpTest, MouseIsPointerZeroAndMovesOnlyWhilePressed) {
    // Motion before the press and after the release must vanish: five events go in, three come
    // out.
    Mouse(SDL_MOUSEMOTION, 1, 1);
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEMOTION, 15, 25);
    Mouse(SDL_MOUSEBUTTONUP, 16, 26);
    Mouse(SDL_MOUSEMOTION, 30, 30);
    pump.Poll();
    ASSERT_EQ(pointers.size(), 3u);
    const Type types[] = {Type::Down, Type::Move, Type::Up};
    const float xs[] = {10, 15, 16};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pointers[i].type, types[i]);
        EXPECT_EQ(pointers[i].pointerId, 0);
        EXPECT_EQ(pointers[i].x, xs[i]);
    }
}

TEST_F(EventPumpTest, MappingTurnsWindowPointsIntoScreenPixels) {
    pump.SetMapping([](float& x, float& y) {
        x /= 2;
        y /= 2;
    });
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    pump.Poll();
    ASSERT_EQ(pointers.size(), 1u);
    EXPECT_EQ(pointers[0].x, 50);
    EXPECT_EQ(pointers[0].y, 100);
}

TEST_F(EventPumpTest, FingersArePointersFromOneAndTheirMouseCopiesAreIgnored) {
    pump.SetScreenSize(540, 960);
    Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f);
    // This press carries SDL's mark for a mouse event made from a touch, so it must add no fourth
    // pointer event.
    Mouse(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 78, 0.1f, 0.1f);
    Finger(SDL_FINGERUP, 77, 0.5f, 0.5f);
    pump.Poll();
    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_EQ(pointers[0].pointerId, 1);
    // 0.5 of 540 is 270 and 0.25 of 960 is 240.
    EXPECT_EQ(pointers[0].x, 270);
    EXPECT_EQ(pointers[0].y, 240);
    EXPECT_EQ(pointers[1].pointerId, 2);
    EXPECT_EQ(pointers[2].type, Type::Up);
    EXPECT_EQ(pointers[2].pointerId, 1);
}

TEST_F(EventPumpTest, PauseFollowsMinimiseAndFocusAndFiresOnlyOnChange) {
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_RESTORED);
    // Poll counts all three events, yet one pause is reported: restoring the window does not
    // resume while focus is still lost.
    EXPECT_EQ(pump.Poll(), 3);
    EXPECT_EQ(pauses, (std::vector<bool>{true}));
    EXPECT_TRUE(pump.Paused());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump.Poll();
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(pump.Paused());
}

TEST_F(EventPumpTest, QuitTextAndEditKeysReachTheirHandlers) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "Añ", sizeof(text.text.text));
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_BACKSPACE;
    SDL_PushEvent(&key);
    // SDL_PushEvent copies the event, so the same struct can be changed and pushed again.
    key.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pump.Poll();
    EXPECT_EQ(typed, "Añ");
    EXPECT_EQ(keys, (std::vector<EditKey>{EditKey::Backspace, EditKey::Enter}));
    EXPECT_EQ(quits, 1);
}

TEST(FramePacer, SleepsOutTheRestOfTheFrameOnly) {
    // 50 frames a second leave 0.020 s each, so 0.005 s of work leaves 0.015 s. An overrun or a
    // rate of zero gives no sleep.
    EXPECT_DOUBLE_EQ(FramePacer::SleepFor(50, 0.005), 0.015);
    EXPECT_DOUBLE_EQ(FramePacer::SleepFor(50, 0.030), 0.0);
    EXPECT_DOUBLE_EQ(FramePacer::SleepFor(0, 0.0), 0.0);
}

}  // namespace
}  // namespace vr::render
