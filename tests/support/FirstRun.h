#pragma once

// What a first run asks of a player before the game goes on: the terms, then
// the welcome that comes up some seconds after the first hero is made.

#include "platform/ui/UiDriver.h"

namespace vr::testing {

// The welcome's one button; it leads to the Heroes page.
inline constexpr const char* kWelcomeNextButton = "FTUEModalView (Clone)/Container/NextButton";

// Ticks the terms' box and goes on, and from then on presses the welcome's
// button once it comes up, as a player does; false when a tap was refused.
inline bool AcceptTermsAndWelcome(ui::UiDriver& driver) {
    driver.TapWhenShown(kWelcomeNextButton);
    return driver.Tap("GDPRModal (Clone)/Container/CheckBox") && driver.Tap("GDPRModal (Clone)/Container/ContinueButton");
}

}  // namespace vr::testing
