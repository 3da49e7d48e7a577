#pragma once

// Tasks: the outcome of an asynchronous operation, and the coroutine type of
// the game's asynchronous methods.
//
// - An async method (a coroutine returning Task<T>) starts at once and runs
//   synchronously up to its first co_await on an unfinished task.
// - Awaiting a finished task continues inline. A continuation of a task that
//   finishes later is posted to the MainThread queue, which the frame loop
//   drains: every continuation runs on the main thread.
// - A task ends in one of three outcomes: a value, a fault (an exception) or
//   cancelled. Awaiting a faulted task rethrows its exception; awaiting a
//   cancelled one throws TaskCanceledError.
// - Task<T> is a shared handle: copies observe the same outcome.
// - A task whose producer is gone unfinished (the last completion source
//   dropped, or its coroutine destroyed) is canceled without resuming its
//   waiters: a coroutine suspended on it is destroyed, as it could never run
//   again, so nothing it holds outlives the work it waited for.

#include "platform/engine/MainThread.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vr::engine {

class TaskCanceledError : public std::runtime_error {
public:
    TaskCanceledError() : std::runtime_error("A task was canceled.") {}
};

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

// Reports an exception that escaped a fire-and-forget handler.
void ReportUnhandledException(std::exception_ptr error, const char* where);

namespace detail {

struct TaskStateBase {
    TaskStatus status = TaskStatus::Pending;
    std::exception_ptr error;
    std::vector<std::function<void()>> continuations;

    bool Done() const { return status != TaskStatus::Pending; }

    void Finish(TaskStatus outcome) {
        status = outcome;
        auto pending = std::move(continuations);
        continuations.clear();
        for (auto& c : pending) {
            MainThread::Get().Post(std::move(c));
        }
    }

    // Runs inline when already finished, else on the main thread once done.
    void Then(std::function<void()> continuation) {
        if (Done()) {
            continuation();
        } else {
            continuations.push_back(std::move(continuation));
        }
    }

    // The producer is gone: drops the waiters (destroying suspended
    // coroutines) and leaves the task canceled.
    void Abandon() {
        if (Done()) {
            return;
        }
        status = TaskStatus::Canceled;
        auto dropped = std::move(continuations);
        continuations.clear();
    }

    void ThrowIfFailed() const {
        if (status == TaskStatus::Faulted) {
            std::rethrow_exception(error);
        }
        if (status == TaskStatus::Canceled) {
            throw TaskCanceledError();
        }
        if (status == TaskStatus::Pending) {
            throw std::logic_error("The result of an unfinished task was read.");
        }
    }
};

template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};

template <>
struct TaskState<void> : TaskStateBase {};

// Resumes a suspended coroutine once, or destroys it if it is never resumed.
class Resumer {
public:
    explicit Resumer(std::coroutine_handle<> waiter) : waiter_(waiter) {}
    Resumer(const Resumer&) = delete;
    Resumer& operator=(const Resumer&) = delete;
    ~Resumer() {
        if (waiter_) {
            waiter_.destroy();
        }
    }
    void Resume() { std::exchange(waiter_, {}).resume(); }

private:
    std::coroutine_handle<> waiter_;
};

}  // namespace detail

template <class T>
class TaskCompletionSource;

template <class T = void>
class Task {
public:
    using State = detail::TaskState<T>;
    struct promise_type;

    Task() = default;

    template <class U = T>
    requires(!std::is_void_v<T>) static Task FromResult(U&& value) {
        auto s = std::make_shared<State>();
        s->value.emplace(std::forward<U>(value));
        s->status = TaskStatus::Succeeded;
        return Task(std::move(s));
    }

    static Task FromException(std::exception_ptr error) {
        auto s = std::make_shared<State>();
        s->error = std::move(error);
        s->status = TaskStatus::Faulted;
        return Task(std::move(s));
    }

    static Task Canceled() {
        auto s = std::make_shared<State>();
        s->status = TaskStatus::Canceled;
        return Task(std::move(s));
    }

    bool IsValid() const { return state_ != nullptr; }
    TaskStatus Status() const { return state_ ? state_->status : TaskStatus::Pending; }
    bool IsCompleted() const { return state_ && state_->Done(); }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    std::exception_ptr Exception() const { return state_ ? state_->error : nullptr; }

    // The value; throws the fault, TaskCanceledError, or logic_error if unfinished.
    decltype(auto) Result() const {
        RequireState();
        state_->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            return static_cast<const T&>(*state_->value);
        }
    }

    // Calls fn(task) inline when finished, else on the main thread once finished.
    void ContinueWith(std::function<void(const Task&)> fn) const {
        RequireState();
        Task self = *this;
        state_->Then([self, fn = std::move(fn)] { fn(self); });
    }

    // Awaiting.
    bool await_ready() const noexcept { return state_ && state_->Done(); }
    void await_suspend(std::coroutine_handle<> waiter) const {
        RequireState();
        state_->Then([resumer = std::make_shared<detail::Resumer>(waiter)] { resumer->Resume(); });
    }
    decltype(auto) await_resume() const {
        state_->ThrowIfFailed();
        if constexpr (!std::is_void_v<T>) {
            return T(*state_->value);
        }
    }

private:
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

    void RequireState() const {
        if (!state_) {
            throw std::logic_error("An empty task was used.");
        }
    }

    std::shared_ptr<State> state_;
};

namespace detail {

template <class T>
struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();

    PromiseBase() = default;
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;
    ~PromiseBase() {
        const std::shared_ptr<TaskState<T>> keep = state;
        keep->Abandon();
    }

    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        try {
            throw;
        } catch (const TaskCanceledError&) {
            state->Finish(TaskStatus::Canceled);
        } catch (...) {
            state->error = std::current_exception();
            state->Finish(TaskStatus::Faulted);
        }
    }
};

}  // namespace detail

template <class T>
struct Task<T>::promise_type : detail::PromiseBase<T> {
    Task get_return_object() { return Task(this->state); }
    template <class U>
    void return_value(U&& value) {
        this->state->value.emplace(std::forward<U>(value));
        this->state->Finish(TaskStatus::Succeeded);
    }
};

template <>
struct Task<void>::promise_type : detail::PromiseBase<void> {
    Task get_return_object() { return Task(this->state); }
    void return_void() { this->state->Finish(TaskStatus::Succeeded); }
};

inline Task<void> CompletedTask() {
    co_return;
}

// The producer side of a task, for operations that finish later (cloud
// answers, file requests). Setting an outcome twice is an error; the Try
// forms report whether they set it.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource()
        : state_(std::make_shared<detail::TaskState<T>>()), producer_(std::make_shared<Producer>(state_)) {}

    Task<T> GetTask() const { return Task<T>(state_); }

    template <class U = T>
    requires(!std::is_void_v<T>) bool TrySetResult(U&& value) {
        if (state_->Done()) {
            return false;
        }
        state_->value.emplace(std::forward<U>(value));
        state_->Finish(TaskStatus::Succeeded);
        return true;
    }

    bool TrySetResult() requires std::is_void_v<T> {
        if (state_->Done()) {
            return false;
        }
        state_->Finish(TaskStatus::Succeeded);
        return true;
    }

    bool TrySetException(std::exception_ptr error) {
        if (state_->Done()) {
            return false;
        }
        state_->error = std::move(error);
        state_->Finish(TaskStatus::Faulted);
        return true;
    }

    bool TrySetCanceled() {
        if (state_->Done()) {
            return false;
        }
        state_->Finish(TaskStatus::Canceled);
        return true;
    }

    template <class... U>
    void SetResult(U&&... value) {
        if (!TrySetResult(std::forward<U>(value)...)) {
            throw std::logic_error("The task was already completed.");
        }
    }
    void SetException(std::exception_ptr error) {
        if (!TrySetException(std::move(error))) {
            throw std::logic_error("The task was already completed.");
        }
    }
    void SetCanceled() {
        if (!TrySetCanceled()) {
            throw std::logic_error("The task was already completed.");
        }
    }

private:
    // Shared by the copies of one source; the last copy gone abandons the task.
    struct Producer {
        explicit Producer(std::shared_ptr<detail::TaskState<T>> s) : state(std::move(s)) {}
        Producer(const Producer&) = delete;
        Producer& operator=(const Producer&) = delete;
        ~Producer() { state->Abandon(); }
        std::shared_ptr<detail::TaskState<T>> state;
    };

    std::shared_ptr<detail::TaskState<T>> state_;
    std::shared_ptr<Producer> producer_;
};

// The coroutine type of fire-and-forget handlers (event responses that await).
// It starts at once; an exception that escapes it is logged as unhandled.
struct FireAndForget {
    struct promise_type {
        FireAndForget get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { ReportUnhandledException(std::current_exception(), "async handler"); }
    };
};

// A task that finishes when all the given tasks have finished: faulted with the
// first fault in order, else canceled if any was canceled, else succeeded.
Task<void> WhenAll(std::vector<Task<void>> tasks);

}  // namespace vr::engine
