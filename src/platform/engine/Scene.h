#pragma once

#include "platform/engine/Handle.h"
#include "platform/engine/Node.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vr::engine {

class Engine;

// The tree of root nodes and the per-frame walks over their components. It
// keeps the queues of components waiting for Start and of objects waiting
// for destruction at the end of the frame.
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

    // Calls fn on the started components of the active subtree whose type
    // has its own hook (Update 0, LateUpdate 1); true when one was found.
    template <class Fn>
    bool Walk(Node& node, Fn& fn, int hook);

    Engine& engine_;
    std::vector<std::unique_ptr<Node>> roots_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<Node>> destroyNodes_;
    std::vector<Handle<Component>> destroyComponents_;
};

}  // namespace vr::engine
