#pragma once

#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

namespace vr::ui {

class RectTransform;

// A value between minValue and maxValue, shown by stretching fillRect from
// the left and placing handleRect; pressing or dragging on it sets the value
// from the pointer's position along its rectangle.
class Slider : public Selectable,
               public IPointerDownHandler,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    engine::Handle<RectTransform> fillRect;
    engine::Handle<RectTransform> handleRect;
    ResponseList<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

    void OnPointerDown(PointerData& data) override;
    void OnDrag(PointerData& data) override;
    void OnInitializePotentialDrag(PointerData&) override {}

protected:
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(const PointerData& data);
    void UpdateVisuals();
    float value_ = 0.0f;
};

}  // namespace vr::ui
