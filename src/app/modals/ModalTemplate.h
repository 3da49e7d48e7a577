#pragma once

// A modal's template: code that builds the modal's subtree (nodes,
// rectangles, graphics, the modal component with its asset fields bound).
// Instantiate makes a fresh copy as an inactive scene root, builds it and
// only then activates it, so the modal registers its listeners with every
// field already bound. The requester then fills it and raises a modal event.

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <functional>
#include <string>
#include <utility>

namespace vr {

template <class T>
class ModalTemplate {
public:
    using Builder = std::function<T&(engine::Node& root)>;

    ModalTemplate() = default;
    ModalTemplate(engine::Scene& scene, std::string name, Builder builder)
        : scene_(&scene), name_(std::move(name)), builder_(std::move(builder)) {}

    explicit operator bool() const { return scene_ != nullptr && static_cast<bool>(builder_); }

    // None when no template is set.
    T* Instantiate() const {
        if (!*this) {
            return nullptr;
        }
        engine::Node& root = scene_->CreateRoot(name_ + " (Clone)");
        root.SetActive(false);
        T& made = builder_(root);
        root.SetActive(true);
        return &made;
    }

private:
    engine::Scene* scene_ = nullptr;
    std::string name_;
    Builder builder_;
};

}  // namespace vr
