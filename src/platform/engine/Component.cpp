#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace vr::engine {

Scene& Component::GetScene() const {
    return node_->GetScene();
}
Engine& Component::GetEngine() const {
    return GetScene().GetEngine();
}
const Time& Component::GetTime() const {
    return GetEngine().GetTime();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    if (!node_->activeInHierarchy() || destroyPending_) {
        return;
    }
    if (enabled) {
        DoEnable();
    } else {
        DoDisable();
    }
}

bool Component::isActiveAndEnabled() const {
    return live_ && enabled_ && node_->activeInHierarchy();
}

void Component::DoEnable() {
    if (live_) {
        return;
    }
    live_ = true;
    OnEnable();
    if (!started_ && live_) {
        GetScene().QueueStart(*this);
    }
}

void Component::DoDisable() {
    if (!live_) {
        return;
    }
    live_ = false;
    OnDisable();
    StopAllRoutines();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Log::Error("A routine could not be started because " + TypeName() + " on '" + node_->Path() +
                   "' is not active");
        return {};
    }
    return GetEngine().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle) {
    handle.Stop();
}

void Component::StopAllRoutines() {
    GetEngine().Routines().StopAll(this);
}

void Component::Destroy() {
    if (destroyPending_) {
        return;
    }
    destroyPending_ = true;
    GetScene().QueueDestroy(*this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace vr::engine
