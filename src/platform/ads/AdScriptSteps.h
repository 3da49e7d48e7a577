#pragma once

// The script steps that drive the local ad network:
//   {"adsAvailable": false}                      the network has no fill (true: it has again)
//   {"adOutcome": "closedWithoutReward"}         the next video's outcome, or
//   {"adOutcome": {"outcome": "showFailed", "code": 7, "delayFrames": 20}}
//   {"closeAd": true}                            the player closes the playing video
//   {"expectAdLedger": {"entry": "show TemporaryBoosts", "count": 2}}
//                                                the ledger holds the entry that often (without count: at least once)

#include "platform/ads/LocalAdNetwork.h"

namespace vr::ui {
class UiDriver;
}

namespace vr::ads {

void AddAdScriptSteps(ui::UiDriver& driver, LocalAdNetwork& network);

}  // namespace vr::ads
