#pragma once

#include "platform/engine/Task.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vr {

// Joins overlapping calls of one operation: a call made while an earlier one
// with the same key is still running waits for that one to finish, then runs
// itself (and so finds what the first one stored).
class SingleFlight {
public:
    template <class R, class Factory>
    engine::Task<R> Run(std::string key, Factory factory) {
        if (auto running = Running(key)) {
            co_await *running;
        }
        engine::Task<R> task = factory();
        if (!task.IsCompleted()) {
            running_[key] = Settle(task);
        }
        co_return co_await task;
    }

private:
    std::optional<engine::Task<void>> Running(const std::string& key) {
        auto it = running_.find(key);
        if (it == running_.end()) {
            return std::nullopt;
        }
        if (it->second.IsCompleted()) {
            running_.erase(it);
            return std::nullopt;
        }
        return it->second;
    }

    template <class R>
    static engine::Task<void> Settle(engine::Task<R> task) {
        try {
            co_await task;
        } catch (...) {
            // The caller of the first run receives its fault; waiters only wait.
        }
    }

    std::map<std::string, engine::Task<void>> running_;
};

}  // namespace vr
