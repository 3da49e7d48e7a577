/*
 * Builds the navigation's node tree in code and wires its components to each other and to the
 * shared assets. The layout table drives two passes: the first makes headers, pagers, pages and
 * sections, and the second makes sub-menus and footer buttons, which point at the screens and
 * sections the first pass recorded in the result. The root stays inactive until the wiring and the
 * AfterBuild callbacks are done. The aliases have to be in place before the build, and the
 * start-up requests come after it.
 */
#include "app/navigation/NavigationInstaller.h"

#include "app/PageParts.h"
#include "app/SettingsWidgets.h"
#include "app/navigation/BreadcrumbController.h"
#include "app/navigation/BreadcrumbHistory.h"
#include "app/navigation/BreadcrumbManager.h"
#include "app/navigation/BreadcrumbWidget.h"
#include "app/navigation/MainNavFootButton.h"
#include "app/navigation/NavScreenController.h"
#include "app/navigation/NavScreenSection.h"
#include "app/navigation/StandardHeaderScript.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubNavController.h"
#include "app/navigation/SubScreenButton.h"
#include "app/navigation/SubScreenSwiper.h"
#include "common/Debug.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Node.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>

namespace vr {

namespace {

constexpr float kFooterHeight = 110.0f;
constexpr float kHeaderHeight = 90.0f;
constexpr float kMenuEntryHeight = 64.0f;
constexpr float kMenuWidth = 220.0f;
constexpr float kArrowSize = 70.0f;

const ui::Color kPageColour{0.12f, 0.13f, 0.17f, 1.0f};
const ui::Color kHeaderColour{0.08f, 0.09f, 0.12f, 1.0f};
const ui::Color kFooterColour{0.05f, 0.05f, 0.07f, 1.0f};
const ui::Color kButtonColour{0.18f, 0.2f, 0.26f, 1.0f};
const ui::Color kHighlightColour{0.95f, 0.75f, 0.25f, 0.35f};
const ui::Color kMenuColour{0.1f, 0.11f, 0.15f, 0.97f};

using page_parts::BindAs;
using settings_widgets::AddImage;
using settings_widgets::AddLabel;
using settings_widgets::AddRect;

// One line inside its box in every language: a long term is drawn smaller, down to `minimum`.
void ShrinkToOneLine(ui::Text& label, float minimum) {
    // Without wrapping, a long term cannot spill onto a second line, so shrinking is the only way
    // left to fit it.
    label.wrap = false;
    label.minFontSize = minimum;
}

// A page-like rectangle placed from the parent's left edge, as the strip and
// the pagers place their children.
ui::RectTransform& PlaceFromLeft(engine::Node& node, float x, float w, float h) {
    auto& rect = AddRect(node);
    // Both anchors sit on one point, so the size delta is the full size, and with the pivot on the
    // left edge x is the gap to the parent's left side. Child number j of a row therefore goes at
    // j times the width.
    rect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    rect.SetPivot({0.0f, 0.5f});
    rect.SetSizeDelta({w, h});
    rect.SetAnchoredPosition({x, 0.0f});
    return rect;
}

// A full-width bar along the parent's bottom (edge 0) or top (edge 1).
engine::Node& AddBar(engine::Node& parent, const std::string& name, float edge, float height,
                     ui::Color colour) {
    engine::Node& bar = parent.AddChild(name);
    auto& rect = AddRect(bar);
    // The anchors span the parent's width, so a width delta of 0 means exactly as wide as the
    // parent. The pivot lies on the same edge as the anchors, which makes the bar grow inwards:
    // down from the top, up from the bottom.
    rect.SetAnchors({0.0f, edge}, {1.0f, edge});
    rect.SetPivot({0.5f, edge});
    rect.SetSizeDelta({0.0f, height});
    AddImage(bar, colour).skin = ui::ImageSkin::Bar;
    return bar;
}

// The picture of a footer section or sub-screen, "Sub Menu <name> Icon",
// left of or above the label.
void AddMenuIcon(engine::Node& parent, std::string_view name, bool above) {
    engine::Node& node = parent.AddChild("Icon");
    auto& rect = AddRect(node);
    // The labels rely on these sizes. Above, the icon ends 8 + 46 = 54 below the button's top, and
    // the footer label starts at 56. On the left it ends at 10 + 40 = 50, where the sub-menu label
    // begins.
    const float size = above ? 46.0f : 40.0f;
    rect.SetAnchors(above ? ui::Vec2{0.5f, 1.0f} : ui::Vec2{0.0f, 0.5f},
                    above ? ui::Vec2{0.5f, 1.0f} : ui::Vec2{0.0f, 0.5f});
    rect.SetPivot(above ? ui::Vec2{0.5f, 1.0f} : ui::Vec2{0.0f, 0.5f});
    rect.SetSizeDelta({size, size});
    rect.SetAnchoredPosition(above ? ui::Vec2{0.0f, -8.0f} : ui::Vec2{10.0f, 0.0f});
    auto& image = AddImage(node, {1.0f, 1.0f, 1.0f, 1.0f});
    image.raycastTarget = false;
    image.preserveAspect = true;
    image.SetSprite("Sub Menu " + std::string(name) + " Icon");
}

ui::Image& AddHighlight(engine::Node& parent) {
    engine::Node& node = parent.AddChild("Highlight");
    AddRect(node).Stretch();
    auto& image = AddImage(node, kHighlightColour);
    // The highlight covers the whole button, so it must not catch the presses meant for the button
    // under it.
    image.raycastTarget = false;
    node.SetActive(false);
    return image;
}

// The arrow fades between shown and the controls' unavailable look.
ui::AnimatorController ArrowController(float closedAlpha) {
    ui::AnimatorController controller;
    // Closed is the resting state. Its clip ends at closedAlpha, the value BuildArrow also writes
    // to the group, so a new arrow has the closed look before any animation has run.
    controller.defaultState = "Closed";
    // The time of the last key equals the clip's length in both clips, so a change to one of the
    // two numbers needs the same change to the other.
    ui::AnimationClip open{"Open",
                           0.2f,
                           false,
                           {{"", ui::AnimationClip::Property::Alpha, {{0.0f, closedAlpha}, {0.2f, 1.0f}}}},
                           {}};
    ui::AnimationClip close{"Close",
                            0.2f,
                            false,
                            {{"", ui::AnimationClip::Property::Alpha, {{0.0f, 1.0f}, {0.2f, closedAlpha}}}},
                            {}};
    controller.clips.emplace("Open", open);
    controller.clips.emplace("Close", close);
    controller.states = {{"Closed", "Close"}, {"Opened", "Open"}};
    controller.transitions = {{"", "Opened", "Open", "", true, false},
                              {"", "Closed", "Close", "", true, false}};
    return controller;
}

// Makes one arrow in a top corner, mirrored by `left`. The widget is returned and the button comes
// back through buttonOut, because the breadcrumb controller needs a handle to each; buttonOut is
// set on every call.
BreadcrumbWidget& BuildArrow(engine::Node& parent, const std::string& name, const std::string& glyph,
                             bool left, ui::Button*& buttonOut) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = AddRect(node);
    // One number serves as anchor and pivot, so the arrow hangs from its own corner. It reaches 8
    // + 70 = 78 inwards and 10 + 70 = 80 down, which stays within the 90 high header.
    const float x = left ? 0.0f : 1.0f;
    rect.SetAnchors({x, 1.0f}, {x, 1.0f});
    rect.SetPivot({x, 1.0f});
    rect.SetSizeDelta({kArrowSize, kArrowSize});
    rect.SetAnchoredPosition({left ? 8.0f : -8.0f, -10.0f});
    auto& stretching = AddImage(node, kButtonColour);
    // The whole arrow, glyph included, fades.
    auto& group = node.AddComponent<ui::CanvasGroup>();
    buttonOut = &node.AddComponent<ui::Button>();
    // The group and the animation clips both take the faded alpha from the button, so the closed
    // arrow and a disabled button look alike. The button must therefore exist before this line.
    group.alpha = buttonOut->disabledAlpha;
    engine::Node& arrowNode = node.AddChild("Arrow");
    AddRect(arrowNode).Stretch();
    auto& arrowText = arrowNode.AddComponent<ui::Text>();
    arrowText.SetText(glyph);
    arrowText.raycastTarget = false;
    // The image is fully transparent: the widget gets an image to hold, while the glyph is what
    // shows.
    auto& arrowImage = AddImage(arrowNode, {1.0f, 1.0f, 1.0f, 0.0f});
    arrowImage.raycastTarget = false;
    auto& animator = node.AddComponent<ui::Animator>();
    // On unscaled time the fade does not depend on the speed of the game's clock.
    animator.unscaledTime = true;
    animator.SetController(ArrowController(buttonOut->disabledAlpha));
    auto& widget = node.AddComponent<BreadcrumbWidget>();
    widget.StretchingImage = stretching;
    widget.ArrowImage = arrowImage;
    widget.ArrowAnimator = animator;
    return widget;
}

// Makes one page and its screen component. The rectangle, background and information button are
// there before the maker runs, and the name, terms and header are written after it, so they
// replace whatever the maker put in those fields. Binding comes last.
SubMatrixScreen& BuildPage(engine::Node& content, SubscreenName name, float x, float w, float h,
                           StandardHeaderScript& header, engine::AssetBinder& binder,
                           const NavigationBuildOptions& options) {
    engine::Node& page = content.AddChild(std::string(SubscreenNameText(name)));
    PlaceFromLeft(page, x, w, h);
    AddImage(page, kPageColour);
    if (options.AddInfoButton) {
        options.AddInfoButton(page, name);
    }
    // A map entry may hold an empty function, and calling one would throw, so both the lookup and
    // the function itself are tested before the plain screen is ruled out.
    const auto maker = options.Makers.find(name);
    SubMatrixScreen& screen = maker != options.Makers.end() && maker->second
                                  ? maker->second(page)
                                  : page.AddComponent<SubMatrixScreen>();
    // Over whatever the page's maker put in its corner.
    for (const auto& child : page.Children()) {
        if (child->Name() == "InfoButton") {
            // Moving the child changes the order of the list being walked, so the loop has to stop
            // right after it.
            child->SetAsLastSibling();
            break;
        }
    }
    screen.SubscreenName = name;
    screen.HeaderTerm = HeaderTermOf(name);
    screen.SubHeaderTerm = SubHeaderTermOf(name);
    screen.HeaderWidget = header;
    BindAs(screen, binder);
    return screen;
}

}  // namespace

// The table is built on the first call and lives as long as the program, so callers may keep the
// reference. Row order sets the place in the strip and in the footer, and the first screen of a
// row becomes its pager's default. ScreenId is also the key for the maker maps and part of asset
// and node names. A sub-screen belongs in one row only, since the built screens are stored by name
// and a second one would replace the first.
const std::vector<NavigationSectionLayout>& NavigationSections() {
    using S = SubscreenName;
    static const std::vector<NavigationSectionLayout> sections{
        {"Character",
         "NAV/NAV_SectionCharacter",
         {S::CharacterScreen, S::PartyScreen, S::MovesScreen, S::HistoryScreen, S::AchievementsScreen,
          S::SettingsScreen},
         false},
        {"Gear", "NAV/NAV_SectionGear", {S::LoadoutScreen, S::EnchantsScreen, S::ForgeScreen}, false},
        {"Combat",
         "NAV/NAV_SectionCombat",
         {S::QuestsScreen, S::DungeonsScreen, S::TowerScreen, S::EventsScreen, S::HuntScreen},
         true},
        {"Upgrades",
         "NAV/NAV_SectionUpgrades",
         {S::XPUpgradesScreen, S::ElementUpgradesScreen, S::PotionsScreen, S::BoostsScreen},
         false},
        {"Store",
         "NAV/NAV_SectionStore",
         {S::BundlesScreen, S::CharacterBundlesScreen, S::EventBundlesScreen, S::AdsScreen, S::RollsScreen},
         false},
    };
    return sections;
}

// For a name whose text is "LoadoutScreen" the key is "NAV/NAV_LoadoutScreen", and the
// sub-header's key adds "Sub" to that. The text terms have to use these exact keys.
std::string HeaderTermOf(SubscreenName name) {
    return "NAV/NAV_" + std::string(SubscreenNameText(name));
}

std::string SubHeaderTermOf(SubscreenName name) {
    return "NAV/NAV_" + std::string(SubscreenNameText(name)) + "Sub";
}

// Each pair leads a field name, given first, to the asset name it shares, given second. Without a
// pair, a component that raises under one name and a component that listens under the other would
// hold different events and never meet.
void AddNavigationAliases(engine::AssetAliases& aliases) {
    aliases.Add("SE_CurrentSubScreenUpdated", "SE_CurrentScreenUpdated");
    aliases.Add("SE_SubScreenUpdated", "SE_CurrentScreenUpdated");
    aliases.Add("SE_CurrentSubscreenUpdated", "SE_CurrentScreenUpdated");
    aliases.Add("SE_RequestSetMatrixSubscreen", "SE_RequestSetSubScreen");
    aliases.Add("SE_RequestSetSubScreenById", "SE_RequestSetSubscreenByName");
    aliases.Add("SE_RequestSetSubScreenByScreenName", "SE_RequestSetSubscreenByName");
    aliases.Add("SwipeEnabledGameEvent", "SE_SwipeEnabledGameEvent");
    // These names carry the component's type before the field, and both lead to one history, so
    // the manager and the controller work on the same list.
    aliases.Add("BreadcrumbManager.History", "BreadcrumbHistory");
    aliases.Add("BreadcrumbController.History", "BreadcrumbHistory");
}

MainNavigation BuildMainNavigation(engine::Node& parent, engine::AssetBinder& binder,
                                   const NavigationBuildOptions& options) {
    {
        // Binds one event under two of its names; equal pointers show that the aliases are in the
        // table. Only this pair is sampled, and a mismatch is logged without stopping the build.
        GameEventOfSubMatrixScreen* notification = nullptr;
        GameEventOfSubMatrixScreen* asHeard = nullptr;
        binder.Field("SE_CurrentScreenUpdated", notification);
        binder.Field("SE_SubScreenUpdated", asHeard);
        if (notification != asHeard) {
            Debug::LogError(
                "The navigation's asset pairs are missing from the alias table (AddNavigationAliases)");
        }
    }
    const auto& layout = NavigationSections();
    const float w = options.ScreenWidth;
    // With the default height of 960 this leaves 960 - 110 - 90 = 760 for the pages, the same
    // height the viewport gets from its stretch offsets below.
    const float viewH = options.ScreenHeight - kFooterHeight - kHeaderHeight;

    MainNavigation built;
    engine::Node& root = parent.AddChild("MainNavigation");
    // Built switched off, so that every component first enables with its
    // asset fields bound.
    root.SetActive(false);
    AddRect(root).Stretch();
    built.Root = &root;

    engine::Node& viewport = root.AddChild("Sections");
    AddRect(viewport).Stretch({0.0f, kFooterHeight}, {0.0f, -kHeaderHeight});
    viewport.AddComponent<ui::RectMask>();
    engine::Node& strip = viewport.AddChild("Strip");
    // Five sections at the default width of 540 make a strip 2700 wide, of which the viewport's
    // mask shows one section at a time when the strip is at rest.
    auto& stripRect = PlaceFromLeft(strip, 0.0f, w * static_cast<float>(layout.size()), viewH);

    // The headers stand still above the strip, one per section, so that a
    // slide shows one whole header and never that of a section it passes.
    engine::Node& headerBar = AddBar(root, "Headers", 1.0f, kHeaderHeight, kHeaderColour);

    for (std::size_t i = 0; i < layout.size(); ++i) {
        const NavigationSectionLayout& spec = layout[i];
        engine::Node& sectionNode = strip.AddChild(spec.ScreenId);
        // Sections stand side by side in table order: at a width of 540 the third one, index 2,
        // starts at 1080.
        PlaceFromLeft(sectionNode, w * static_cast<float>(i), w, viewH);

        engine::Node& headerNode = headerBar.AddChild("Header " + spec.ScreenId);
        AddRect(headerNode).Stretch();
        const auto headerMaker = options.HeaderMakers.find(spec.ScreenId);
        StandardHeaderScript& header = headerMaker != options.HeaderMakers.end() && headerMaker->second
                                           ? headerMaker->second(headerNode)
                                           : headerNode.AddComponent<StandardHeaderScript>();
        // The reverse of the test above. Title lines are made for the plain header only, because a
        // maker's header brings its own content.
        if (headerMaker == options.HeaderMakers.end() || !headerMaker->second) {
            engine::Node& titleNode = headerNode.AddChild("Titles");
            // The inset of 70 + 16 = 86 on both sides keeps the titles clear of the arrows, which
            // reach 78 inwards.
            AddRect(titleNode).Stretch({kArrowSize + 16.0f, 0.0f}, {-(kArrowSize + 16.0f), 0.0f});
            header.HeaderLocalize = AddLabel(titleNode, "Title", "", 30.0f);
            auto& subHeader = AddLabel(titleNode, "Subtitle", "", 18.0f);
            subHeader.GetNode().GetComponent<ui::RectTransform>()->Stretch({0.0f, 0.0f},
                                                                           {0.0f, -kHeaderHeight * 0.6f});
            // The title's box starts 90 * 0.35 = 31.5 above the bar's bottom, and the subtitle's
            // ends 54 below its top, at 36. The two boxes overlap by 4.5, so a change to either
            // fraction has to be weighed against the other.
            header.HeaderLocalize->GetNode().GetComponent<ui::RectTransform>()->Stretch(
                {0.0f, kHeaderHeight * 0.35f});
            ShrinkToOneLine(*header.HeaderLocalize->GetNode().GetComponent<ui::Text>(), 18.0f);
            header.SubHeaderLocalize = subHeader;
        }
        BindAs(header, binder);

        engine::Node& pagerNode = sectionNode.AddChild("Pager");
        AddRect(pagerNode).Stretch();
        pagerNode.AddComponent<ui::RectMask>();
        engine::Node& contentNode = pagerNode.AddChild("Content");
        auto& contentRect =
            PlaceFromLeft(contentNode, 0.0f, w * static_cast<float>(spec.Screens.size()), viewH);
        auto& swiper = pagerNode.AddComponent<SubScreenSwiper>();
        swiper.Content = contentRect;
        swiper.DisableVertical = true;
        swiper.IsCombatSectionSwiper = spec.Combat;
        BindAs(swiper, binder);
        // Each pager gets a variable of its own, such as "SO_CurrentSubScreenGear". The assignment
        // follows BindAs so that it stands whatever the binder put in the field.
        swiper.SO_CurrentSubScreen =
            &binder.Registry().GetOrCreate<SubMatrixScreenVariable>("SO_CurrentSubScreen" + spec.ScreenId);

        for (std::size_t j = 0; j < spec.Screens.size(); ++j) {
            SubMatrixScreen& screen = BuildPage(contentNode, spec.Screens[j], w * static_cast<float>(j), w,
                                                viewH, header, binder, options);
            // The sub-menu entries in the second pass find their screens through this map.
            built.Screens[spec.Screens[j]] = &screen;
            if (j == 0) {
                swiper.DefaultScreen = screen;
            }
        }

        // The section is made after its pager and pages, so a maker can already find them under
        // the node. The pager handle, the id and the asset fields are filled in after the maker
        // returns.
        const auto sectionMaker = options.SectionMakers.find(spec.ScreenId);
        auto& section = sectionMaker != options.SectionMakers.end() && sectionMaker->second
                            ? sectionMaker->second(sectionNode)
                            : sectionNode.AddComponent<NavScreenSection>();
        section.ScreenSwiper = swiper;
        section.ScreenId = spec.ScreenId;
        BindAs(section, binder);
        // Sections are stored in table order, and the loops below depend on index i meaning the
        // same row in both lists.
        built.Sections.push_back(&section);
    }

    auto& controller = viewport.AddComponent<NavScreenController>();
    controller.Content = stripRect;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        // The table marks one row as combat. With several marked the last would win, and with none
        // the controller would get no start section from here.
        if (layout[i].Combat) {
            controller.StartSection = *built.Sections[i];
        }
    }
    BindAs(controller, binder);
    built.Controller = &controller;

    engine::Node& footer = AddBar(root, "Footer", 0.0f, kFooterHeight, kFooterColour);

    engine::Node& menus = root.AddChild("SubMenus");
    AddRect(menus).Stretch();
    const auto count = static_cast<float>(layout.size());
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const NavigationSectionLayout& spec = layout[i];
        const auto k = static_cast<float>(i);

        engine::Node& menuNode = menus.AddChild("SubMenu " + spec.ScreenId);
        auto& menuRect = AddRect(menuNode);
        // Right above its button, centred on it as far as the screen's edges allow.
        const float centre = w * (k + 0.5f) / count;
        // At a width of 540 with five buttons, the first centre is 54, so its menu would start at
        // -56 and is held at 0. The third starts at 270 - 110 = 160, and the fifth is pulled back
        // from 376 to 320. The inner max keeps the upper limit from falling below the lower one on
        // a screen narrower than the menu.
        const float left = std::clamp(centre - kMenuWidth / 2.0f, 0.0f, std::max(0.0f, w - kMenuWidth));
        menuRect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        menuRect.SetPivot({0.0f, 0.0f});
        // The menu starts with no height, and its mask hides the entries. The pivot is at the
        // bottom, so added height extends it upwards from the footer, to at most 64 per entry: 384
        // for a section with six.
        menuRect.SetSizeDelta({kMenuWidth, 0.0f});
        menuRect.SetAnchoredPosition({left, kFooterHeight});
        menuNode.AddComponent<ui::RectMask>();
        AddImage(menuNode, kMenuColour).skin = ui::ImageSkin::Panel;
        auto& subNav = menuNode.AddComponent<SubNavController>();
        subNav.minHeight = 0.0f;
        subNav.maxHeight = kMenuEntryHeight * static_cast<float>(spec.Screens.size());
        built.SubMenus.push_back(&subNav);

        for (std::size_t j = 0; j < spec.Screens.size(); ++j) {
            const SubscreenName name = spec.Screens[j];
            engine::Node& entryNode = menuNode.AddChild(std::string(SubscreenNameText(name)));
            auto& entryRect = AddRect(entryNode);
            // Entries hang from the menu's top edge and move up with it as the menu grows. Each is
            // 58 high in a slot of 64 and starts 3 down, which leaves a gap of 6 between
            // neighbours.
            entryRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
            entryRect.SetPivot({0.5f, 1.0f});
            entryRect.SetSizeDelta({-8.0f, kMenuEntryHeight - 6.0f});
            entryRect.SetAnchoredPosition({0.0f, -kMenuEntryHeight * static_cast<float>(j) - 3.0f});
            AddImage(entryNode, kButtonColour);
            auto& entry = entryNode.AddComponent<SubScreenButton>();
            // Indexing the map would insert a null for a name it lacks, and that null would be
            // dereferenced here. Both passes read the same table, so each name has been stored by
            // now.
            entry.SubMatrixScreen = *built.Screens[name];
            entry.HighlightImage = AddHighlight(entryNode);
            std::string_view shortName = SubscreenNameText(name);
            // The suffix has six letters, and testing for it first keeps remove_suffix within the
            // text. "LoadoutScreen" becomes "Loadout", which gives the sprite "Sub Menu Loadout
            // Icon".
            if (shortName.ends_with("Screen")) {
                shortName.remove_suffix(6);
            }
            AddMenuIcon(entryNode, shortName, false);
            engine::Node& entryLabel = AddLabel(entryNode, "Label", HeaderTermOf(name), 20.0f).GetNode();
            entryLabel.GetComponent<ui::RectTransform>()->Stretch({50.0f, 0.0f}, {0.0f, 0.0f});
            ShrinkToOneLine(*entryLabel.GetComponent<ui::Text>(), 12.0f);
            BindAs(entry, binder);
            // The listener captures a handle instead of a reference and tests it at the press, so
            // a press does nothing once the component is gone.
            entryNode.AddComponent<ui::Button>().onClick.AddListener(
                [e = engine::Handle<SubScreenButton>(entry)] {
                    if (e) {
                        e->OnButtonSelected();
                    }
                });
        }

        engine::Node& buttonNode = footer.AddChild("Foot " + spec.ScreenId);
        auto& buttonRect = AddRect(buttonNode);
        // Each button takes an equal share of the footer through its anchors: the third of five
        // spans 0.4 to 0.6. The negative size delta then trims the slot, so at a width of 540 the
        // button is 108 - 6 = 102 wide.
        buttonRect.SetAnchors({k / count, 0.0f}, {(k + 1.0f) / count, 1.0f});
        buttonRect.SetSizeDelta({-6.0f, -12.0f});
        AddImage(buttonNode, kButtonColour);
        auto& foot = buttonNode.AddComponent<MainNavFootButton>();
        foot.Section = *built.Sections[i];
        foot.SubNav = subNav;
        foot.HighlightImage = AddHighlight(buttonNode);
        AddMenuIcon(buttonNode, spec.ScreenId, true);
        engine::Node& labelNode = AddLabel(buttonNode, "Label", spec.LabelTerm, 18.0f).GetNode();
        labelNode.GetComponent<ui::RectTransform>()->Stretch({2.0f, 4.0f}, {-2.0f, -56.0f});
        ShrinkToOneLine(*labelNode.GetComponent<ui::Text>(), 9.0f);
        BindAs(foot, binder);
        buttonNode.AddComponent<ui::Button>().onClick.AddListener(
            [f = engine::Handle<MainNavFootButton>(foot)] {
                if (f) {
                    f->OnButtonSelected();
                }
            });
        built.FooterButtons.push_back(&foot);
    }

    // The arrows' node is the root's last child, so they are drawn over the header bar they sit
    // on.
    engine::Node& crumbs = root.AddChild("Breadcrumbs");
    AddRect(crumbs).Stretch();
    auto& manager = crumbs.AddComponent<BreadcrumbManager>();
    BindAs(manager, binder);
    ui::Button* backButton = nullptr;
    ui::Button* forwardButton = nullptr;
    BreadcrumbWidget& back = BuildArrow(crumbs, "Back", "<", true, backButton);
    BreadcrumbWidget& forward = BuildArrow(crumbs, "Forward", ">", false, forwardButton);
    auto& crumbController = crumbs.AddComponent<BreadcrumbController>();
    crumbController.BackWidget = back;
    crumbController.ForwardWidget = forward;
    // Both pointers were set by the BuildArrow calls above, so those calls have to stay ahead of
    // these lines.
    crumbController.BackButton = *backButton;
    crumbController.ForwardButton = *forwardButton;
    crumbController.BreadcrumbManager = manager;
    BindAs(crumbController, binder);
    backButton->onClick.AddListener([c = engine::Handle<BreadcrumbController>(crumbController)] {
        if (c) {
            c->OnBackButtonSelected();
        }
    });
    forwardButton->onClick.AddListener([c = engine::Handle<BreadcrumbController>(crumbController)] {
        if (c) {
            c->OnForwardButtonSelected();
        }
    });
    built.Breadcrumbs = &manager;
    built.BreadcrumbButtons = &crumbController;
    // The callbacks get the finished result while the root is still inactive, so what they change
    // is in place before the components first enable. Empty functions are skipped, as calling one
    // would throw.
    for (const auto& after : options.AfterBuild) {
        if (after) {
            after(built);
        }
    }
    root.SetActive(true);
    return built;
}

void StartMainNavigation(engine::AssetRegistry& assets) {
    // A null section or screen asks for the default one. The events are raised just once here, so
    // the navigation has to be built and switched on already for its components to hear them.
    assets.GetOrCreate<GameEventOfNavScreenSection>("SE_NavigateToSection").Raise(nullptr);
    assets.GetOrCreate<GameEventOfSubMatrixScreen>("SE_RequestSetSubScreen").Raise(nullptr);
}

}  // namespace vr
