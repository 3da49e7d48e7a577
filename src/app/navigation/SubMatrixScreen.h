#pragma once

// The base of every feature sub-screen, in the least form the modal stacks
// need: the name that requests target. The navigation fills in the rest
// (headers, paging) when it lands.

#include "app/navigation/SubscreenName.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

class SubMatrixScreen : public engine::Component {
public:
    vr::SubscreenName SubscreenName = vr::SubscreenName::NotSet;
    std::string HeaderTerm;
    std::string SubHeaderTerm;
};

}  // namespace vr
