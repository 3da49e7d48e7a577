#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace vr {

// A text note for whoever builds the scene; no behaviour.
class Note : public engine::Component {
public:
    std::string TypeName() const override { return "Note"; }
    std::string note = "Your note here!";
};

}  // namespace vr
