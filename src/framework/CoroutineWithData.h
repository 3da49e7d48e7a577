#pragma once

// Runs a resumable routine on an owner component and keeps the last value the
// routine produced. A caller waits on `Coroutine` until it has finished, then
// reads `Result`.
//
// Every value the wrapped routine yields must be a T; a value of another type
// is a std::bad_any_cast inside the wrapped routine, which ends it (the engine
// logs the error) and so ends the wrapper, with `Result` keeping the last value
// taken. The wrapper is stopped when this object is destroyed, and ends with
// its owner like every routine; values the wrapped routine yields after this
// object is gone are dropped.

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <any>
#include <memory>
#include <utility>

namespace vr {

template <class T>
class CoroutineWithData {
public:
    CoroutineWithData(engine::Component& owner, engine::Routine target) {
        // The wrapped routine runs on its own once started, so it checks that
        // this object still exists before it stores a value.
        target.OnYield([this, alive = std::weak_ptr<bool>(alive_)](const std::any& value) {
            if (!alive.expired()) {
                Result = std::any_cast<T>(value);
            }
        });
        coroutine_ = owner.StartRoutine(Wrap(std::move(target)));
    }
    ~CoroutineWithData() { coroutine_.Stop(); }
    CoroutineWithData(const CoroutineWithData&) = delete;
    CoroutineWithData& operator=(const CoroutineWithData&) = delete;

    const engine::RoutineHandle& Coroutine() const { return coroutine_; }

    T Result{};

private:
    static engine::Routine Wrap(engine::Routine target) { co_await std::move(target); }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::RoutineHandle coroutine_;
};

}  // namespace vr
