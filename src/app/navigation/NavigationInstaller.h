#pragma once

// Puts the two-level navigation into a canvas: the strip of five sections
// (character, gear, combat, upgrades, store) with one pager each, every named
// sub-screen under its section with its header terms, the footer buttons
// with their sub-menus, and the breadcrumb arrows. A sub-screen whose feature
// has no screen yet is an empty page with its header; a feature gives its
// own screen through `Makers`, and the page it builds replaces the empty one.
//
// The asset pairs the navigation relies on (one asset under several field
// names) are in AddNavigationAliases: the composition root adds them to its
// alias table before building. The combat section is the start section and
// its pager the combat-mode follower.

#include "app/navigation/SubscreenName.h"
#include "platform/engine/Asset.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vr::engine {
class Node;
}

namespace vr {

class BreadcrumbController;
class BreadcrumbManager;
class MainNavFootButton;
class NavScreenController;
class NavScreenSection;
class SubMatrixScreen;
class StandardHeaderScript;
class SubNavController;

struct NavigationSectionLayout {
    std::string ScreenId;
    std::string LabelTerm;
    std::vector<SubscreenName> Screens;
    bool Combat = false;
};

// A feature's screen: adds its SubMatrixScreen-derived component (and its
// content) to the page node, which already has its rectangle.
using SubScreenMaker = std::function<SubMatrixScreen&(engine::Node& page)>;

// A feature's section header: adds its StandardHeaderScript-derived
// component (and its content) to the header node, which already has its
// rectangle; the navigation adds no title lines to it.
using SectionHeaderMaker = std::function<StandardHeaderScript&(engine::Node& header)>;

// A feature's own section: adds its NavScreenSection-derived component to
// the section node, which already holds its pager.
using SectionMaker = std::function<NavScreenSection&(engine::Node& section)>;

struct MainNavigation;

struct NavigationBuildOptions {
    std::map<SubscreenName, SubScreenMaker> Makers;
    // By section ScreenId ("Character").
    std::map<std::string, SectionHeaderMaker> HeaderMakers;
    // By section ScreenId; a section without one is a plain NavScreenSection.
    std::map<std::string, SectionMaker> SectionMakers;
    // Puts a page's information button on it before the page's maker runs,
    // so the maker can give the button what only it has.
    std::function<void(engine::Node& page, SubscreenName name)> AddInfoButton;
    // Run once the whole navigation is built and bound, before it is switched on.
    std::vector<std::function<void(MainNavigation&)>> AfterBuild;
    float ScreenWidth = 540.0f;
    float ScreenHeight = 960.0f;
};

struct MainNavigation {
    engine::Node* Root = nullptr;
    NavScreenController* Controller = nullptr;
    std::vector<NavScreenSection*> Sections;
    std::vector<MainNavFootButton*> FooterButtons;
    std::vector<SubNavController*> SubMenus;
    std::map<SubscreenName, SubMatrixScreen*> Screens;
    BreadcrumbManager* Breadcrumbs = nullptr;
    BreadcrumbController* BreadcrumbButtons = nullptr;
};

// Which section holds which sub-screen, in footer order.
const std::vector<NavigationSectionLayout>& NavigationSections();

// The header and sub-header term keys of a sub-screen.
std::string HeaderTermOf(SubscreenName name);
std::string SubHeaderTermOf(SubscreenName name);

void AddNavigationAliases(engine::AssetAliases& aliases);

// Builds the navigation under `parent` (stretched over it) and binds every
// component's asset fields. Build it where the main screen goes, before the
// scene is loaded or at any time after.
MainNavigation BuildMainNavigation(engine::Node& parent, engine::AssetBinder& binder,
                                   const NavigationBuildOptions& options = {});

// The start-up requests: the strip goes to the start section (where it has
// stood since the navigation's first frame, so it slides nowhere) and every
// pager jumps to its default sub-screen (what the character tracker raises
// once the first screen may show).
void StartMainNavigation(engine::AssetRegistry& assets);

}  // namespace vr
