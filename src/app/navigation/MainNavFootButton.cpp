/*
 * Answers taps and navigation events by switching one section's highlight and sub-menu. A tap on a
 * section that is not current only raises the request; highlight and menu follow when that event
 * comes back through OnNavigateToScreen, the same path a request from elsewhere takes. Later
 * section and screen reports set the highlight again without opening or closing the menu.
 */
#include "app/navigation/MainNavFootButton.h"

#include "app/navigation/NavScreenSection.h"
#include "app/navigation/SubNavController.h"
#include "app/navigation/SubScreenSwiper.h"
#include "app/navigation/TapSound.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Image.h"

namespace vr {

void MainNavFootButton::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentNavSection", SO_CurrentNavSection);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SE_NavigateToSection", SE_NavigateToSection);
    binder.Field("SE_CurrentNavSectionUpdated", SE_CurrentNavSectionUpdated);
    binder.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    binder.Field("SE_RequestSetSubScreen", SE_RequestSetSubScreen);
}

void MainNavFootButton::OnEnable() {
    // Nothing is read from the current section here, so the highlight stays off until an event
    // names this button's section.
    ShowHighlight(false);
    navigateToSection_.Listen<&MainNavFootButton::OnNavigateToScreen>(this, SE_NavigateToSection);
    sectionUpdated_.Listen<&MainNavFootButton::OnCurrentNavSectionUpdated>(this, SE_CurrentNavSectionUpdated);
    screenUpdated_.Listen<&MainNavFootButton::OnCurrentScreenUpdated>(this, SE_CurrentScreenUpdated);
    requestSetSubScreen_.Listen<&MainNavFootButton::OnRequestSetSubScreen>(this, SE_RequestSetSubScreen);
}

void MainNavFootButton::OnDisable() {
    // Stop unregisters from the event it is given, so the event fields must not be reassigned
    // while the button is enabled: the earlier event would keep the listener.
    navigateToSection_.Stop<&MainNavFootButton::OnNavigateToScreen>(this, SE_NavigateToSection);
    sectionUpdated_.Stop<&MainNavFootButton::OnCurrentNavSectionUpdated>(this, SE_CurrentNavSectionUpdated);
    screenUpdated_.Stop<&MainNavFootButton::OnCurrentScreenUpdated>(this, SE_CurrentScreenUpdated);
    requestSetSubScreen_.Stop<&MainNavFootButton::OnRequestSetSubScreen>(this, SE_RequestSetSubScreen);
}

void MainNavFootButton::OnButtonSelected() {
    PlayTapSound(Audio.Get(), SO_PlayerSettings);
    NavScreenSection* current = SO_CurrentNavSection ? SO_CurrentNavSection->Value.Get() : nullptr;
    // With no section variable bound, current is null, so a button that has a section requests it
    // on each tap and never toggles the menu.
    if (current != Section.Get()) {
        if (SE_NavigateToSection) {
            SE_NavigateToSection->Raise(Section.Get());
        }
        return;
    }
    if (SubNavController* subNav = SubNav.Get()) {
        if (subNav->CurrentNavStateOpen) {
            subNav->HideSubMenu(0.0f);
        } else {
            // Opened by hand, it still goes away by itself as after a section tap.
            subNav->ShowSubMenu(0.0f);
            subNav->SetHiderTimer(HideSeconds);
        }
    }
}

void MainNavFootButton::OnNavigateToScreen(NavScreenSection* section) {
    // Without the null test, a null request would match a button whose own section handle is
    // empty.
    const bool mine = section != nullptr && section == Section.Get();
    ShowHighlight(mine);
    SubNavController* subNav = SubNav.Get();
    if (!subNav) {
        return;
    }
    if (mine) {
        subNav->ShowSubMenu(0.0f);
        subNav->SetHiderTimer(HideSeconds);
    } else {
        // A request for another section, or for none, closes this button's menu.
        subNav->HideSubMenu(0.0f);
    }
}

void MainNavFootButton::OnCurrentNavSectionUpdated(NavScreenSection* section) {
    ShowHighlight(section != nullptr && section == Section.Get());
}

void MainNavFootButton::OnCurrentScreenUpdated(SubMatrixScreen* screen) {
    const NavScreenSection* current = SO_CurrentNavSection ? SO_CurrentNavSection->Value.Get() : nullptr;
    // Both tests count: a screen of this section reported while another section is current turns
    // the highlight off.
    ShowHighlight(current != nullptr && current == Section.Get() && SectionHolds(screen));
}

void MainNavFootButton::OnRequestSetSubScreen(SubMatrixScreen* screen) {
    // Requests for screens outside this section leave the timer alone.
    if (SectionHolds(screen)) {
        if (SubNavController* subNav = SubNav.Get()) {
            subNav->SetHiderTimer(HideSeconds);
        }
    }
}

// False when the section or its swiper is missing, so callers need not test for either.
bool MainNavFootButton::SectionHolds(const SubMatrixScreen* screen) const {
    const NavScreenSection* section = Section.Get();
    const SubScreenSwiper* swiper = section ? section->ScreenSwiper.Get() : nullptr;
    return swiper && swiper->Holds(screen);
}

void MainNavFootButton::ShowHighlight(bool on) {
    if (ui::Image* image = HighlightImage.Get()) {
        image->GetNode().SetActive(on);
    }
}

// The state is read from the image's node, with no copy kept here; without an image the answer is
// false.
bool MainNavFootButton::IsHighlighted() const {
    const ui::Image* image = HighlightImage.Get();
    return image && image->GetNode().activeSelf();
}

}  // namespace vr
