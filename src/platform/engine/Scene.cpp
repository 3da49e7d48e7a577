#include "platform/engine/Scene.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>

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
                if (c->live_ && !c->destroyPending_) {
                    RegisterUpdates(*c);
                }
            }
        }
    }
}

// The lists call in the order a walk of the tree would: roots in order, a
// node's components in order before its children's. A component's place is
// its key, the sibling indices from its root down, then its index on the
// node (after a -1, so it comes before anything below its node).
namespace {

using TreeKey = std::vector<std::ptrdiff_t>;

TreeKey KeyOf(const Component& c) {
    TreeKey key;
    const Node& node = c.GetNode();
    const auto& components = node.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i].get() == &c) {
            key.push_back(static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    key.push_back(-1);
    for (const Node* n = &node; n; n = n->Parent()) {
        key.push_back(static_cast<std::ptrdiff_t>(n->SiblingIndex()));
    }
    std::reverse(key.begin(), key.end());
    return key;
}

// Slot marks: placed in tree order, or joined since the list was last put in order.
constexpr std::int32_t kPlaced = 0;
constexpr std::int32_t kJoined = 1;

}  // namespace

void Scene::RegisterUpdates(Component& c) {
    for (const Node* n = c.node_; n; n = n->parent_) {
        if (n->destroyPending_) {
            return;
        }
    }
    const std::uint8_t bases[2] = {Component::kBaseUpdate, Component::kBaseLateUpdate};
    for (int hook = 0; hook < 2; ++hook) {
        if (c.updateSlot_[hook] < 0 && !c.KeepsBase(bases[hook])) {
            c.updateSlot_[hook] = kJoined;
            updaters_[hook].push_back(&c);
        }
    }
}

void Scene::UnregisterUpdates(Component& c) {
    for (int hook = 0; hook < 2; ++hook) {
        if (c.updateSlot_[hook] < 0) {
            continue;
        }
        // Its place is left empty, so a phase under way keeps its index.
        auto& list = updaters_[hook];
        const auto at = std::find(list.rbegin(), list.rend(), &c);
        if (at != list.rend()) {
            *at = nullptr;
        }
        c.updateSlot_[hook] = -1;
    }
}

std::size_t Scene::UpdateListSize(int hook) const {
    return static_cast<std::size_t>(
        std::count_if(updaters_[hook].begin(), updaters_[hook].end(), [](const Component* c) { return c; }));
}

template <class Fn>
void Scene::RunList(int hook, Fn fn) {
    const std::uint8_t base = hook == 0 ? Component::kBaseUpdate : Component::kBaseLateUpdate;
    std::vector<Component*>& list = updaters_[hook];
    // In tree order first: wholly after a node moved (updatersHoles_), else
    // only the components that joined since, each into its place. The
    // places of those that left go.
    std::erase(list, nullptr);
    if (updatersHoles_[hook]) {
        std::vector<std::pair<TreeKey, Component*>> keyed;
        keyed.reserve(list.size());
        for (Component* c : list) {
            keyed.emplace_back(KeyOf(*c), c);
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            list[i] = keyed[i].second;
            list[i]->updateSlot_[hook] = kPlaced;
        }
        updatersHoles_[hook] = false;
    } else {
        std::size_t placed = list.size();
        while (placed > 0 && list[placed - 1]->updateSlot_[hook] == kJoined) {
            --placed;
        }
        // A key walks every ancestor and counts its siblings: each is made
        // once here, as the tree stays as it is while they are put in place.
        std::unordered_map<const Component*, TreeKey> keys;
        const auto keyOf = [&keys](const Component* c) -> const TreeKey& {
            const auto [it, added] = keys.try_emplace(c);
            if (added) {
                it->second = KeyOf(*c);
            }
            return it->second;
        };
        for (std::size_t i = placed; i < list.size(); ++i) {
            Component* joined = list[i];
            const TreeKey& key = keyOf(joined);
            const auto first = list.begin();
            const auto at = std::upper_bound(first, first + static_cast<std::ptrdiff_t>(i), key,
                                             [&keyOf](const TreeKey& k, const Component* c) { return k < keyOf(c); });
            std::rotate(at, first + static_cast<std::ptrdiff_t>(i), first + static_cast<std::ptrdiff_t>(i) + 1);
            joined->updateSlot_[hook] = kPlaced;
        }
    }
    // Components that join during the phase are called in it too, as a walk
    // of the tree reaches one enabled further on; they take their place in
    // the order at the next phase.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c || c->destroyPending_) {
            continue;
        }
        fn(*c);
        if (list[i] == c && c->KeepsBase(base)) {
            list[i] = nullptr;
            c->updateSlot_[hook] = -1;
        }
    }
}

void Scene::RunUpdate() {
    RunList(0, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
    RunList(1, [](Component& c) { c.LateUpdate(); });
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
