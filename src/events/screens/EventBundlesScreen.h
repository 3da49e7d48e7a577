#pragma once

// The event bundles page. Bundles are bought through the store, which this
// build does not have: the page says so, and offers no button that would
// do nothing.

#include "app/navigation/SubMatrixScreen.h"

namespace vr {

class EventBundlesScreen : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "EventBundlesScreen"; }
};

SubMatrixScreen& InstallEventBundlesScreen(engine::Node& page, const engine::AssetBinder& binder);

}  // namespace vr
