/*
 * Switches the tick icon's node on or off to match the stored state.
 */
#include "app/CheckboxControl.h"

#include "platform/engine/Node.h"
#include "platform/ui/Image.h"

namespace vr {

void CheckboxControl::UpdateVisual() {
    if (CheckedIcon) {
        CheckedIcon->GetNode().SetActive(isChecked);
    }
}

}  // namespace vr
