/*
 * Trims dead entries from the back only; a dead entry beneath a live one stays.
 */
#include "app/navigation/BreadcrumbHistory.h"

#include "app/navigation/SubMatrixScreen.h"

namespace vr {

void BreadcrumbHistory::DropMissingTail(std::vector<engine::Handle<SubMatrixScreen>>& list) {
    while (!list.empty() && !list.back()) {
        list.pop_back();
    }
}

}  // namespace vr
