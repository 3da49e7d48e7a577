#pragma once

// A modal's template: code that builds the modal's subtree (nodes,
// rectangles, graphics, the modal component with its asset fields bound).
// Instantiate makes a fresh copy as an inactive scene root, builds it and
// only then activates it, so the modal registers its listeners with every
// field already bound. The requester then fills it and raises a modal event.
// A template made while the game is put together (before the scene loads)
// is built once, switched off, and thrown away at once, so every asset its
// parts bind is requested then: a type conflict stops the start, not the
// first opening. Such templates are listed, by name, in the registry's
// "ModalTemplates" asset, which lets a test open every modal the game has.

#include "app/modals/IModalView.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>

namespace vr {

// The modal templates made while the game was put together, each as a
// maker of a fresh, active copy.
class ModalTemplateList : public engine::Asset {
public:
    std::map<std::string, std::function<IModalView*()>> Makers;
};

template <class T>
class ModalTemplate {
public:
    using Builder = std::function<T&(engine::Node& root)>;

    ModalTemplate() = default;
    ModalTemplate(engine::Scene& scene, std::string name, Builder builder)
        : scene_(&scene), name_(std::move(name)), builder_(std::move(builder)) {
        if (!scene.GetEngine().Assets().Enabled()) {
            Declare();
        }
    }

    // A template of a modal serves where any modal of a base class is made.
    template <class U>
        requires(std::is_base_of_v<T, U> && !std::is_same_v<T, U>)
    ModalTemplate(const ModalTemplate<U>& derived)  // NOLINT(google-explicit-constructor)
        : scene_(derived.scene_), name_(derived.name_) {
        if (derived.builder_) {
            builder_ = [made = derived.builder_](engine::Node& root) -> T& { return made(root); };
        }
    }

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
    void Declare() const {
        engine::Node& root = scene_->CreateRoot(name_ + " (Declared)");
        root.SetActive(false);
        try {
            builder_(root);
        } catch (...) {
            root.Destroy();
            throw;
        }
        root.Destroy();
        if constexpr (std::is_convertible_v<T*, IModalView*>) {
            auto& list =
                scene_->GetEngine().Assets().template GetOrCreate<ModalTemplateList>("ModalTemplates");
            list.Makers.try_emplace(name_, [made = *this]() -> IModalView* { return made.Instantiate(); });
        }
    }

    template <class>
    friend class ModalTemplate;

    engine::Scene* scene_ = nullptr;
    std::string name_;
    Builder builder_;
};

}  // namespace vr
