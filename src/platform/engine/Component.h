#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace vr::engine {

class Node;
class Scene;
class Engine;
class Time;
class AssetBinder;

// The base of every behaviour attached to a node. Lifecycle, in order:
// Awake (once, when added), OnEnable (each time it becomes active and
// enabled), Start (once, before its first Update, after OnEnable), Update and
// LateUpdate (every frame while active and enabled), OnDisable, OnDestroy.
// A component is always disabled before it is destroyed; destruction is
// deferred to the end of the frame. Routines it starts end when it is disabled.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node& GetNode() const { return *node_; }
    bool HasNode() const { return node_ != nullptr; }
    Scene& GetScene() const;
    Engine& GetEngine() const;
    const Time& GetTime() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool HasStarted() const { return started_; }

    // Points the component's asset fields at shared assets (composition root).
    virtual void Bind(AssetBinder&) {}

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Destroys this component at the end of the frame.
    void Destroy();
    bool IsDestroyPending() const { return destroyPending_; }

    virtual std::string TypeName() const;

    // A small number naming the component's dynamic type, given on first ask;
    // caches of type questions are indexed by it.
    std::uint32_t TypeSlot() const { return typeSlot_ ? typeSlot_ : AssignTypeSlot(); }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The node was moved under another parent (or to the roots).
    virtual void OnTransformParentChanged() {}
    // A child of the node moved away, arrived from elsewhere or changed its place among its siblings.
    virtual void OnTransformChildrenChanged() {}

private:
    friend class Node;
    friend class Scene;

    void DoEnable();
    void DoDisable();
    std::uint32_t AssignTypeSlot() const;

    // Per type slot, whether Update or LateUpdate is the base's empty one,
    // noted at its first call, so no component of the type joins that
    // hook's update list again.
    enum : std::uint8_t { kBaseUpdate = 1, kBaseLateUpdate = 2 };
    bool KeepsBase(std::uint8_t hook) const {
        const std::uint32_t slot = TypeSlot();
        return slot < baseHooks_.size() && (baseHooks_[slot] & hook) != 0;
    }
    void NoteBase(std::uint8_t hook) const;
    static inline std::vector<std::uint8_t> baseHooks_;

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
    bool started_ = false;
    bool destroyPending_ = false;
    mutable std::uint32_t typeSlot_ = 0;
    // On the scene's Update, LateUpdate list: -1 not, 0 in its tree-order place, 1 joined since.
    std::int32_t updateSlot_[2] = {-1, -1};
};

// dynamic_cast<T*> with the answer remembered per dynamic type: the lookups of
// every frame's walks cost an index instead of a walk of the class hierarchy
// comparing type names. The answers are exactly those of dynamic_cast.
template <class T>
bool IsA(const Component& component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return true;
    } else {
        thread_local std::vector<std::int8_t> known;  // 0 not asked yet, 1 no, 2 yes
        const std::uint32_t slot = component.TypeSlot();
        if (slot < known.size() && known[slot] != 0) {
            return known[slot] == 2;
        }
        const bool is = dynamic_cast<const T*>(&component) != nullptr;
        if (slot >= known.size()) {
            known.resize(slot + 1, 0);
        }
        known[slot] = is ? 2 : 1;
        return is;
    }
}

template <class T>
T* As(Component* component) {
    if (!component || !IsA<T>(*component)) {
        return nullptr;
    }
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);  // an interface beside Component
    }
}

template <class T>
const T* As(const Component* component) {
    return As<T>(const_cast<Component*>(component));
}

}  // namespace vr::engine
