#pragma once

namespace vr {

struct InstancedItem {};

}  // namespace vr
