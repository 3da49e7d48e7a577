#pragma once

// The back and forward lists of the sub-screens visited, shared by the
// breadcrumb manager and controller; the most recent entry is last. They
// live for the run only and have no length limit. Entries are weak: a
// sub-screen destroyed since it was visited reads as none.

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"

#include <vector>

namespace vr {

class SubMatrixScreen;

class BreadcrumbHistory : public engine::Asset {
public:
    std::vector<engine::Handle<SubMatrixScreen>> BackwardHistory;
    std::vector<engine::Handle<SubMatrixScreen>> ForwardHistory;

    // Drops the entries of sub-screens that are gone from the list's end, so
    // its last entry, if any, is a live sub-screen.
    static void DropMissingTail(std::vector<engine::Handle<SubMatrixScreen>>& list);
};

}  // namespace vr
