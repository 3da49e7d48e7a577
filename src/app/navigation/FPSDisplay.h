#pragma once

// Shows a frame rate in a label with one decimal in the current culture,
// looking at the value every `interval` seconds of game time and rewriting
// the label only when the value changed.

#include "framework/References.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class Text;
}

class FPSDisplay : public engine::Component {
public:
    FloatReference CurrentFPS;
    engine::Handle<ui::Text> FPSField;
    float interval = 0.2f;
    // When set, the label shows only while it holds true (the developer
    // panel turns it on).
    BoolVariable* SO_ShowFrameCounter = nullptr;

    std::string TypeName() const override { return "FPSDisplay"; }

    // "n1": grouped integer part and one decimal, in the current culture.
    static std::string FormatN1(float value);

    void Bind(engine::AssetBinder& binder) override;

protected:
    void Update() override;

private:
    float accumulated = 0.0f;
    float lastVal = 0.0f;
};

}  // namespace vr
