/*
 * Checks an object that takes one reply from an event and then leaves the event at the end of the
 * frame. The fixture shares one event, one response list and one reply object, with a frame end
 * driven by hand. Raising the event runs the handler, which records its value in results, while
 * the registration stays until frame.End() runs the queued work. That is why listener counts are
 * read on both sides of End().
 */
#include "framework/OneShotReply.h"
#include "framework/TypedEvents.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vr {
namespace {

// Stands in for the engine's end-of-frame phase.
class FakeFrame {
public:
    // The returned function keeps a pointer to this frame, so the frame must outlive every object
    // that was given the scheduler.
    EndOfFrameScheduler Scheduler() {
        return [this](std::function<void()> work) { pending_.push_back(std::move(work)); };
    }
    void End() {
        // The queue is moved out first, so work that schedules more work fills pending_ for the
        // next End() and cannot disturb this loop.
        auto work = std::move(pending_);
        pending_.clear();
        for (auto& w : work) {
            w();
        }
    }

private:
    std::vector<std::function<void()>> pending_;
};

class OneShotReplyTest : public ::testing::Test {
protected:
    FakeFrame frame;
    GameEventBool SE_SaleResult;
    CueEventOfBool SaleResultEvent;
    // Declared after the frame and the event, because its initializer calls frame.Scheduler(), and
    // reverse destruction order then lets it go while both still exist.
    OneShotReplyFor<GameEventBool> reply{frame.Scheduler()};
    std::vector<bool> results;

    void Listen() {
        reply.Listen(SE_SaleResult, SaleResultEvent, [this](bool ok) { results.push_back(ok); });
    }
};

TEST_F(OneShotReplyTest, ReplyIsHandledAndListenerLeavesAtEndOfFrame) {
    Listen();
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 1u);
    EXPECT_NO_THROW(SE_SaleResult.Raise(true));
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 1u);
    EXPECT_TRUE(reply.IsListening());

    frame.End();
    EXPECT_FALSE(reply.IsListening());
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 0u);
    EXPECT_EQ(SaleResultEvent.Count(), 0u);
    SE_SaleResult.Raise(false);
    EXPECT_EQ(results, (std::vector<bool>{true}));
}

TEST_F(OneShotReplyTest, ReplyDeliveredInsideTheRequestRaiseDoesNotBreakEitherRaise) {
    GameEventInt SE_RequestSale;
    CueEventOfInt requestResponses;
    // Since 3 > 0, the request is answered with true from inside its own Raise, so the two raises
    // are nested.
    requestResponses.AddListener([this](int id) { SE_SaleResult.Raise(id > 0); });
    GameEventIntListener manager(&SE_RequestSale, requestResponses);
    SE_RequestSale.RegisterListener(manager);

    Listen();
    EXPECT_NO_THROW(SE_RequestSale.Raise(3));
    EXPECT_EQ(results, (std::vector<bool>{true}));
    frame.End();
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 0u);
}

TEST_F(OneShotReplyTest, ListeningAgainKeepsOneRegistrationAndTheNextReply) {
    Listen();
    SE_SaleResult.Raise(true);
    // The first reply has come but the frame has not ended; the End() below must not drop this
    // newer registration.
    Listen();
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 1u);
    EXPECT_EQ(SaleResultEvent.Count(), 1u);
    frame.End();
    EXPECT_TRUE(reply.IsListening());
    SE_SaleResult.Raise(false);
    frame.End();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_FALSE(reply.IsListening());
}

TEST_F(OneShotReplyTest, HandlerMayAskForTheNextReply) {
    reply.Listen(SE_SaleResult, SaleResultEvent, [this](bool ok) {
        results.push_back(ok);
        if (results.size() == 1) {
            Listen();
        }
    });
    SE_SaleResult.Raise(true);
    frame.End();
    SE_SaleResult.Raise(false);
    frame.End();
    EXPECT_EQ(results, (std::vector<bool>{true, false}));
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 0u);
}

TEST_F(OneShotReplyTest, CancelAndDestructionStopListeningAtOnce) {
    Listen();
    reply.Cancel();
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 0u);
    {
        OneShotReplyFor<GameEventBool> scoped{frame.Scheduler()};
        scoped.Listen(SE_SaleResult, SaleResultEvent, [](bool) {});
        // The reply arrives and scoped is destroyed before the frame ends, so the later End() must
        // cope with its owner being gone.
        SE_SaleResult.Raise(true);
    }
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 0u);
    EXPECT_NO_THROW(frame.End());
}

TEST_F(OneShotReplyTest, HandlerThatThrowsStillStopsListeningAtEndOfFrame) {
    reply.Listen(SE_SaleResult, SaleResultEvent, [](bool) { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(SE_SaleResult.Raise(true), std::runtime_error);
    frame.End();
    EXPECT_EQ(SE_SaleResult.ListenerCount(), 0u);
}

}  // namespace
}  // namespace vr
