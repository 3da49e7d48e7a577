/*
 * Moves components between live and not live, and tells the scene when each should start, update
 * or be destroyed. SetEnabled leads to DoEnable or DoDisable, where live_ keeps OnEnable and
 * OnDisable paired. Destroy only marks and queues; the deletion comes later. Type slots index a
 * shared record of which types use the empty base hooks.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace vr::engine {

Component::~Component() {
    if (node_ && (updateSlot_[0] >= 0 || updateSlot_[1] >= 0)) {
        node_->GetScene().UnregisterUpdates(*this);
    }
}

Scene& Component::GetScene() const {
    return node_->GetScene();
}
Engine& Component::GetEngine() const {
    return GetScene().GetEngine();
}
const Time& Component::GetTime() const {
    return GetEngine().GetTime();
}

void Component::Update() {
    NoteBase(kBaseUpdate);
}

void Component::LateUpdate() {
    NoteBase(kBaseLateUpdate);
}

void Component::NoteBase(std::uint8_t hook) const {
    const std::uint32_t slot = TypeSlot();
    // Grows only as far as needed: slot 5 with three entries resizes to six, the new ones zero.
    if (slot >= baseHooks_.size()) {
        baseHooks_.resize(slot + 1, 0);
    }
    baseHooks_[slot] |= hook;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    // Counted even when the node is inactive, so lists cached by tree generation are gathered
    // again.
    ++Node::treeGeneration_;
    if (!node_->activeInHierarchy() || destroyPending_) {
        return;
    }
    if (enabled) {
        DoEnable();
    } else {
        DoDisable();
    }
}

std::uint32_t Component::AssignTypeSlot() const {
    static std::mutex mutex;
    static std::unordered_map<std::type_index, std::uint32_t> slots;
    const std::lock_guard lock(mutex);
    // The size is read after the insertion, so the third type seen gets slot 3.
    const auto [it, added] = slots.emplace(std::type_index(typeid(*this)), 0);
    if (added) {
        it->second = static_cast<std::uint32_t>(slots.size());  // from 1: 0 means not given yet
    }
    typeSlot_ = it->second;
    return typeSlot_;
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
    // OnEnable may have disabled the component again; going on would queue or register one that is
    // no longer live.
    if (!live_) {
        return;
    }
    if (!started_) {
        GetScene().QueueStart(*this);
    } else if (!destroyPending_) {
        GetScene().RegisterUpdates(*this);
    }
}

void Component::DoDisable() {
    if (!live_) {
        return;
    }
    // Cleared before OnDisable, so a nested disable returns at once and StartRoutine refuses new
    // routines from there.
    live_ = false;
    GetScene().UnregisterUpdates(*this);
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
    // Set first, so a second call cannot queue the component twice. Updates stop now, without
    // waiting for the deletion.
    destroyPending_ = true;
    ++Node::treeGeneration_;
    GetScene().UnregisterUpdates(*this);
    GetScene().QueueDestroy(*this);
}

std::string Component::TypeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace vr::engine
