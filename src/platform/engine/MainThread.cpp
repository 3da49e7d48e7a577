#include "platform/engine/MainThread.h"

#include <utility>

namespace vr::engine {

MainThread& MainThread::Get() {
    static MainThread instance;
    return instance;
}

void MainThread::Post(Work work) { queue_.push_back(std::move(work)); }

std::size_t MainThread::Drain() {
    std::vector<Work> batch;
    batch.swap(queue_);
    for (auto& work : batch) {
        work();
    }
    return batch.size();
}

}  // namespace vr::engine
