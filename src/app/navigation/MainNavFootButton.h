#pragma once

// A footer button for one section: a tap asks for its section, or toggles
// the sub-menu when the section is already current. The highlight shows
// while its section is on display; choosing the section opens the sub-menu
// with a 3-second auto-hide, and a sub-screen request of the section
// restarts that timer. Derived buttons that override OnEnable or OnDisable
// must call these.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace render {
class AudioSource;
}
namespace ui {
class Image;
}

class NavScreenSection;
class SubNavController;
class SubMatrixScreen;

class MainNavFootButton : public engine::Component {
public:
    static constexpr float HideSeconds = 3.0f;

    engine::Handle<NavScreenSection> Section;
    engine::Handle<SubNavController> SubNav;
    NavScreenSectionVariable* SO_CurrentNavSection = nullptr;
    engine::Handle<ui::Image> HighlightImage;
    engine::Handle<render::AudioSource> Audio;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;

    GameEventOfNavScreenSection* SE_NavigateToSection = nullptr;
    GameEventOfNavScreenSection* SE_CurrentNavSectionUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_RequestSetSubScreen = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "MainNavFootButton"; }

    void OnButtonSelected();
    void OnNavigateToScreen(NavScreenSection* section);
    void OnCurrentNavSectionUpdated(NavScreenSection* section);
    void OnCurrentScreenUpdated(SubMatrixScreen* screen);
    void OnRequestSetSubScreen(SubMatrixScreen* screen);

    bool IsHighlighted() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowHighlight(bool on);
    bool SectionHolds(const SubMatrixScreen* screen) const;

    EventHook<NavScreenSection*> navigateToSection_;
    EventHook<NavScreenSection*> sectionUpdated_;
    EventHook<SubMatrixScreen*> screenUpdated_;
    EventHook<SubMatrixScreen*> requestSetSubScreen_;
};

}  // namespace vr
