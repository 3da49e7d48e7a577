#pragma once

#include "platform/engine/Asset.h"

#include <memory>

namespace vr {

// A holder of one catalogue config record in the public field `Value`,
// none until the loader or its getter fills it.
template <class T>
class ConfigVariable : public engine::Asset {
public:
    using Record = T;
    std::shared_ptr<T> Value;
};

}  // namespace vr
