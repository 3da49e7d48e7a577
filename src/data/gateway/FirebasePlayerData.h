#pragma once

#include "common/DateTimeOffset.h"

#include <cstdint>
#include <string>

namespace vr {

// The player's small cloud record ("Players"/<user id>) in memory. It is
// replaced as a whole at every delivery of the node, so a reader never keeps
// the object. The date-times are not read by the plain-record reader; the
// sign-in sets them from the node's Unix milliseconds.
struct FirebasePlayerData {
    std::string UID;
    std::string Version;
    DateTimeOffset FirstLaunch;
    DateTimeOffset LastDateOfDailyRoll;
    DateTimeOffset LastLogin;
    int CurrentRollStreak = 0;
    int TotalRolls = 0;
    int LastLaunchedAppVersion = 0;
    int BonusRollBank = 0;
    bool HasAcceptedTerms = false;
    int EventKeyBalance = 0;
    bool HasOptedOut = false;

    template <class V>
    void Fields(V& v) {
        v("UID", UID);
        v("Version", Version);
        v("CurrentRollStreak", CurrentRollStreak);
        v("TotalRolls", TotalRolls);
        v("LastLaunchedAppVersion", LastLaunchedAppVersion);
        v("BonusRollBank", BonusRollBank);
        v("HasAcceptedTerms", HasAcceptedTerms);
        v("EventKeyBalance", EventKeyBalance);
        v("HasOptedOut", HasOptedOut);
    }
};

}  // namespace vr
