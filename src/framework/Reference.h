#pragma once

// A component's authored choice between a constant and a shared variable of
// the same primitive type, read as one value. A new reference uses its
// constant (zero or false) until the scene says otherwise. It keeps no copy
// of the variable's value: each read sees the variable as it is then.

#include "framework/FrameworkErrors.h"

#include <string>

namespace vr {

template <class T, class VariableT>
struct Reference {
    bool UseConstant = true;
    T ConstantValue{};
    VariableT* Variable = nullptr;

    // A reference that does not use its constant and has no variable is a
    // MissingObjectError: the scene must give a variable in that case.
    T Value() const {
        if (UseConstant) {
            return ConstantValue;
        }
        if (Variable == nullptr) {
            throw MissingObjectError("A reference set to use a variable has no variable");
        }
        return Variable->Value;
    }
};

}  // namespace vr
