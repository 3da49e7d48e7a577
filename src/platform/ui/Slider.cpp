/*
 * Keeps a clamped value and mirrors it in the anchors of the fill and the handle. Pointer events
 * become a fraction of the slider's width, then a value, and end in Set, which moves the visuals
 * before it calls the listeners.
 */
#include "platform/ui/Slider.h"

#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vr::ui {

float Slider::normalizedValue() const {
    // Also holds for a reversed range: from 10 down to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return maxValue == minValue ? 0.0f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its bounds in order, and minValue may be the larger one.
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        v = std::round(v);
    }
    if (v == value_) {
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect.Get()) {
        fill->SetAnchors({0.0f, fill->anchorMin().y}, {t, fill->anchorMax().y});
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->SetAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
    }
}

void Slider::SetFromPointer(const PointerData& data) {
    if (!IsInteractable()) {
        return;
    }
    const auto* rt = GetNode().GetComponent<RectTransform>();
    Vec2 local;
    if (!rt || !RectTransform::ScreenPointToLocalPointInRectangle(*rt, data.position, local) ||
        rt->rect().w <= 0.0f) {
        return;
    }
    SetNormalizedValue(std::clamp((local.x - rt->rect().x) / rt->rect().w, 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerData& data) {
    SetFromPointer(data);
}
void Slider::OnDrag(PointerData& data) {
    SetFromPointer(data);
}

}  // namespace vr::ui
