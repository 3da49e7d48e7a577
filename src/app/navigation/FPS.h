#pragma once

// Measures frames per second in real time over windows of
// 1 / updateRateSeconds seconds and writes each window's rate into the
// reference's variable; time beyond a window is carried into the next.

#include "framework/References.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

class FPS : public engine::Component {
public:
    FloatReference CurrentFPS;
    float updateRateSeconds = 4.0f;

    std::string TypeName() const override { return "FPS"; }

protected:
    void Update() override;

private:
    int frameCount = 0;
    float deltaTime = 0.0f;
};

}  // namespace vr
