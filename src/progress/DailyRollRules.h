#pragma once

// The pure rules of the daily roll: which prize a face gives, the words a
// face is described by, and how the time to the next slot is shown.

#include <chrono>
#include <string>

namespace vr {

struct DailyRollDropTable;

enum class DailyRollRewardType : int {
    Rock = 0,
    Enchant = 1,
    XP = 2,
    Element = 3,
    Collectible = 4,
    NeededCollectible = 5,
    Gear = 6,
    CurrentLoadoutGear = 7,
    SFA = 8,
    CurrentLoadoutSFA = 9,
    Everlerium = 10,
    EveBolt = 11,
};

// The prize of a zero-based face: the weights walked as Rock, Enchant, XP,
// Element, Collectible, NeededCollectible, Gear, SFA, Everlerium, EveBolt;
// an index at or past the total (or below 0) gives Rock.
DailyRollRewardType RewardAtIndex(const DailyRollDropTable& table, int index);

// The description term of a thrown face ("DailyRollDescLevel1" ... "7").
std::string RollResultTerm(int rollNumber);

// "HH:MM:SS" with the whole hours, also beyond a day; a negative span shows 00:00:00.
std::string CountdownText(std::chrono::seconds left);

}  // namespace vr
