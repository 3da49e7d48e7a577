/*
 * Drives the debug upload modal through its ways of ending: a report from the gateway, or a
 * ten-second guard when no report comes. The fixture builds a small modal with just the parts the
 * tests read, binds a recording gateway and lets a test raise the outcome events or pass game
 * time. A press disables the button, shows the progress area and calls the gateway. The first
 * report then fixes the texts, while those of the guard can still give way to a failure.
 */
#include "app/DebugUploadData.h"

#include "FakeDataSource.h"
#include "ShellFixture.h"
#include "data/gateway/CurrentDataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"

#include <functional>

namespace vr::test {
namespace {

enum class Signal { Finished, Failed, NothingToSend };

class DebugUploadDataTest : public ShellFixture {
protected:
    DebugUploadDataTest() {
        // Bound before the modal is made, so that its upload call reaches the recording gateway.
        Asset<CurrentDataSource>("DataGateway").DataSource.Result = &gateway;
        // The builder sets the starting terms itself, so the tests can tell an unchanged text from
        // one set by an outcome.
        ModalTemplate<DebugUploadData> tmpl(
            engine.GetScene(), "DebugUploadData", [this](engine::Node& root) -> DebugUploadData& {
                auto& made = BuildModalFrame<DebugUploadData>(root, binder);
                engine::Node& box = made.Container->GetNode();
                made.HeaderLocalize = &box.AddChild("Header").AddComponent<ui::LocalizedText>();
                made.HeaderLocalize->SetTerm("DebugUploadHeader");
                made.BodyLocalize = &box.AddChild("Body").AddComponent<ui::LocalizedText>();
                made.BodyLocalize->SetTerm("DebugUploadDesc");
                made.ProgressArea = &box.AddChild("Progress");
                made.UploadButton = &box.AddChild("UploadButton").AddComponent<ui::Button>();
                return made;
            });
        modal = tmpl.Instantiate();
    }

    void Raise(Signal signal) {
        // Takes the events from the modal's own fields, so the signal is sure to be one it holds.
        GameEvent* event = signal == Signal::Finished ? modal->SE_DebugUploadFinished
                           : signal == Signal::Failed ? modal->SE_DebugUploadFailed
                                                      : modal->SE_DebugUploadNothingToSend;
        event->Raise();
    }
    // Runs 0.1 s frames, ten to the second. Adding 0.5 rounds to the nearest frame, so 9.8 s gives
    // 98 frames even if the product comes out slightly below 98.
    void Wait(double seconds) { engine.RunFrames(static_cast<int>(seconds * 10.0 + 0.5), 0.1f); }
    std::string Header() const { return modal->HeaderLocalize->Term(); }
    std::string Body() const { return modal->BodyLocalize->Term(); }
    bool ProgressShown() const { return modal->ProgressArea->activeSelf(); }
    bool ButtonShown() const { return modal->UploadButton->GetNode().activeSelf(); }

    FakeDataSource gateway;
    DebugUploadData* modal = nullptr;
};

TEST_F(DebugUploadDataTest, PressDisablesTheButtonShowsProgressAndStartsTheUpload) {
    EXPECT_FALSE(ProgressShown());
    modal->OnUploadButtonSelected();
    EXPECT_FALSE(modal->UploadButton->interactable());
    EXPECT_TRUE(ProgressShown());
    EXPECT_EQ(gateway.calls, std::vector<std::string>{"DebugUploadGameData"});
    EXPECT_EQ(Header(), "DebugUploadHeader");
}

struct OutcomeCase {
    const char* name;
    Signal signal;
    bool duringTheCall;  // the gateway reports before DebugUploadGameData returns
    const char* header;
    const char* body;
};

class DebugUploadOutcomeTest : public DebugUploadDataTest,
                               public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(DebugUploadOutcomeTest, ReportedOutcomeShowsItsTextsAndTheGuardLeavesThem) {
    const OutcomeCase& c = GetParam();
    if (c.duringTheCall) {
        // Raises the outcome from inside the gateway call, before the press handler has returned.
        // The handler must not put the progress state back over it afterwards.
        gateway.onCall = [this, &c](const std::string&) { Raise(c.signal); };
    }
    modal->OnUploadButtonSelected();
    if (!c.duringTheCall) {
        // Well inside the ten seconds, so the texts must still be the starting ones.
        Wait(3.0);
        EXPECT_EQ(Header(), "DebugUploadHeader");
        Raise(c.signal);
    }
    EXPECT_EQ(Header(), c.header);
    EXPECT_EQ(Body(), c.body);
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(ButtonShown());
    // Takes the time since the press to 12 s, or to 15 s for the later reports, past the guard
    // either way.
    Wait(12.0);
    EXPECT_EQ(Header(), c.header) << "the ten-second guard only covers uploads still running";
    EXPECT_EQ(Body(), c.body);
    // Sends a contradicting report: a failure after a finish, and a finish after the other two.
    Raise(c.signal == Signal::Finished ? Signal::Failed : Signal::Finished);
    EXPECT_EQ(Header(), c.header) << "the first report of the gateway stands";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, DebugUploadOutcomeTest,
                         ::testing::Values(OutcomeCase{"FinishedLater", Signal::Finished, false,
                                                       "DebugUpoadThanks", "DebugUploadThanksDesc"},
                                           OutcomeCase{"FailedLater", Signal::Failed, false,
                                                       "DebugUploadFailed", "DebugUploadFailedDesc"},
                                           OutcomeCase{"FailedDuringTheCall", Signal::Failed, true,
                                                       "DebugUploadFailed", "DebugUploadFailedDesc"},
                                           OutcomeCase{"NothingToSend", Signal::NothingToSend, true,
                                                       "DebugUploadNothing", "DebugUploadNothingDesc"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DebugUploadDataTest, GuardThanksAfterTenGameSecondsWhileNothingIsReported) {
    modal->OnUploadButtonSelected();
    // At time scale 0 the frames run but game time stands still, so these 30 s do not count.
    // Afterwards 9.8 s stays just short of the guard, and 0.4 s more makes 10.2 s and sets it off.
    engine.GetTime().setTimeScale(0.0f);
    Wait(30.0);
    EXPECT_EQ(Header(), "DebugUploadHeader") << "the guard counts game time";
    engine.GetTime().setTimeScale(1.0f);
    Wait(9.8);
    EXPECT_TRUE(ProgressShown());
    Wait(0.4);
    EXPECT_EQ(Header(), "DebugUpoadThanks");
    EXPECT_EQ(Body(), "DebugUploadThanksDesc");
    EXPECT_FALSE(ButtonShown());
    // The texts are those of a reported finish, so the result is what tells the two apart.
    EXPECT_EQ(modal->Result(), DebugUploadData::Outcome::Guarded);
}

TEST_F(DebugUploadDataTest, FailureAfterTheGuardReplacesItsThanks) {
    modal->OnUploadButtonSelected();
    // One second past the guard. Its thanks are only an assumption, so unlike a report they give
    // way to a failure that comes in late.
    Wait(11.0);
    ASSERT_EQ(Header(), "DebugUpoadThanks");
    Raise(Signal::Failed);
    EXPECT_EQ(Header(), "DebugUploadFailed");
    EXPECT_EQ(Body(), "DebugUploadFailedDesc");
}

TEST_F(DebugUploadDataTest, OpenedForALoadThatFailedSaysSoOtherwiseItOnlyOffersTheUpload) {
    EXPECT_EQ(Body(), "DebugUploadDesc");
    modal->ShowLoadingFailed();
    EXPECT_EQ(Body(), "DebugUploadLoadingFailedDesc");
}

}  // namespace
}  // namespace vr::test
