/*
 * Offers helpers over lists of weak modal handles. Listing and pruning go by IsLiveModal and so
 * pass over closing modals, while finding and erasing compare pointers alone and still match a
 * modal that is closing but not yet destroyed.
 */
#include "app/modals/IModalView.h"

#include <algorithm>

namespace vr {

std::vector<IModalView*> LiveModals(const std::vector<ModalHandle>& list) {
    std::vector<IModalView*> live;
    for (const ModalHandle& entry : list) {
        if (IsLiveModal(entry)) {
            live.push_back(entry.Get());
        }
    }
    return live;
}

void PruneGoneModals(std::vector<ModalHandle>& list) {
    std::erase_if(list, [](const ModalHandle& entry) { return !IsLiveModal(entry); });
}

bool ContainsModal(const std::vector<ModalHandle>& list, const IModalView* modal) {
    return std::any_of(list.begin(), list.end(),
                       [modal](const ModalHandle& entry) { return entry.Get() == modal; });
}

void EraseModal(std::vector<ModalHandle>& list, const IModalView* modal) {
    std::erase_if(list, [modal](const ModalHandle& entry) { return entry.Get() == modal; });
}

}  // namespace vr
