#pragma once

// dynamic_cast for the UI's per-frame walks over every node's components.
// Whether a dynamic type converts to T is remembered per type, so a miss
// costs a short scan of pointers instead of a walk of the class hierarchy
// with type-name comparisons. Answers are exactly those of dynamic_cast.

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
    thread_local std::vector<std::pair<const std::type_info*, bool>> known;
    const std::type_info* type = &typeid(component);
    for (const auto& [t, is] : known) {
        if (t == type) {
            return is;
        }
    }
    const bool is = dynamic_cast<const T*>(&component) != nullptr;
    known.emplace_back(type, is);
    return is;
}

template <class T>
T* ComponentCast(engine::Component* component) {
    return component && IsComponent<T>(*component) ? static_cast<T*>(component) : nullptr;
}

template <class T>
const T* ComponentCast(const engine::Component* component) {
    return component && IsComponent<T>(*component) ? static_cast<const T*>(component) : nullptr;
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
