/*
 * Throws the errors that end a raise early, as plain functions so that event templates of every
 * argument type share one copy of each.
 */
#include "framework/BasicGameEvent.h"

#include "framework/FrameworkErrors.h"

namespace vr::detail {

void ThrowListenersChangedDuringRaise(const std::string& eventName) {
    throw InvalidOperationError(
        "The listeners of event '" + eventName +
        "' were changed while it was being raised; unregister at the end of the frame");
}

void ThrowListenerWithoutResponseList() {
    throw MissingObjectError("An event listener was raised without its response list");
}

}  // namespace vr::detail
