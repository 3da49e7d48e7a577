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

    // Runs what was posted before the call and returns how many items ran.
    // Work posted while draining waits for the next drain (the next frame),
    // so a chain of continuations cannot starve the frame.
    std::size_t Drain();

    std::size_t PendingCount() const { return queue_.size(); }

private:
    std::vector<Work> queue_;
};

}  // namespace vr::engine
