/*
 * Moves a strip of sections by giving it the negative of the wanted section's anchored position.
 * Start places the strip at once, while the four event handlers each resolve a section, store it
 * in currentSection and call NavigateTo, which publishes it, switches the headers and starts
 * TweenPage. Only a slide that reaches its end raises the section event, raises the breadcrumb
 * event if asked to, and logs the screen view.
 */
#include "app/navigation/NavScreenController.h"

#include "app/navigation/EasedSlide.h"
#include "app/navigation/NavScreenSection.h"
#include "app/navigation/StandardHeaderScript.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubScreenSwiper.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/Debug.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace vr {

void NavScreenController::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentNavSection", SO_CurrentNavSection);
    binder.Field("SE_NavigateToSection", SE_NavigateToSection);
    binder.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    binder.Field("SE_NavigateToSubscreenAndSection", SE_NavigateToSubscreenAndSection);
    binder.Field("SE_NavigateToSubscreenViaBreadcrumb", SE_NavigateToSubscreenViaBreadcrumb);
    binder.Field("SE_CurrentNavSectionUpdated", SE_CurrentNavSectionUpdated);
    binder.Field("SE_CurrentBreadcrumbSubscreenUpdated", SE_CurrentBreadcrumbSubscreenUpdated);
}

void NavScreenController::OnEnable() {
    navigateToSection_.Listen<&NavScreenController::OnNavigateToScreen>(this, SE_NavigateToSection);
    byName_.Listen<&NavScreenController::OnNavigateToScreenByName>(this, SE_RequestSetSubscreenByName);
    subscreenAndSection_.Listen<&NavScreenController::OnNavigateToSubscreenAndSection>(
        this, SE_NavigateToSubscreenAndSection);
    viaBreadcrumb_.Listen<&NavScreenController::OnNavigateToSubscreenViaBreadcrumb>(
        this, SE_NavigateToSubscreenViaBreadcrumb);
}

void NavScreenController::OnDisable() {
    navigateToSection_.Stop<&NavScreenController::OnNavigateToScreen>(this, SE_NavigateToSection);
    byName_.Stop<&NavScreenController::OnNavigateToScreenByName>(this, SE_RequestSetSubscreenByName);
    subscreenAndSection_.Stop<&NavScreenController::OnNavigateToSubscreenAndSection>(
        this, SE_NavigateToSubscreenAndSection);
    viaBreadcrumb_.Stop<&NavScreenController::OnNavigateToSubscreenViaBreadcrumb>(
        this, SE_NavigateToSubscreenViaBreadcrumb);
}

void NavScreenController::Start() {
    // Start comes before the layout phase: in a canvas's first frame the
    // canvas is not yet sized to the screen, and every section would take
    // its unsized rectangle for good.
    if (ui::UiSystem* ui = ui::UiSystem::Of(GetEngine())) {
        ui->UpdateLayout();
    }
    // The strip stands at its section from the first frame. A slide from the
    // first section to the start section would carry the two between past the
    // loading screen's fade, and each page it passes builds what it shows.
    NavScreenSection* shown = currentSection.Get();
    // A request that came before Start has already set currentSection and wins over the start
    // section. The start section is only placed here, not stored in currentSection.
    SetNavScreenSection(shown ? shown : StartSection.Get());
}

// Without Content the list is empty, so the loops over it do nothing.
std::vector<NavScreenSection*> NavScreenController::Screens() const {
    if (!Content) {
        return {};
    }
    return sections_.Of(Content->GetNode());
}

void NavScreenController::SetScreenSize() {
    const auto* own = GetNode().GetComponent<ui::RectTransform>();
    if (!own) {
        return;
    }
    // The sections take the size of this component's own rectangle, so the layout must be up to
    // date before this runs.
    const ui::RectF rect = own->rect();
    for (NavScreenSection* section : Screens()) {
        if (ui::RectTransform* r = section->Rect()) {
            r->SetSizeDelta({rect.w, rect.h});
            r->SetLocalScale({1.0f, 1.0f});
        }
    }
}

// A null argument matches no section, so the headers of all the listed sections end up hidden.
void NavScreenController::ShowHeaderOf(const NavScreenSection* shown) {
    // Hidden first, then shown, so that a header two sections share stays.
    std::vector<StandardHeaderScript*> headers;
    for (const NavScreenSection* section : Screens()) {
        for (StandardHeaderScript* header : section->Headers()) {
            if (section == shown) {
                headers.push_back(header);
            } else {
                header->GetNode().SetActive(false);
            }
        }
    }
    for (StandardHeaderScript* header : headers) {
        header->GetNode().SetActive(true);
    }
}

void NavScreenController::SetContentAnchoredPosition(ui::RectTransform& content, ui::Vec2 position) {
    // Differences shorter than 0.00001 units count as none and are not written.
    if (!SamePosition(content.anchoredPosition(), position)) {
        content.SetAnchoredPosition(position);
    }
}

void NavScreenController::SetNavScreenSection(NavScreenSection* section) {
    SetScreenSize();
    ShowHeaderOf(section);
    if (section && section->Rect() && Content) {
        // A section anchored at x = 1152 needs the strip at x = -1152.
        SetContentAnchoredPosition(*Content, section->Rect()->anchoredPosition() * -1.0f);
    }
}

void NavScreenController::OnNavigateToScreen(NavScreenSection* section) {
    // A null request means the start section; if there is none either, the request is dropped and
    // a slide under way carries on.
    if (!section) {
        section = StartSection.Get();
    }
    if (!section) {
        return;
    }
    currentSection = section;
    NavigateTo(section, true);
}

// Finds the section that holds the name and moves to it; selecting the sub-screen inside the
// section is not done here.
void NavScreenController::OnNavigateToScreenByName(SubscreenName name) {
    NavScreenSection* found = nullptr;
    for (NavScreenSection* section : Screens()) {
        const SubScreenSwiper* swiper = section->ScreenSwiper.Get();
        if (!swiper) {
            continue;
        }
        bool holds = false;
        for (const SubMatrixScreen* screen : swiper->SubScreens()) {
            holds = holds || screen->SubscreenName == name;
        }
        if (!holds) {
            continue;
        }
        // Two matching sections leave the destination unclear, so no move starts. One section
        // holding the name twice counts once.
        if (found) {
            Debug::LogErrorFormat("Two sections hold a sub-screen named {0}",
                                  std::string(SubscreenNameText(name)));
            return;
        }
        found = section;
    }
    if (found) {
        OnNavigateToScreen(found);
    }
}

// Unlike the search by name, this takes the first match in hierarchy order and does not look for a
// second.
NavScreenSection* NavScreenController::SectionHolding(const SubMatrixScreen* screen) const {
    for (NavScreenSection* section : Screens()) {
        if (const SubScreenSwiper* swiper = section->ScreenSwiper.Get(); swiper && swiper->Holds(screen)) {
            return section;
        }
    }
    return nullptr;
}

void NavScreenController::OnNavigateToSubscreenAndSection(SubMatrixScreen* screen) {
    if (NavScreenSection* section = SectionHolding(screen)) {
        currentSection = section;
        NavigateTo(section, true);
    }
}

void NavScreenController::OnNavigateToSubscreenViaBreadcrumb(SubMatrixScreen* screen) {
    if (NavScreenSection* section = SectionHolding(screen)) {
        currentSection = section;
        // The breadcrumb event stays silent because BreadcrumbManager clears the forward list on
        // each report, and a step through the history would lose it.
        NavigateTo(section, false);
    }
}

// Callers set currentSection first: the end of the slide publishes that field, not this argument.
void NavScreenController::NavigateTo(NavScreenSection* section, bool updateBreadcrumb) {
    if (!section || !section->Rect() || !Content) {
        return;
    }
    if (SO_CurrentNavSection) {
        // Set before the slide, so code that reads the variable meanwhile already sees the
        // destination.
        SO_CurrentNavSection->Value = engine::Handle<NavScreenSection>(section);
    }
    // The destination's header shows from the start of the slide.
    ShowHeaderOf(section);
    // Without this, two routines would write the position of the same strip.
    slide_.Stop();
    slide_ = StartRoutine(TweenPage(Content, section->Rect()->anchoredPosition() * -1.0f, updateBreadcrumb));
}

engine::Routine NavScreenController::TweenPage(engine::Handle<ui::RectTransform> content, ui::Vec2 target,
                                               bool updateBreadcrumb) {
    co_await engine::EndOfFrame{};
    // The strip can be destroyed while the routine waits, so the handle is tested again after each
    // wait.
    if (!content) {
        co_return;
    }
    // The start is read after the wait, where the strip stands by then; the target was fixed when
    // the request was made.
    EasedSlide slide(content->anchoredPosition(), target, UnitsPerHalfSecond, UnitsPerHalfSecond);
    tweenTime = slide.Duration();
    while (slide.Running()) {
        SetContentAnchoredPosition(*content, slide.Step(GetTime().unscaledDeltaTime()));
        co_await engine::NextFrame{};
        if (!content) {
            co_return;
        }
    }
    // Step uses the fraction before advancing it, so the loop can end short of the target: at 0.3
    // a frame the steps use 0, 0.3, 0.6 and 0.9. This line covers the rest.
    SetContentAnchoredPosition(*content, target);

    NavScreenSection* section = currentSection.Get();
    if (SO_CurrentNavSection) {
        // Written before the event, because listeners such as MainNavFootButton compare against
        // this variable.
        SO_CurrentNavSection->Value = currentSection;
    }
    if (SE_CurrentNavSectionUpdated) {
        SE_CurrentNavSectionUpdated->Raise(section);
    }
    if (updateBreadcrumb) {
        Debug::LogFormat("NOTIFYING BREADCRUM LISTNERS FROM MAIN NAV CONTROLLER");
        if (SE_CurrentBreadcrumbSubscreenUpdated) {
            // If the section is gone by now, the report carries null, which BreadcrumbManager
            // takes as having no current screen.
            SE_CurrentBreadcrumbSubscreenUpdated->Raise(section ? section->CurrentSubScreen() : nullptr);
        }
    }
    // Logged for breadcrumb moves too, and for a request to the section already in place, where
    // the loop is merely skipped.
    AnalyticsManager::LogEvent(
        "ScreenView", std::vector<AnalyticsParameter>{AnalyticsParameter(
                          std::string(cloud::ParameterNames::ItemId), section ? section->ScreenId : "")});
}

}  // namespace vr
