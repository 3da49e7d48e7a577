#pragma once

#include <memory>

namespace vr::engine {

// The life of an engine object, shared with every handle to it. An object is
// "none" from the moment it is destroyed at the end of its frame.
class Object {
public:
    Object() : life_(std::make_shared<bool>(true)) {}
    virtual ~Object() { *life_ = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::weak_ptr<bool> LifeToken() const { return life_; }

private:
    std::shared_ptr<bool> life_;
};

// A weak reference to a node, component or other engine object. It compares
// as none once the object is destroyed, so it never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object) : ptr_(object) {
        if (object) {
            life_ = object->LifeToken();
        }
    }
    Handle(T& object) : Handle(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : Handle(static_cast<T*>(other.Get())) {}

    T* Get() const {
        auto life = life_.lock();
        return life && *life ? ptr_ : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<bool> life_;
};

}  // namespace vr::engine
