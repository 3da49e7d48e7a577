#pragma once

#include "platform/engine/Component.h"

namespace vr {

// Marks the busy overlay of a screen; its owner shows and hides the object.
class ActivityOverlay : public engine::Component {
public:
    std::string TypeName() const override { return "ActivityOverlay"; }
};

}  // namespace vr
