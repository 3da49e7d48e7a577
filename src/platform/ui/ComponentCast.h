#pragma once

// dynamic_cast for the UI's per-frame walks over every node's components,
// through the engine's per-type answers (engine::As).

#include "platform/engine/Component.h"
#include "platform/engine/Node.h"

#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace vr::ui {

template <class T>
bool IsComponent(const engine::Component& component) {
    static_assert(std::is_base_of_v<engine::Component, T>);
    return engine::IsA<T>(component);
}

template <class T>
T* ComponentCast(engine::Component* component) {
    return engine::As<T>(component);
}

template <class T>
const T* ComponentCast(const engine::Component* component) {
    return engine::As<T>(component);
}

// Node::GetComponent<T> through the cache.
template <class T>
T* FindComponent(const engine::Node& node) {
    for (const auto& c : node.Components()) {
        if (!c->IsDestroyPending() && IsComponent<T>(*c)) {
            return static_cast<T*>(c.get());
        }
    }
    return nullptr;
}

}  // namespace vr::ui
