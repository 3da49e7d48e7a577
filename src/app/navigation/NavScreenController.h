#pragma once

// The main navigation: slides the strip of sections so that exactly one
// section fills its viewport, in real time along smooth-step, half a second
// per 576 units. A new request stops the slide under way (which then raises
// nothing) and starts from wherever the strip stands; a slide begins at the
// end of the request's frame, so of two requests in one frame only the last
// one moves. Sections are gathered from the hierarchy again whenever the tree
// has changed since they were last gathered.

#include "app/navigation/EventHook.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentsUnder.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Vec2.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class RectTransform;
}

class NavScreenSection;
class SubMatrixScreen;

class NavScreenController : public engine::Component {
public:
    static constexpr float UnitsPerHalfSecond = 576.0f;

    engine::Handle<ui::RectTransform> Content;
    engine::Handle<NavScreenSection> StartSection;
    NavScreenSectionVariable* SO_CurrentNavSection = nullptr;

    GameEventOfNavScreenSection* SE_NavigateToSection = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenAndSection = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenViaBreadcrumb = nullptr;
    GameEventOfNavScreenSection* SE_CurrentNavSectionUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentBreadcrumbSubscreenUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "NavScreenController"; }

    void OnNavigateToScreen(NavScreenSection* section);
    void OnNavigateToScreenByName(SubscreenName name);
    void OnNavigateToSubscreenAndSection(SubMatrixScreen* screen);
    void OnNavigateToSubscreenViaBreadcrumb(SubMatrixScreen* screen);
    void NavigateTo(NavScreenSection* section, bool updateBreadcrumb);
    void SetNavScreenSection(NavScreenSection* section);
    void SetScreenSize();
    void SetContentAnchoredPosition(ui::RectTransform& content, ui::Vec2 position);
    // Shows the headers of the section's sub-screens and hides every other
    // section's.
    void ShowHeaderOf(const NavScreenSection* shown);

    // The active sections under Content, in hierarchy order.
    std::vector<NavScreenSection*> Screens() const;
    NavScreenSection* CurrentSection() const { return currentSection.Get(); }
    bool IsSliding() const { return slide_.IsRunning(); }
    float TweenTime() const { return tweenTime; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    NavScreenSection* SectionHolding(const SubMatrixScreen* screen) const;
    engine::Routine TweenPage(engine::Handle<ui::RectTransform> content, ui::Vec2 target,
                              bool updateBreadcrumb);

    engine::Handle<NavScreenSection> currentSection;
    // Screens() until the tree changes: the whole game's
    // pages lie under the strip, and a request asks for the sections several
    // times.
    engine::ComponentsUnder<NavScreenSection> sections_;
    float tweenTime = 0.0f;
    engine::RoutineHandle slide_;
    EventHook<NavScreenSection*> navigateToSection_;
    EventHook<SubscreenName> byName_;
    EventHook<SubMatrixScreen*> subscreenAndSection_;
    EventHook<SubMatrixScreen*> viaBreadcrumb_;
};

}  // namespace vr
