#include "platform/engine/MainThread.h"

#include <utility>

namespace vr::engine {

MainThread& MainThread::Get() {
    static MainThread instance;
    return instance;
}

void MainThread::Post(Work work) {
    queue_.push_back(std::move(work));
}

std::size_t MainThread::Drain() {
    std::size_t ran = 0;
    while (head_ < queue_.size()) {
        // Move out first: the work may post more and reallocate the queue.
        Work work = std::move(queue_[head_]);
        ++head_;
        work();
        ++ran;
    }
    queue_.clear();
    head_ = 0;
    return ran;
}

void MainThread::Discard() {
    // Dropped work may drop more (a destroyed coroutine's own waiters).
    while (head_ < queue_.size()) {
        std::vector<Work> dropped = std::move(queue_);
        queue_.clear();
        head_ = 0;
    }
    queue_.clear();
    head_ = 0;
}

}  // namespace vr::engine
