#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <string>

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
    ~Component() override = default;

    Node& GetNode() const { return *node_; }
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

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Node;
    friend class Scene;

    void DoEnable();
    void DoDisable();

    Node* node_ = nullptr;
    bool enabled_ = true;
    bool live_ = false;  // OnEnable has run without a matching OnDisable
    bool started_ = false;
    bool destroyPending_ = false;
};

}  // namespace vr::engine
