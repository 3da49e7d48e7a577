#pragma once

// The common frame of a modal template: a stretched root rectangle holding
// the modal component and a "Container" panel that is hidden while the modal
// is covered. The component's asset fields are bound under its type name,
// so component-qualified aliases apply.

#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <utility>

namespace vr {

template <class T, class... Args>
T& BuildModalFrame(engine::Node& root, const engine::AssetBinder& binder, Args&&... args) {
    root.AddComponent<ui::RectTransform>().Stretch();
    engine::Node& container = root.AddChild("Container");
    auto& rect = container.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.1f, 0.3f}, {0.9f, 0.7f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& panel = container.AddComponent<ui::Image>();
    panel.color = {0.15f, 0.15f, 0.2f, 1.0f};
    panel.skin = ui::ImageSkin::Panel;
    T& modal = root.AddComponent<T>(std::forward<Args>(args)...);
    modal.Container = &rect;
    engine::AssetBinder forModal = binder.ForComponent(modal.TypeName());
    modal.Bind(forModal);
    return modal;
}

}  // namespace vr
