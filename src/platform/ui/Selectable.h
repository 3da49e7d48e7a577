#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vr::ui {

class CanvasGroup;
class Graphic;

// An ordered list of responses, called in the order added. Calling is safe
// while a response adds or removes responses (the list is copied first).
template <class... Args>
class ResponseList {
public:
    using Response = std::function<void(Args...)>;

    std::uint64_t AddListener(Response r) {
        responses_.emplace_back(nextId_, std::move(r));
        return nextId_++;
    }
    void RemoveListener(std::uint64_t id) {
        std::erase_if(responses_, [id](const auto& e) { return e.first == id; });
    }
    void RemoveAllListeners() { responses_.clear(); }
    std::size_t Count() const { return responses_.size(); }
    void Invoke(Args... args) const {
        const auto snapshot = responses_;
        for (const auto& [id, r] : snapshot) {
            r(args...);
        }
    }

private:
    std::vector<std::pair<std::uint64_t, Response>> responses_;
    std::uint64_t nextId_ = 1;
};

// The base of the controls: interactable unless switched off on itself or
// on a canvas group above it. With a target graphic, its colour follows the
// state (normal, pressed, disabled) when colour tinting is on.
class Selectable : public engine::Component {
public:
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Own switch and every canvas group above.
    bool IsInteractable() const;

    engine::Handle<Graphic> targetGraphic;
    bool colorTint = false;
    float normalAlpha = 1.0f;
    float disabledAlpha = 0.5f;

protected:
    void OnEnable() override { ApplyTint(); }
    void ApplyTint();

private:
    bool interactable_ = true;
    // The canvas groups above, found again only when the tree changed; their
    // switches are read live.
    mutable std::vector<const CanvasGroup*> groupsAbove_;
    mutable std::uint64_t groupsTreeGeneration_ = 0;
};

}  // namespace vr::ui
