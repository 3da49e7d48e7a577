#pragma once

// What the Achievements and History pages share: a sub-screen that hears its
// own events only while enabled, and the catalogue order of their rows.

#include "app/navigation/SubMatrixScreen.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Node.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vr {

class ListeningScreen : public SubMatrixScreen {
protected:
    void OnEnable() override {
        SubMatrixScreen::OnEnable();
        listeners_.Enable();
    }
    void OnDisable() override {
        listeners_.Disable();
        SubMatrixScreen::OnDisable();
    }
    ListenerTable listeners_;
};

// The catalogue rows in ascending Index, ties in catalogue order.
template <class T>
std::vector<std::shared_ptr<T>> ByIndex(std::vector<std::shared_ptr<T>> list) {
    std::erase(list, nullptr);
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->Index < b->Index; });
    return list;
}

inline void ClearRows(engine::Node& container) {
    for (const auto& child : container.Children()) {
        child->Destroy();
    }
}

}  // namespace vr
