#pragma once

// The request-and-reply idiom in one place. A component that waits for a
// single reply (a sale, a chest opening, a dungeon start) calls Listen on the
// reply event just before it raises the request. When the reply arrives the
// handler runs, and the listener is unregistered and the handler removed at
// the end of that frame, never inside the raise that delivered the reply
// (which would make that raise fail).
//
//   saleReply.Listen(*SE_SaleResult, SaleResultEvent, [this](bool sold) { ... });
//   SE_RequestSale->Raise(item);
//
// A Listen while already listening keeps the one registration and takes the
// new handler, and a pending end-of-frame release is then dropped, so a
// handler may ask for the next reply. Cancel (from OnDisable) or destruction
// stops listening at once.

#include "framework/BasicGameEvent.h"
#include "framework/EndOfFrame.h"
#include "framework/ResponseList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace vr {

template <class... Args>
class OneShotReply {
public:
    using Handler = std::function<void(EventParam<Args>...)>;

    explicit OneShotReply(EndOfFrameScheduler atEndOfFrame) : atEndOfFrame_(std::move(atEndOfFrame)) {}
    ~OneShotReply() { Cancel(); }
    OneShotReply(const OneShotReply&) = delete;
    OneShotReply& operator=(const OneShotReply&) = delete;

    void Listen(BasicGameEvent<Args...>& replyEvent, ResponseList<Args...>& responses, Handler handler) {
        if (listening_ && (listener_.GameEvent != &replyEvent || listener_.Event != &responses)) {
            Cancel();
        }
        ++generation_;
        handler_ = std::move(handler);
        if (listening_) {
            return;
        }
        listener_.GameEvent = &replyEvent;
        listener_.Event = &responses;
        response_ = responses.AddListener([this](EventParam<Args>... args) { OnReply(args...); });
        listening_ = true;
        replyEvent.RegisterListener(listener_);
    }

    bool IsListening() const { return listening_; }

    // Stops listening now. Not from inside the raise of the reply event.
    void Cancel() {
        ++generation_;
        if (!listening_) {
            return;
        }
        listening_ = false;
        listener_.GameEvent->UnregisterListener(listener_);
        listener_.Event->RemoveListener(response_);
        response_ = {};
    }

private:
    void OnReply(EventParam<Args>... args) {
        // Scheduled before the handler runs, so a handler that throws still
        // stops listening at the end of the frame.
        const std::uint64_t generation = generation_;
        atEndOfFrame_([this, generation, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired() && generation == generation_) {
                Cancel();
            }
        });
        if (handler_) {
            handler_(args...);
        }
    }

    EndOfFrameScheduler atEndOfFrame_;
    Handler handler_;
    BasicGameEventListener<Args...> listener_;
    ResponseHandle response_;
    std::uint64_t generation_ = 0;
    bool listening_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The helper for the event type a component field holds:
//   OneShotReplyFor<GameEventBool> saleReply{EndOfFrameOf(*this)};
template <class Event>
struct OneShotReplyForEvent;
template <class... Args>
struct OneShotReplyForEvent<BasicGameEvent<Args...>> {
    using Type = OneShotReply<Args...>;
};
template <class Event>
using OneShotReplyFor = typename OneShotReplyForEvent<Event>::Type;

}  // namespace vr
