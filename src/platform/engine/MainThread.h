#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace vr::engine {

// The queue of work that must run on the main thread from the frame loop:
// continuations of tasks that finished later than they were awaited, and
// callbacks of the platform stand-ins. Nothing here is thread-safe because no
// worker thread runs game logic.
class MainThread {
public:
    using Work = std::function<void()>;

    // The queue the frame loop drains. One per process.
    static MainThread& Get();

    void Post(Work work);

    // Runs everything posted, including work posted while draining, and
    // returns how many items ran.
    std::size_t Drain();

    // Drops everything posted without running it, for shutdown.
    void Discard();

    std::size_t PendingCount() const { return queue_.size() - head_; }

private:
    std::vector<Work> queue_;
    std::size_t head_ = 0;
};

}  // namespace vr::engine
