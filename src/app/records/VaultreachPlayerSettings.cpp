/*
 * Makes a default time scale on demand; madeTimescale_ owns it while CurrentTimescale merely
 * points at it, so copied settings share the same object.
 */
#include "app/records/VaultreachPlayerSettings.h"

#include "app/records/DebugTimescale.h"

namespace vr {

DebugTimescale* VaultreachPlayerSettings::CurrentPubTimescale() {
    if (CurrentTimescale == nullptr) {
        madeTimescale_ = std::make_shared<DebugTimescale>();
        madeTimescale_->TimescaleSetting = DebugTimescales::Normal;
        madeTimescale_->TimescaleAmount = 1.0f;
        CurrentTimescale = madeTimescale_.get();
    }
    return CurrentTimescale;
}

}  // namespace vr
