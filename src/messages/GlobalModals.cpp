/*
 * Looks up a listed modal by id and delays an action until the screen is free of modals.
 */
#include "messages/GlobalModals.h"

#include "app/modals/IModalView.h"
#include "common/Debug.h"

namespace vr {

const GlobalModal* GlobalModalList::Find(const std::string& name) const {
    for (const GlobalModal& candidate : Modals) {
        // Callers may therefore call Make on what Find returns.
        if (!candidate.Make) {
            continue;
        }
        Debug::LogFormat("Modal is IModalView {0}", candidate.ModalId);
        if (candidate.ModalId == name) {
            return &candidate;
        }
    }
    return nullptr;
}

engine::Routine AfterModalsClear(float seconds, const IModalViewVariable* current, std::function<void()> then) {
    co_await engine::WaitForSeconds{seconds};
    // Value is read afresh each frame; a closing modal no longer holds things up.
    while (current && current->Value && !current->Value->IsClosing()) {
        co_await engine::NextFrame{};
    }
    then();
}

}  // namespace vr
