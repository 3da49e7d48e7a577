/*
 * Adds the merchant to the main navigation: a maker for the store's section, and a step after the
 * build that gives this section's pager a selector and a footer with a button for each screen that
 * was built. Buttons and selector do not call each other. A button raises its event with its
 * screen, and the selector reacts to requests on its own event by looking the screen up in
 * SubScreens, announcing it and sliding the strip to it. SubScreens is filled while the footer is
 * built, so a screen left out there cannot be reached through the selector.
 */
#include "store/screens/MerchantScreens.h"

#include "app/PageParts.h"
#include "app/SettingsWidgets.h"
#include "app/navigation/SubScreenSwiper.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

namespace {

// One id finds the layout, the built section and the section maker, so all three have to use the
// same text.
constexpr const char* kStoreSection = "Store";
constexpr float kMerchantFooterHeight = 58.0f;
const ui::Color kMerchantFooterColour{0.07f, 0.07f, 0.1f, 1.0f};
const ui::Color kMerchantButtonColour{0.2f, 0.22f, 0.3f, 1.0f};
const ui::Color kMerchantHighlightColour{0.95f, 0.75f, 0.25f, 0.35f};

const NavigationSectionLayout* StoreLayout() {
    for (const NavigationSectionLayout& section : NavigationSections()) {
        if (section.ScreenId == kStoreSection) {
            return &section;
        }
    }
    return nullptr;
}

void BuildMerchant(MainNavigation& built, const engine::AssetBinder& binder) {
    using page_parts::BindAs;
    using settings_widgets::AddImage;
    using settings_widgets::AddLabel;
    using settings_widgets::AddRect;
    const NavigationSectionLayout* layout = StoreLayout();
    const auto section = std::find_if(built.Sections.begin(), built.Sections.end(),
                                      [](const NavScreenSection* s) { return s && s->ScreenId == kStoreSection; });
    // A missing section gives a null pager, which the test below catches before anything has been
    // changed.
    SubScreenSwiper* pager = section != built.Sections.end() ? (*section)->ScreenSwiper.Get() : nullptr;
    if (!layout || !pager || !pager->Content) {
        Debug::LogError("The store's section has no pager; the merchant is not put in");
        return;
    }
    // The pager gives the footer row its room, so no card sits under it.
    pager->GetNode().GetComponent<ui::RectTransform>()->Stretch({0.0f, kMerchantFooterHeight}, {0.0f, 0.0f});
    pager->FollowsRequestedSlides = true;
    auto& selector = pager->GetNode().AddComponent<SubMerchantScreenSelector>();
    selector.Container = *pager->Content;
    BindAs(selector, binder);

    engine::Node& footer = (*section)->GetNode().AddChild("MerchantFooter");
    auto& footerRect = AddRect(footer);
    // Anchored along the bottom edge with its pivot there, the footer spans the section's width
    // and rises by exactly the height the pager gave up.
    footerRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    footerRect.SetPivot({0.5f, 0.0f});
    footerRect.SetSizeDelta({0.0f, kMerchantFooterHeight});
    AddImage(footer, kMerchantFooterColour);
    // Counts the screens of the layout, not those built, so a skipped screen leaves its slot empty
    // and the others keep their places.
    const auto count = static_cast<float>(layout->Screens.size());
    for (std::size_t i = 0; i < layout->Screens.size(); ++i) {
        const SubscreenName name = layout->Screens[i];
        const auto page = built.Screens.find(name);
        if (page == built.Screens.end() || !page->second) {
            continue;
        }
        selector.SubScreens.emplace_back(*page->second);
        const auto k = static_cast<float>(i);
        engine::Node& buttonNode = footer.AddChild(std::string(SubscreenNameText(name)));
        auto& rect = AddRect(buttonNode);
        // Of four screens, the one at index 1 spans 1/4 to 2/4 of the footer's width; the negative
        // size delta then takes 6 off the width and 10 off the height, which leaves gaps between
        // buttons.
        rect.SetAnchors({k / count, 0.0f}, {(k + 1.0f) / count, 1.0f});
        rect.SetSizeDelta({-6.0f, -10.0f});
        AddImage(buttonNode, kMerchantButtonColour);
        engine::Node& highlightNode = buttonNode.AddChild("Highlight");
        AddRect(highlightNode).Stretch();
        auto& highlight = AddImage(highlightNode, kMerchantHighlightColour);
        // The highlight covers the whole button, so it is kept out of hit testing and leaves taps
        // to the button.
        highlight.raycastTarget = false;
        highlightNode.SetActive(false);
        auto& label = AddLabel(buttonNode, "Label", HeaderTermOf(name), 15.0f);
        label.GetNode().GetComponent<ui::RectTransform>()->Stretch({3.0f, 2.0f}, {-3.0f, -2.0f});
        // A long name ("Récompenses gratuites") takes two lines of a smaller size.
        if (auto* text = label.GetNode().GetComponent<ui::Text>()) {
            text->minFontSize = 9.0f;
        }
        auto& button = buttonNode.AddComponent<ui::Button>();
        auto& footerButton = buttonNode.AddComponent<MerchantFooterButton>();
        footerButton.AssociatedSubscreen = *page->second;
        footerButton.Highlight = highlight;
        footerButton.SectionButton = button;
        BindAs(footerButton, binder);
        button.onClick.AddListener([b = engine::Handle<MerchantFooterButton>(footerButton)] {
            if (b) {
                b->OnSectionButtonSelected();
            }
        });
    }
}

}  // namespace

void SubMerchantScreenSelector::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetSubScreen", SE_RequestSetSubScreen);
    b.Field("SE_SubScreenUpdated", SE_SubScreenUpdated);
    // Keeps a second Bind from adding the listener again, which would answer each request twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestSetSubScreen, [this](SubMatrixScreen* screen) { OnRequestSetSubScreen(screen); });
    }
}

void SubMerchantScreenSelector::OnEnable() {
    listeners_.Enable();
}

void SubMerchantScreenSelector::OnDisable() {
    listeners_.Disable();
    // A slide cut off halfway does not reach its own reset, so the flag is cleared here.
    currentlyScrolling_ = false;
}

void SubMerchantScreenSelector::OnRequestSetSubScreen(SubMatrixScreen* screen) {
    // The test for null comes first, so a null request does not match an entry whose handle has
    // become empty.
    const auto found = std::find_if(SubScreens.begin(), SubScreens.end(),
                                    [&](const auto& s) { return screen && s.Get() == screen; });
    Debug::LogFormat("MOVING TO Merchant {0}", screen ? screen->GetNode().Name() : std::string("none"));
    if (found == SubScreens.end()) {
        return;
    }
    // Raised before the slide starts, so listeners hear of the new screen while the strip is still
    // moving.
    if (SE_SubScreenUpdated) {
        SE_SubScreenUpdated->Raise(screen);
    }
    // Two slides at once would both write the strip's position each frame. The new one starts from
    // wherever the strip stands, because it reads its origin afresh.
    if (currentlyScrolling_) {
        StopAllRoutines();
    }
    StartRoutine(NavigateToNewScreen(*found));
}

// Takes the handle by value, since the routine runs on over later frames, after the caller's
// reference may have ended.
engine::Routine SubMerchantScreenSelector::NavigateToNewScreen(engine::Handle<SubMatrixScreen> screen) {
    ui::RectTransform* strip = Container.Get();
    auto* place = screen ? screen->GetNode().GetComponent<ui::RectTransform>() : nullptr;
    if (!strip || !place) {
        co_return;
    }
    currentlyScrolling_ = true;
    const ui::Vec2 origin = strip->anchoredPosition();
    // The strip moves against the screen's offset: a screen at x = 720 needs the strip at -720.
    // The height stays as it is.
    const ui::Vec2 target{-place->anchoredPosition().x, origin.y};
    ui::Vec2 last = origin;
    float t = 0.0f;
    // Time is added after the position is worked out, so t can reach 1 before the target is
    // written; the test on last then allows one more pass. With steps of 0.5 from 0 to -720 the
    // strip is set to 0, -360 and -720.
    while (t < 1.0f || last.x != target.x || last.y != target.y) {
        const float along = std::min(t, 1.0f);
        last = {origin.x + (target.x - origin.x) * along, origin.y + (target.y - origin.y) * along};
        t += GetEngine().GetTime().unscaledDeltaTime() / kSlideSeconds;
        strip->SetAnchoredPosition(last);
        co_await engine::NextFrame{};
    }
    strip->SetAnchoredPosition(target);
    currentlyScrolling_ = false;
    // Set only when a slide has run to its end; an interrupted one leaves the former screen here.
    activeScreen_ = screen;
}

void MerchantFooterButton::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetMatrixSubscreen", SE_RequestSetMatrixSubscreen);
}

void MerchantFooterButton::OnSectionButtonSelected() {
    SubMatrixScreen* screen = AssociatedSubscreen.Get();
    if (SE_RequestSetMatrixSubscreen) {
        SE_RequestSetMatrixSubscreen->Raise(screen);
    }
    // The view points into a temporary string that lives until this call returns. Without a screen
    // the name sent is just "MerchFooter_".
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName,
                               std::string_view("MerchFooter_" + (screen ? screen->GetNode().Name() : std::string())));
}

// Has to be called before the navigation is built from these options, as it only registers the two
// callbacks.
void AddMerchantScreens(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.SectionMakers[kStoreSection] = [](engine::Node& node) -> NavScreenSection& {
        return node.AddComponent<StoreScreenScript>();
    };
    // Captures its own copy of the binder, because the callback runs after this function has
    // returned.
    navigation.AfterBuild.emplace_back([binder](MainNavigation& built) { BuildMerchant(built, binder); });
}

}  // namespace vr
