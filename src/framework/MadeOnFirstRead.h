#pragma once

// The storage of every holder whose object is made on first read: a read
// while none is held makes a T with its constructor without arguments, and
// every later read hands out that same object until a write replaces it. A
// write stores the given object unchanged, none included.

#include <memory>
#include <utility>

namespace vr {

template <class T>
class MadeOnFirstRead {
public:
    const std::shared_ptr<T>& Get() const {
        if (!held_) {
            held_ = std::make_shared<T>();
        }
        return held_;
    }
    void Set(std::shared_ptr<T> value) { held_ = std::move(value); }
    // Whether an object is held, without making one.
    bool Holds() const { return static_cast<bool>(held_); }

private:
    mutable std::shared_ptr<T> held_;
};

}  // namespace vr
