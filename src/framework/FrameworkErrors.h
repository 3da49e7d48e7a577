#pragma once

// The error kinds that event, variable and reference assets raise to their
// callers. They carry a message that names the asset involved.

#include <stdexcept>
#include <string>

namespace vr {

// An operation that is not valid in the object's current state, such as a
// change to an event's listener list while that event is being raised.
class InvalidOperationError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An object that was needed was absent: an empty asset field, a reference
// without its variable, a listener without its response list.
class MissingObjectError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An argument that the operation does not accept, such as none where a list
// is required.
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

}  // namespace vr
