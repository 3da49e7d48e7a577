#pragma once

// The six references: a constant of a primitive type or the variable asset
// of that type.

#include "framework/Reference.h"
#include "framework/Variables.h"

#include <cstdint>

namespace vr {

using BoolReference = Reference<bool, BoolVariable>;
using DoubleReference = Reference<double, DoubleVariable>;
using FloatReference = Reference<float, FloatVariable>;
using IntReference = Reference<int, IntVariable>;
using LongReference = Reference<std::int64_t, LongVariable>;
using ShortReference = Reference<std::int16_t, ShortVariable>;

}  // namespace vr
