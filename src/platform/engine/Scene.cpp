#include "platform/engine/Scene.h"

#include <algorithm>

namespace vr::engine {

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    Clear();
}

Node& Scene::CreateRoot(std::string name) {
    roots_.push_back(std::make_unique<Node>(*this, std::move(name)));
    ++Node::treeGeneration_;
    return *roots_.back();
}

Node* Scene::FindRoot(std::string_view name) const {
    for (const auto& r : roots_) {
        if (r->Name() == name && !r->IsDestroyPending()) {
            return r.get();
        }
    }
    return nullptr;
}

Node* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) {
        return root;
    }
    return root->Find(path.substr(slash + 1));
}

void Scene::AdoptRoot(std::unique_ptr<Node> node, std::ptrdiff_t index) {
    auto at =
        index < 0 || static_cast<std::size_t>(index) > roots_.size() ? roots_.end() : roots_.begin() + index;
    roots_.insert(at, std::move(node));
}

std::unique_ptr<Node> Scene::ReleaseRoot(Node& node) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&node](const auto& n) { return n.get() == &node; });
    std::unique_ptr<Node> owned = std::move(*it);
    roots_.erase(it);
    return owned;
}

std::vector<std::unique_ptr<Node>>& Scene::SiblingsOf(Node& node) {
    return node.parent_ ? node.parent_->children_ : roots_;
}

void Scene::RunStart() {
    // Components enabled by a Start get their own Start in this phase too.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& handle : batch) {
            Component* c = handle.Get();
            if (c && c->live_ && !c->started_ && !c->destroyPending_) {
                c->started_ = true;
                c->Start();
            }
        }
    }
}

template <class Fn>
bool Scene::Walk(Node& node, Fn& fn, int hook) {
    if (!node.activeInHierarchy_ || node.destroyPending_) {
        return false;
    }
    // A subtree found with nothing to call stays so while the tree is the same.
    const std::uint64_t generation = Node::treeGeneration_;
    if (node.walkGeneration_[hook] == generation && !node.walkNeeded_[hook]) {
        return false;
    }
    const std::uint8_t base = hook == 0 ? Component::kBaseUpdate : Component::kBaseLateUpdate;
    bool needed = false;
    for (std::size_t i = 0; i < node.components_.size(); ++i) {
        Component& c = *node.components_[i];
        if (c.KeepsBase(base)) {
            continue;
        }
        if (c.live_ && c.started_ && !c.destroyPending_) {
            fn(c);
        }
        needed = needed || !c.KeepsBase(base);
    }
    for (std::size_t i = 0; i < node.children_.size(); ++i) {
        needed = Walk(*node.children_[i], fn, hook) || needed;
    }
    if (Node::treeGeneration_ == generation) {
        node.walkGeneration_[hook] = generation;
        node.walkNeeded_[hook] = needed;
    }
    return needed;
}

void Scene::RunUpdate() {
    auto fn = [](Component& c) { c.Update(); };
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        Walk(*roots_[i], fn, 0);
    }
}

void Scene::RunLateUpdate() {
    auto fn = [](Component& c) { c.LateUpdate(); };
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        Walk(*roots_[i], fn, 1);
    }
}

void Scene::RunDeferredDestroy() {
    // A destroy handler may destroy more; keep going until nothing is queued.
    while (!destroyComponents_.empty() || !destroyNodes_.empty()) {
        auto components = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& handle : components) {
            if (Component* c = handle.Get()) {
                c->DoDisable();
                c->OnDestroy();
                c->node_->RemoveComponent(c);
            }
        }
        auto nodes = std::move(destroyNodes_);
        destroyNodes_.clear();
        for (auto& handle : nodes) {
            if (Node* n = handle.Get()) {
                n->DisableAllForDestroy();
                n->CallOnDestroy();
                std::unique_ptr<Node> owned = n->DetachFromParent();
            }
        }
    }
}

void Scene::Clear() {
    for (auto& r : roots_) {
        r->DisableAllForDestroy();
    }
    for (auto& r : roots_) {
        r->destroyPending_ = true;
        r->CallOnDestroy();
    }
    roots_.clear();
    ++Node::treeGeneration_;
    pendingStart_.clear();
    destroyNodes_.clear();
    destroyComponents_.clear();
}

}  // namespace vr::engine
