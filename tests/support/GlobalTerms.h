#pragma once

// The game's term package is one global: a test that loads the packaged
// tables into it or changes its language would hand both to the tests after
// it in the same program. Held by such a test or fixture, this puts the
// package back as a program starts with it (no tables, English) when it goes.

#include "platform/localisation/Localization.h"

namespace vr::testing {

class ScopedGlobalTerms {
public:
    ScopedGlobalTerms() = default;
    ~ScopedGlobalTerms() { localisation::Localization::Global().Reset(); }
    ScopedGlobalTerms(const ScopedGlobalTerms&) = delete;
    ScopedGlobalTerms& operator=(const ScopedGlobalTerms&) = delete;
};

}  // namespace vr::testing
