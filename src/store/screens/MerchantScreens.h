#pragma once

// The merchant's navigation: its sub-screens side by side on one strip, a
// row of footer buttons that ask for one of them, and the selector that
// slides the strip to the one asked for (0.3 s, straight line, on real time
// so a paused game still moves its menus). A second request during a slide
// stops the first where it stands and slides on from there.

#include "app/navigation/NavScreenSection.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class Button;
class Image;
class RectTransform;
}  // namespace ui

// The store's navigation section. It does not announce its sub-screen when
// it becomes the current section: the merchant's selector and the store's
// pager announce the sub-screens they move to.
class StoreScreenScript : public NavScreenSection {
public:
    std::string TypeName() const override { return "StoreScreenScript"; }

protected:
    void OnEnable() override {}
    void OnDisable() override {}
};

class SubMerchantScreenSelector : public engine::Component {
public:
    static constexpr float kSlideSeconds = 0.3f;

    std::string TypeName() const override { return "SubMerchantScreenSelector"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::RectTransform> Container;
    std::vector<engine::Handle<SubMatrixScreen>> SubScreens;
    GameEventOfSubMatrixScreen* SE_RequestSetSubScreen = nullptr;
    GameEventOfSubMatrixScreen* SE_SubScreenUpdated = nullptr;

    SubMatrixScreen* ActiveScreen() const { return activeScreen_.Get(); }
    bool CurrentlyScrolling() const { return currentlyScrolling_; }
    void OnRequestSetSubScreen(SubMatrixScreen* screen);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine NavigateToNewScreen(engine::Handle<SubMatrixScreen> screen);

    engine::Handle<SubMatrixScreen> activeScreen_;
    bool currentlyScrolling_ = false;
    ListenerTable listeners_;
};

class MerchantFooterButton : public engine::Component {
public:
    std::string TypeName() const override { return "MerchantFooterButton"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<SubMatrixScreen> AssociatedSubscreen;
    engine::Handle<ui::Image> Highlight;
    engine::Handle<ui::Button> SectionButton;
    GameEventOfSubMatrixScreen* SE_RequestSetMatrixSubscreen = nullptr;

    void OnSectionButtonSelected();
};

// Puts the merchant into the store's navigation section: the section is a
// StoreScreenScript, a row of footer buttons ("MerchantFooter/<sub-screen>")
// along its bottom asks for its sub-screens, and the selector slides the
// section's pager to the one asked for (the pager follows it).
void AddMerchantScreens(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

}  // namespace vr
