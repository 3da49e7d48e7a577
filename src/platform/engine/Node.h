#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vr::engine {

class Scene;

// A named node of the scene tree with ordered children and components.
// Invariants: a node has at most one parent; children keep their order;
// activeInHierarchy is true only when the node and all its ancestors are
// active; components see OnEnable/OnDisable exactly when their effective
// state changes.
class Node : public Object {
public:
    Node(Scene& scene, std::string name);
    ~Node() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Scene& GetScene() const { return *scene_; }

    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    Node& Child(std::size_t index) const { return *children_.at(index); }

    Node& AddChild(std::string name);
    // Moves this node under newParent (null makes it a root), at the end or
    // at the given index among its new siblings.
    void SetParent(Node* newParent, std::ptrdiff_t index = -1);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // "a/b/c": the descendant by names, each step a direct child.
    Node* Find(std::string_view path) const;
    // The first descendant with that name, depth first.
    Node* FindDeep(std::string_view name) const;
    std::string Path() const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = As<T>(c.get()); t && !c->IsDestroyPending()) {
                return t;
            }
        }
        return nullptr;
    }

    // Self first, then descendants depth first; inactive nodes only on request.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (const auto& child : children_) {
            if (T* t = child->GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_) {
            if (T* t = n->GetComponent<T>()) {
                return t;
            }
        }
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Destroys this node and its subtree at the end of the frame.
    void Destroy();
    bool IsDestroyPending() const { return destroyPending_; }

    // Bumped by every change of any node's parent, sibling order or activity,
    // by nodes made and destroyed, and by components added, switched on or
    // off and destroyed; caches of what the tree looks like compare against it.
    static std::uint64_t TreeGeneration() { return treeGeneration_; }

private:
    friend class Scene;
    friend class Component;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) {
            return;
        }
        for (const auto& c : components_) {
            if (auto* t = As<T>(c.get()); t && !c->IsDestroyPending()) {
                found.push_back(t);
            }
        }
        for (const auto& child : children_) {
            child->CollectInChildren(found, includeInactive);
        }
    }

    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);
    void DisableAllForDestroy();
    void CallOnDestroy();
    std::unique_ptr<Node> DetachFromParent();
    void RemoveComponent(Component* component);
    // A subtree waiting for destruction is called no more from now on.
    void LeaveUpdateLists();
    void NotifyParentChanged();
    void NotifyChildrenChanged();

    Scene* scene_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;

    static inline std::uint64_t treeGeneration_ = 1;
};

}  // namespace vr::engine
