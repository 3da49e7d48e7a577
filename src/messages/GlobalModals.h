#pragma once

// The modals a message's link may open, shared by the message engine and
// the notices area through one asset ("PossibleGlobalModals") that the
// composition root fills. A name that no entry carries opens nothing, so no
// text from a message reaches anything but the game's own modals.

#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <string>
#include <vector>

namespace vr {

class IModalView;

struct GlobalModal {
    std::string ModalId;
    std::string TypeName;
    // A fresh, active copy of the template.
    std::function<IModalView*()> Make;
};

class GlobalModalList : public engine::Asset {
public:
    std::vector<GlobalModal> Modals;

    // The first entry whose ModalId is `name` (ordinal); none when absent.
    const GlobalModal* Find(const std::string& name) const;
};

// Waits `seconds` of game time, then a frame more while a modal is on
// screen, then runs `then`.
engine::Routine AfterModalsClear(float seconds, const IModalViewVariable* current, std::function<void()> then);

}  // namespace vr
