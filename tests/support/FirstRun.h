#pragma once

// What a first run asks of a player before the game goes on: the terms, and
// the welcome that comes up some seconds after the first hero is made.

#include "platform/ui/UiDriver.h"

#include <string>

namespace vr::testing {

// Ticks the terms' box and goes on, as a player does; false when a tap was refused.
inline bool AcceptTerms(ui::UiDriver& driver) {
    return driver.Tap("GDPRModal (Clone)/Container/CheckBox") && driver.Tap("GDPRModal (Clone)/Container/ContinueButton");
}

// The welcome's one button; it leads to the Heroes page.
inline constexpr const char* kWelcomeButton = "FTUEModalView (Clone)/Container/NextButton";

// Waits for the welcome, presses its button as a player does (it leads to the
// Heroes page) and goes back to the quests: the same steps first-launch
// scripts include. Empty when they all ran, else the failed step and why.
inline std::string MeetWelcome(ui::UiDriver& driver) {
    const ui::DriveResult met = driver.RunScriptFile(std::string(VR_SOURCE_DIR) + "/tests/e2e/welcome.json");
    return met.ok ? std::string() : "welcome step " + std::to_string(met.step) + ": " + met.message;
}

}  // namespace vr::testing
