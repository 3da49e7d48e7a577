#pragma once

// How event and response-list arguments are passed.
//
// - Scalars (numbers, flags, enumerations, pointers to components and data
//   assets) are passed by value.
// - Shared objects (std::shared_ptr to a record, a list or an interface) are
//   taken by value by Raise, so the raised object stays alive for the whole
//   raise even if a listener replaces the variable it came from, and handed
//   to every listener as a reference to that one pointer: every listener sees
//   the same object, and a change one makes is seen by those after it.
// - Anything else (texts, big integers, vectors) is passed by const
//   reference; nothing is copied per listener.

#include <memory>
#include <type_traits>
#include <vector>

namespace vr {

// A list held by reference, as event arguments and variables share it: it
// may be none, and every holder of the pointer sees the same items.
template <class T>
using ListRef = std::shared_ptr<std::vector<T>>;

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// The parameter type of OnEventRaised and of response-list callbacks.
template <class T>
using EventParam = std::conditional_t<std::is_scalar_v<T>, T, const T&>;

// The parameter type of Raise.
template <class T>
using RaiseParam = std::conditional_t<std::is_scalar_v<T> || IsSharedPtr<T>::value, T, const T&>;

}  // namespace vr
