/*
 * Shows a whole number on the Text of its node and counts it to a target through a tween routine.
 * Both public setters stop the running routine first, so an old count cannot overwrite a new
 * value.
 */
#include "platform/ui/CountUpText.h"

#include "platform/engine/Node.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace vr::ui {

void CountUpText::Show(std::int64_t v) {
    shown_ = v;
    if (Text* t = GetNode().GetComponent<Text>()) {
        t->SetText(format ? format(v) : std::to_string(v));
    }
}

void CountUpText::SetImmediate(std::int64_t value) {
    routine_.Stop();
    Show(value);
}

void CountUpText::CountTo(std::int64_t target, float seconds) {
    routine_.Stop();
    if (!isActiveAndEnabled() || seconds <= 0.0f) {
        Show(target);
        return;
    }
    const auto from = static_cast<float>(shown_);
    engine::Handle<CountUpText> self(this);
    routine_ = StartRoutine(
        Tween(GetTime(), from, static_cast<float>(target), seconds, ease, [self, target](float v) {
            // A float cannot hold every large whole number, 16777217 for one, so the last value
            // shows the exact target instead of the rounded float.
            if (CountUpText* c = self.Get()) {
                c->Show(v == static_cast<float>(target) ? target
                                                        : static_cast<std::int64_t>(std::llround(v)));
            }
        }));
}

}  // namespace vr::ui
