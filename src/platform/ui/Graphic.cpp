/*
 * Resets reused draw commands and marks layout stale when a graphic is switched on or off.
 */
#include "platform/ui/Graphic.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vr::ui {

DrawCommand& DrawWriter::Next(DrawKind kind) {
    if (count_ == list_.size()) {
        list_.emplace_back();
    }
    DrawCommand& c = list_[count_++];
    // Each field is reset, since a reused command still holds the last frame's values; clear()
    // typically keeps the strings' storage.
    c.kind = kind;
    c.rect = {};
    c.color = {};
    c.sprite.clear();
    c.fillAmount = 1.0f;
    c.text.clear();
    c.fontSize = 24.0f;
    c.bold = false;
    c.richText = false;
    c.wrap = true;
    c.align = TextAlign::MiddleCenter;
    return c;
}

void Graphic::OnEnable() {
    RectTransform::InvalidateLayoutAt(*this);
}

void Graphic::OnDisable() {
    RectTransform::InvalidateLayoutAt(*this);
}

UiSystem* Graphic::System() const {
    return UiSystem::Of(GetEngine());
}

}  // namespace vr::ui
