#pragma once

// The common frame of a modal template: a stretched root rectangle holding
// the modal component and a "Container" panel that is hidden while the modal
// is covered. The component's asset fields are bound under its type name,
// so component-qualified aliases apply.

#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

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

// The "X" in the panel's upper right corner that closes a modal.
template <class F>
engine::Node& AddCornerCloseButton(engine::Node& panel, F&& onClick) {
    engine::Node& close = panel.AddChild("XButton");
    auto& rect = close.AddComponent<ui::RectTransform>();
    rect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({1.0f, 1.0f});
    rect.SetSizeDelta({48.0f, 48.0f});
    rect.SetAnchoredPosition({-8.0f, -8.0f});
    close.AddComponent<ui::Image>().color = {0.45f, 0.2f, 0.2f, 1.0f};
    close.AddComponent<ui::Button>().onClick.AddListener(std::forward<F>(onClick));
    engine::Node& label = close.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch();
    auto& text = label.AddComponent<ui::Text>();
    text.SetFontSize(24.0f);
    text.alignment = ui::TextAlign::MiddleCenter;
    text.color = {0.95f, 0.93f, 0.88f, 1.0f};
    text.raycastTarget = false;
    text.SetText("X");
    return close;
}

}  // namespace vr
