#pragma once

// Resumable routines: C++20 coroutines stepped by the frame loop on behalf of
// an owner (usually a component).
//
// - A routine starts at once and runs synchronously up to its first wait.
// - Waits: co_await NextFrame{}, EndOfFrame{}, WaitForSeconds{s} (scaled
//   time; a time scale of 0 freezes it), WaitForSecondsRealtime{s},
//   WaitUntil{condition}, a Task<T> (yields its value or throws its fault),
//   a Pollable (anything with IsDone(), such as a file request), or another
//   Routine (started at once; the caller resumes when it ends).
// - co_yield value: records the value as the routine's current value and
//   waits for the next frame (a yielded wait object waits for that instead).
// - A routine ends when it returns, when it is stopped by handle, or when its
//   owner is disabled or destroyed. An exception inside it ends it and is
//   logged as unhandled.

#include "platform/engine/Handle.h"
#include "platform/engine/Task.h"

#include <any>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vr::engine {

class Time;
class RoutineRunner;

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    double seconds = 0.0;
};
struct WaitForSecondsRealtime {
    double seconds = 0.0;
};
struct WaitUntil {
    std::function<bool()> condition;
};

// Anything a routine can wait on by polling, e.g. a packaged file request.
template <class T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

class Routine {
public:
    enum class WaitKind { None, NextFrame, EndOfFrame, ScaledTime, RealTime, Condition };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        std::int64_t frame = 0;
        std::function<bool()> condition;
        std::any current;
        std::function<void(const std::any&)> onYield;
        std::exception_ptr error;
        RoutineRunner* runner = nullptr;
        const Object* owner = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(EndOfFrame);
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(WaitUntil w);
        std::suspend_always await_transform(Routine child);

        template <class T>
        auto await_transform(Task<T> task) {
            struct Awaiter {
                promise_type& promise;
                Task<T> task;
                bool await_ready() const noexcept { return task.IsCompleted(); }
                void await_suspend(std::coroutine_handle<>) {
                    Task<T> t = task;
                    promise.WaitOn([t] { return t.IsCompleted(); });
                }
                decltype(auto) await_resume() { return task.await_resume(); }
            };
            return Awaiter{*this, std::move(task)};
        }

        template <Pollable P>
        std::suspend_always await_transform(const std::shared_ptr<P>& pollable) {
            WaitOn([pollable] { return pollable->IsDone(); });
            return {};
        }

        template <class V>
        std::suspend_always yield_value(V&& value) {
            using D = std::decay_t<V>;
            if constexpr (std::is_same_v<D, NextFrame> || std::is_same_v<D, EndOfFrame> ||
                          std::is_same_v<D, WaitForSeconds> || std::is_same_v<D, WaitForSecondsRealtime> ||
                          std::is_same_v<D, WaitUntil>) {
                return await_transform(std::forward<V>(value));
            } else {
                current = std::forward<V>(value);
                if (onYield) {
                    onYield(current);
                }
                return await_transform(NextFrame{});
            }
        }

        void WaitOn(std::function<bool()> ready);
    };

    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    bool IsValid() const { return static_cast<bool>(handle_); }

    // Called with every value the routine yields (not with waits).
    void OnYield(std::function<void(const std::any&)> fn) { handle_.promise().onYield = std::move(fn); }

    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    Handle handle_;
};

// Identifies a started routine so it can be stopped or waited on.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(std::uint64_t id, std::weak_ptr<RoutineRunner*> runner)
        : id_(id), runner_(std::move(runner)) {}

    bool IsRunning() const;
    void Stop() const;
    std::uint64_t Id() const { return id_; }

private:
    std::uint64_t id_ = 0;
    std::weak_ptr<RoutineRunner*> runner_;
};

// Steps every running routine in the frame phases of the engine.
class RoutineRunner {
public:
    explicit RoutineRunner(const Time& time);
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    // Starts the routine at once; it belongs to owner (may be null for none).
    RoutineHandle Start(Routine routine, const Object* owner);
    void Stop(std::uint64_t id);
    void StopAll(const Object* owner);
    bool IsRunning(std::uint64_t id) const;
    std::size_t RunningCount() const;

    // Resumes routines whose next-frame, time or condition wait is over.
    void RunFramePhase();
    // Resumes routines waiting for the end of this frame.
    void RunEndOfFramePhase();

    const Time& GetTime() const { return time_; }
    bool InEndOfFramePhase() const { return inEndOfFrame_; }

private:
    struct Entry {
        std::uint64_t id;
        Routine::Handle handle;
        const Object* owner;
        std::weak_ptr<bool> ownerLife;
        bool hasOwner;
    };

    void Resume(std::size_t index);
    bool Ready(const Routine::promise_type& p) const;
    void Sweep();

    const Time& time_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
    bool inEndOfFrame_ = false;
    int depth_ = 0;
    std::shared_ptr<RoutineRunner*> self_;
};

}  // namespace vr::engine
