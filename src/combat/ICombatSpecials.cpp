/*
 * Holds the shared default instance, built on the first call.
 */
#include "combat/ICombatSpecials.h"

namespace vr {

ICombatSpecials& ICombatSpecials::None() {
    static ICombatSpecials none;
    return none;
}

}  // namespace vr
