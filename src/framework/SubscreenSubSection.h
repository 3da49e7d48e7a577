#pragma once

namespace vr {

// A section inside a sub-screen that a request or a message's link may
// choose; each screen takes only the sections it knows.
enum class SubscreenSubSection : int {
    NotSet = 0,
    Achievements = 1,
    Dailies = 2,
    CurrentHunt = 3,
    HuntHistory = 4,
    Collection = 5,
};

}  // namespace vr
