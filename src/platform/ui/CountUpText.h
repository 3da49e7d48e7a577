#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/Tween.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr::ui {

// Counts the number on its node's Text up (or down) to a target over a
// duration, formatting each whole value; a new target starts from the
// value shown.
class CountUpText : public engine::Component {
public:
    std::function<std::string(std::int64_t)> format = [](std::int64_t v) { return std::to_string(v); };
    Ease ease = Ease::Linear;

    void CountTo(std::int64_t target, float seconds);
    void SetImmediate(std::int64_t value);
    std::int64_t shown() const { return shown_; }

private:
    void Show(std::int64_t v);
    std::int64_t shown_ = 0;
    engine::RoutineHandle routine_;
};

}  // namespace vr::ui
