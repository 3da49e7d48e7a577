/*
 * Maintains a tree in which nodes own their children and components, while the scene holds the
 * roots. SetParent takes ownership out through DetachFromParent, links the node again and lets
 * RefreshActive carry the parent's effective state down, calling enable or disable handlers where
 * it changed. Destroy marks and queues a node, and DisableAllForDestroy and CallOnDestroy later
 * run the teardown handlers over its subtree. Structural changes bump treeGeneration_ so that
 * caches notice them.
 */
#include "platform/engine/Node.h"

#include "platform/engine/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace vr::engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

// Children go first, so their components are destroyed while this node's components still exist.
// Plain member order would destroy components_ before children_.
Node::~Node() {
    children_.clear();
    components_.clear();
}

Node& Node::AddChild(std::string name) {
    auto child = std::make_unique<Node>(*scene_, std::move(name));
    child->parent_ = this;
    // The new node has no components yet, so its state is copied without calling handlers.
    child->activeInHierarchy_ = activeInHierarchy_;
    ++treeGeneration_;
    Node& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    // Linked and listed before Awake, so Awake can already use its node. The state is read only
    // afterwards because Awake may disable the component, deactivate the node or destroy it.
    c.node_ = this;
    components_.push_back(std::move(component));
    ++treeGeneration_;
    c.Awake();
    if (activeInHierarchy_ && c.enabled_ && !destroyPending_) {
        c.DoEnable();
    }
}

void Node::RemoveComponent(Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& c) { return c.get() == component; });
    if (it != components_.end()) {
        // Release before erasing so the component is gone from the list
        // while its destructor runs.
        std::unique_ptr<Component> owned = std::move(*it);
        components_.erase(it);
        ++treeGeneration_;
    }
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    ++treeGeneration_;
    // Under an inactive parent the effective state stays false, so no handler runs.
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::RefreshActive(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) {
        return;
    }
    // Stored before the handlers run, so they see the new state. The loops go by index because a
    // handler may add components or children and reallocate the vectors.
    activeInHierarchy_ = now;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.enabled_ || c.destroyPending_) {
            continue;
        }
        if (now) {
            c.DoEnable();
        } else {
            c.DoDisable();
        }
        // A handler may have flipped this node back; stop spreading a stale state.
        if (activeInHierarchy_ != now) {
            return;
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->RefreshActive(activeInHierarchy_);
    }
}

void Node::SetParent(Node* newParent, std::ptrdiff_t index) {
    // Checked before anything is detached, so a refused move leaves the tree as it was.
    for (Node* n = newParent; n; n = n->parent_) {
        if (n == this) {
            throw std::invalid_argument("A node cannot become a child of itself or of its descendants");
        }
    }
    Node* oldParent = parent_;
    std::unique_ptr<Node> self = DetachFromParent();
    ++treeGeneration_;
    if (newParent) {
        auto& siblings = newParent->children_;
        // The index counts the siblings left after detaching: moving A to 1 in A, B, C inserts
        // into B, C and gives B, A, C. A negative or too large index appends.
        auto at = index < 0 || static_cast<std::size_t>(index) > siblings.size() ? siblings.end()
                                                                                 : siblings.begin() + index;
        parent_ = newParent;
        siblings.insert(at, std::move(self));
    } else {
        parent_ = nullptr;
        scene_->AdoptRoot(std::move(self), index);
    }
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
    scene_->updatersHoles_[0] = scene_->updatersHoles_[1] = true;  // the update lists' tree order
    NotifyParentChanged();
    if (oldParent) {
        oldParent->NotifyChildrenChanged();
    }
    // A move within the same parent has already notified it above.
    if (parent_ && parent_ != oldParent) {
        parent_->NotifyChildrenChanged();
    }
}

void Node::NotifyParentChanged() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->OnTransformParentChanged();
    }
}

void Node::NotifyChildrenChanged() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->OnTransformChildrenChanged();
    }
}

// The returned pointer is the node's only owner, so dropping it destroys the node.
std::unique_ptr<Node> Node::DetachFromParent() {
    ++treeGeneration_;
    if (!parent_) {
        return scene_->ReleaseRoot(*this);
    }
    auto& siblings = parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    return self;
}

std::size_t Node::SiblingIndex() const {
    auto& siblings = scene_->SiblingsOf(const_cast<Node&>(*this));
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [this](const auto& n) { return n.get() == this; });
    return static_cast<std::size_t>(it - siblings.begin());
}

void Node::SetSiblingIndex(std::size_t index) {
    auto& siblings = scene_->SiblingsOf(*this);
    std::size_t from = SiblingIndex();
    // The index is the final position, clamped to the last place: moving A to 10 in A, B, C
    // becomes 2, and erasing before inserting gives B, C, A.
    index = std::min(index, siblings.size() - 1);
    if (from == index) {
        return;
    }
    ++treeGeneration_;
    std::unique_ptr<Node> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    scene_->updatersHoles_[0] = scene_->updatersHoles_[1] = true;  // the update lists' tree order
    if (parent_) {
        parent_->NotifyChildrenChanged();
    }
}

void Node::SetAsLastSibling() {
    SetSiblingIndex(scene_->SiblingsOf(*this).size() - 1);
}

// Consumes one step per round: "a/b" looks for "a" here, then "b" below it. An empty path returns
// this node and a missing step null. Among children with equal names the first one not being
// destroyed is taken, with no return to a later one if the rest of the path fails.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        auto slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Node* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == step && !child->destroyPending_) {
                next = child.get();
                break;
            }
        }
        current = next;
    }
    return const_cast<Node*>(current);
}

Node* Node::FindDeep(std::string_view name) const {
    for (const auto& child : children_) {
        if (child->destroyPending_) {
            continue;
        }
        // A child is tested before its own subtree, and that subtree before the next sibling.
        if (child->name_ == name) {
            return child.get();
        }
        if (Node* found = child->FindDeep(name)) {
            return found;
        }
    }
    return nullptr;
}

std::string Node::Path() const {
    std::string path = name_;
    for (const Node* n = parent_; n; n = n->parent_) {
        path = n->name_ + "/" + path;
    }
    return path;
}

void Node::Destroy() {
    if (destroyPending_) {
        return;
    }
    // Set first, so a repeated call cannot queue the node twice. Descendants are not marked until
    // CallOnDestroy reaches them.
    destroyPending_ = true;
    ++treeGeneration_;
    LeaveUpdateLists();
    scene_->QueueDestroy(*this);
    // The parent's laid-out children change now, not when the node goes.
    if (parent_ && !parent_->destroyPending_) {
        parent_->NotifyChildrenChanged();
    }
}

void Node::LeaveUpdateLists() {
    for (const auto& c : components_) {
        scene_->UnregisterUpdates(*c);
    }
    for (const auto& child : children_) {
        child->LeaveUpdateLists();
    }
}

void Node::DisableAllForDestroy() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        components_[i]->DoDisable();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->DisableAllForDestroy();
    }
}

void Node::CallOnDestroy() {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        // Marked before its handler runs, so RefreshActive skips this component from here on.
        components_[i]->destroyPending_ = true;
        components_[i]->OnDestroy();
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->destroyPending_ = true;
        children_[i]->CallOnDestroy();
    }
}

}  // namespace vr::engine
