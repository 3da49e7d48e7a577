#pragma once

// Shared holders of one value in a public field `Value`, read and written
// directly. A variable never announces a change: a writer whose change others
// must react to raises an event after the write. Objects are held by
// reference (std::shared_ptr), so every reader sees the same object.

#include "platform/engine/Asset.h"

#include <utility>

namespace vr {

// A run-time value: empty (none, zero, false) at every start of the app.
template <class T>
class ValueVariable : public engine::Asset {
public:
    ValueVariable() = default;

    T Value{};
};

// A value whose start value is authored with the scene. The composition root
// gives it from the scene data, at creation or with SetAuthoredValue; writes
// made while the game runs leave the authored value as it was.
template <class T>
class AuthoredVariable : public ValueVariable<T> {
public:
    AuthoredVariable() = default;
    explicit AuthoredVariable(T authored) { SetAuthoredValue(std::move(authored)); }

    void SetAuthoredValue(T authored) {
        authored_ = authored;
        this->Value = std::move(authored);
    }
    const T& AuthoredValue() const { return authored_; }

private:
    T authored_{};
};

// A list, held by reference, in a public field `Values`: none until written.
template <class ListT>
class ListFieldVariable : public engine::Asset {
public:
    ListFieldVariable() = default;

    ListT Values{};
};

}  // namespace vr
