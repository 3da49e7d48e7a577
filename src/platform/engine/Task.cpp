/*
 * Reports exceptions that escape fire-and-forget coroutines and joins a list of tasks into a
 * single outcome.
 */
#include "platform/engine/Task.h"

#include "platform/engine/Log.h"

#include <fmt/format.h>

namespace vr::engine {

void ReportUnhandledException(std::exception_ptr error, const char* where) {
    try {
        // Rethrowing is how the stored exception's type is reached, so error must not be null.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("Unhandled exception in {}: {}", where, e.what()));
    } catch (...) {
        Log::Error(fmt::format("Unhandled exception in {}: unknown error", where));
    }
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr firstFault;
    bool canceled = false;
    for (auto& t : tasks) {
        try {
            co_await t;
        } catch (const TaskCanceledError&) {
            canceled = true;
        } catch (...) {
            // Neither catch leaves the loop: the later tasks must still be awaited before this one
            // may finish.
            if (!firstFault) {
                firstFault = std::current_exception();
            }
        }
    }
    if (firstFault) {
        std::rethrow_exception(firstFault);
    }
    if (canceled) {
        throw TaskCanceledError();
    }
}

}  // namespace vr::engine
