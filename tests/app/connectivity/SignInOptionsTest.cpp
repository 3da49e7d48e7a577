/*
 * Taps the buttons of the sign-in options modal and checks which events they raise, in which
 * order, and which modals are left. The fixture first hooks a recorder to four named events, then
 * stacks a plain modal and the options over it, so a test starts with the options on top. Closing
 * shows in Current right after the tap, while the handle is checked a frame later.
 */
#include "app/connectivity/SignInOptions.h"

#include "ConnectivityFixture.h"

#include <list>
#include <vector>

namespace vr::test {
namespace {

class SignInOptionsTest : public ConnectivityFixture {
protected:
    SignInOptionsTest() {
        for (const char* name :
             {"SE_RequestPlayButtonTap", "SE_RequestGoogleSignIn", "SE_SaveToCloud", "SE_RemoveModalStack"}) {
            Hear(name);
        }
        Stack(below);
        options = MakeSignInOptionsTemplate(engine.GetScene(), binder).Instantiate();
        Stack(*options);
        Step();
    }
    // The events are assets of the engine and not members here, so the listeners are taken off
    // before the lists that hold them go.
    ~SignInOptionsTest() override {
        for (auto& [gameEvent, listener] : listeners) {
            gameEvent->UnregisterListener(listener);
        }
    }

    void Hear(const std::string& name) {
        auto& gameEvent = Asset<GameEvent>(name);
        responses.emplace_back().AddListener([this, name] { heard.push_back(name); });
        listeners.emplace_back(&gameEvent, GameEventListener(&gameEvent, responses.back()));
        gameEvent.RegisterListener(listeners.back().second);
    }
    void Tap(const std::string& button) {
        ASSERT_TRUE(driver.Tap("SignInOptions (Clone)/Container/" + button));
    }

    TestModal& below = MakeModal();
    engine::Handle<SignInOptions> options;
    std::vector<std::string> heard;
    // Adding to a list does not move its earlier elements, so a listener registered by one Hear
    // call is still the same object when the destructor unregisters it.
    std::list<CueEvent> responses;
    std::list<std::pair<GameEvent*, GameEventListener>> listeners;
};

TEST_F(SignInOptionsTest, SignInRaisesItsRequestAndStaysOpen) {
    Tap("GoogleSignInButton");
    EXPECT_EQ(heard, (std::vector<std::string>{"SE_RequestPlayButtonTap", "SE_RequestGoogleSignIn"}));
    Step();
    EXPECT_EQ(Current(), options.Get());
}

TEST_F(SignInOptionsTest, BackClosesOnlyTheOptionsAndUncoversTheModalBelow) {
    Tap("BackButton");
    EXPECT_EQ(heard, std::vector<std::string>{"SE_RequestPlayButtonTap"});
    EXPECT_EQ(Current(), &below);
    EXPECT_TRUE(Shown(below));
    EXPECT_EQ(manager->PendingModals(), std::vector<IModalView*>{&below});
    Step();
    EXPECT_FALSE(options);
}

TEST_F(SignInOptionsTest, SaveToCloudAsksForTheSaveThenClosesEveryModal) {
    // The fixture's reference cannot tell whether its modal still exists. The handle can, and must
    // be taken before the tap that closes the whole stack.
    engine::Handle<TestModal> covered = &below;
    Tap("SaveToCloudButton");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"SE_RequestPlayButtonTap", "SE_SaveToCloud", "SE_RemoveModalStack"}));
    EXPECT_EQ(Current(), nullptr);
    Step();
    EXPECT_FALSE(options);
    EXPECT_FALSE(covered);
}

TEST_F(SignInOptionsTest, RemovalByReferenceClosesItOnceAndTheModalBelowStays) {
    manager->SE_RemoveModalView->Raise(options.Get());
    EXPECT_EQ(Current(), &below);
    EXPECT_EQ(manager->PendingModals(), std::vector<IModalView*>{&below});
    // Removal by reference must not touch the modal that becomes current.
    EXPECT_EQ(below.closeCalls, 0);
    Step();
    EXPECT_FALSE(options);
}

}  // namespace
}  // namespace vr::test
