#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vr::engine {

class Engine;

// The tree of root nodes and the per-frame calls of their components. It
// keeps the queues of components waiting for Start and of objects waiting
// for destruction at the end of the frame, and the update lists: a component
// whose type has its own Update or LateUpdate is on that hook's list from its
// Start (or its next enabling after it) until it is disabled or destroyed,
// and is called in the order a walk of the tree would call it (a node's
// components before its children's); the tree is never walked for them.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& GetEngine() const { return engine_; }

    Node& CreateRoot(std::string name);
    Node* FindRoot(std::string_view name) const;
    const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
    // "Root/child/…" from the roots.
    Node* Find(std::string_view path) const;

    // Frame phases (called by the engine).
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    void RunDeferredDestroy();
    // How many components the Update (0) or LateUpdate (1) phase calls.
    std::size_t UpdateListSize(int hook) const;

    // Destroys everything now: every component disabled, then destroyed.
    void Clear();

private:
    friend class Node;
    friend class Component;

    void QueueStart(Component& c) { pendingStart_.emplace_back(c); }
    void QueueDestroy(Node& n) { destroyNodes_.emplace_back(n); }
    void QueueDestroy(Component& c) { destroyComponents_.emplace_back(c); }
    void AdoptRoot(std::unique_ptr<Node> node, std::ptrdiff_t index);
    std::unique_ptr<Node> ReleaseRoot(Node& node);
    std::vector<std::unique_ptr<Node>>& SiblingsOf(Node& node);

    // Joins the update lists the component's type calls (after its Start).
    void RegisterUpdates(Component& c);
    void UnregisterUpdates(Component& c);
    // Calls the hook (Update 0, LateUpdate 1) of each component on its list;
    // one whose type turns out to keep the empty base hook leaves the list.
    template <class Fn>
    void RunList(int hook, Fn fn);

    Engine& engine_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Node>> destroyNodes_;
    std::vector<Handle<Component>> destroyComponents_;
    // Per hook: the components called, a leaver's place null until the list
    // is compacted before the next phase (so a phase's index never shifts).
    std::vector<Component*> updaters_[2];
    // Per hook: a node moved since the list was last put in tree order.
    bool updatersHoles_[2] = {false, false};
};

}  // namespace vr::engine
