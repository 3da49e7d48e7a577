/*
 * Applies the visibility switch every frame, then samples and formats the rate once enough time
 * has accumulated.
 */
#include "app/navigation/FPSDisplay.h"

#include "common/CultureInfo.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace vr {

std::string FPSDisplay::FormatN1(float value) {
    const bool negative = value < 0.0f;
    // Rounding to whole tenths first lets a carry reach the integer part: 59.96 becomes 600
    // tenths, so 60 and 0.
    const auto tenths = static_cast<std::int64_t>(std::llround(std::fabs(static_cast<double>(value)) * 10.0));
    const CultureInfo& culture = CultureInfo::Current();
    // The minus goes when the value rounds to zero, as -0.04 does.
    std::string text = culture.FormatInteger(std::to_string(tenths / 10), negative && tenths != 0, true);
    text += culture.DecimalSeparator();
    text += std::to_string(tenths % 10);
    return text;
}

void FPSDisplay::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_ShowFrameCounter", SO_ShowFrameCounter);
}

void FPSDisplay::Update() {
    if (SO_ShowFrameCounter) {
        if (ui::Text* field = FPSField.Get()) {
            field->GetNode().SetActive(SO_ShowFrameCounter->Value);
        }
    }
    accumulated += GetTime().deltaTime();
    if (accumulated <= interval) {
        return;
    }
    accumulated = 0.0f;
    ui::Text* field = FPSField.Get();
    // A reference that is neither constant nor bound to a variable has no value to read.
    if (!field || (!CurrentFPS.UseConstant && !CurrentFPS.Variable)) {
        return;
    }
    const float value = CurrentFPS.Value();
    // Since lastVal starts at 0, a first reading of 0 leaves the label's text alone.
    if (value != lastVal) {
        lastVal = value;
        field->SetText(FormatN1(value));
    }
}

}  // namespace vr
