#pragma once

// One main section of the navigation strip, with its sub-screen pager. When
// it becomes the current section it announces its pager's current sub-screen
// so that everything tracking the visible sub-screen learns of the change.
// Derived sections (the store's) may replace OnEnable and OnDisable.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class RectTransform;
}

class StandardHeaderScript;
class SubScreenSwiper;
class SubMatrixScreen;

class NavScreenSection : public engine::Component {
public:
    engine::Handle<SubScreenSwiper> ScreenSwiper;
    std::string ScreenId;
    GameEventOfNavScreenSection* SE_CurrentNavSectionUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "NavScreenSection"; }

    void OnCurrentNavSectionUpdated(NavScreenSection* section);
    ui::RectTransform* Rect() const;
    // The pager's current sub-screen, or null.
    SubMatrixScreen* CurrentSubScreen() const;
    // The headers its sub-screens name, each once.
    std::vector<StandardHeaderScript*> Headers() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<NavScreenSection*> sectionUpdated_;
};

}  // namespace vr
