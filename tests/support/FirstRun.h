#pragma once

// What a first run asks of a player before the game goes on: the terms.

#include "platform/ui/UiDriver.h"

namespace vr::testing {

// Ticks the terms' box and goes on, as a player does; false when a tap was refused.
inline bool AcceptTerms(ui::UiDriver& driver) {
    return driver.Tap("GDPRModal (Clone)/Container/CheckBox") && driver.Tap("GDPRModal (Clone)/Container/ContinueButton");
}

}  // namespace vr::testing
