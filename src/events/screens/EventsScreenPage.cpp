/*
 * Builds the events page in code: header, the panels for each event state, the fight area and the
 * waiting overlay. AddEventsScreenMakers registers the page makers; InstallEventsScreen creates
 * the nodes, hands their handles to EventsScreenScript and binds each script. Rows, cells and
 * modals are made later through closures stored on the panels, which share the hooks and templates
 * by shared pointer. Nodes stay hidden while they are assembled, and fields are set before
 * binding.
 */
#include "app/PageParts.h"
#include "app/modals/AlertModalView.h"
#include "app/modals/ModalTemplate.h"
#include "app/navigation/NavigationInstaller.h"
#include "events/screens/ActiveEventScript.h"
#include "events/screens/EventBaseGearItem.h"
#include "events/screens/EventBundlesScreen.h"
#include "events/screens/EventCollectibleViews.h"
#include "events/screens/EventDungeonInfoWidget.h"
#include "events/screens/EventInfoPanels.h"
#include "events/screens/EventKeyHelperScript.h"
#include "events/screens/EventLeaderboardModal.h"
#include "events/screens/EventModals.h"
#include "events/screens/EventScreens.h"
#include "events/screens/EventTimers.h"
#include "events/screens/EventsHeaderScript.h"
#include "events/screens/EventsScreenScript.h"
#include "events/screens/UpcomingEventScript.h"
#include "framework/SubscreenName.h"
#include "store/StoreInstaller.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace vr {

namespace pp = page_parts;

namespace {

constexpr ui::Color kHighlightColour{0.85f, 0.68f, 0.22f, 1.0f};
constexpr ui::Color kRowColour{0.22f, 0.23f, 0.30f, 1.0f};
constexpr ui::Color kOverlayColour{0.0f, 0.0f, 0.0f, 0.55f};

// Wraps a part just built in a handle, with the type deduced from the argument; the node keeps
// ownership.
template <class T>
engine::Handle<T> HandleOf(T& part) {
    return engine::Handle<T>(&part);
}

// A component's button handler, kept by weak handle.
template <class T, void (T::*Handler)()>
std::function<void()> Call(T& component) {
    // The method is a template argument, so the closure holds just the handle. A tap that arrives
    // after the component is gone gets null and does nothing.
    return [self = engine::Handle<T>(&component)] {
        if (T* live = self.Get()) {
            (live->*Handler)();
        }
    };
}

// Adds a named child placed as a horizontal band. Bands are positioned by hand and do not push
// each other, so a changed height means checking the tops of the bands below.
engine::Node& Area(engine::Node& parent, const std::string& name, float top, float height, float inset = 0.0f) {
    engine::Node& node = parent.AddChild(name);
    pp::PlaceBand(node, top, height, inset);
    return node;
}

ui::LocalizedText& TermLine(engine::Node& parent, const std::string& name, const std::string& term, float top,
                            float height, float size, float inset = 8.0f) {
    engine::Node& line = Area(parent, name, top, height, inset);
    auto& text = pp::AddTermText(line, "Text", term, size);
    // This relies on AddTermText putting the plain Text on the same node as the localized one; the
    // pointer is used unchecked.
    text.GetNode().GetComponent<ui::Text>()->wrap = true;
    return text;
}

ui::LocalizedText& TitleLine(engine::Node& panel, float top, float size) {
    auto& title = TermLine(panel, "Title", "EVT/EVT_EventTitle", top, 40.0f, size);
    // The name starts empty so that the line has a value for its placeholder until the panel's
    // script sets the event's name.
    title.SetParameter("name", "");
    return title;
}

ui::Image& AddPicture(engine::Node& parent, const std::string& name, float top, float size) {
    engine::Node& node = parent.AddChild(name);
    pp::PlaceFromTop(node, top, size, size);
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    // A picture is decoration, so it must not take taps meant for what lies under it.
    image.raycastTarget = false;
    return image;
}

// A scrolling page of rows, or a grid of square cells.
engine::Node& AddGrid(engine::Node& area, float cell) {
    // The mask cuts off cells that scroll out of the area.
    area.AddComponent<ui::RectMask>();
    auto& scroll = area.AddComponent<ui::ScrollRect>();
    scroll.inertia = false;
    engine::Node& content = area.AddChild("Content");
    auto& rect = content.AddComponent<ui::RectTransform>();
    // The content spans the area's width and hangs from its top edge. With the pivot at the top as
    // well, added rows extend it downwards and the first row stays in place.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    scroll.content = engine::Handle<ui::RectTransform>(&rect);
    // The grid reports the height its cells need and the fitter applies it, which gives the scroll
    // view its range. Without it the content would keep the zero height set above.
    content.AddComponent<ui::ContentSizeFitter>().verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;
    auto& grid = content.AddComponent<ui::GridLayoutGroup>();
    grid.cellSize = {cell, cell};
    grid.spacing = {8.0f, 8.0f};
    grid.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    // Five columns of 88 with gaps of 8 need 5 * 88 + 4 * 8 = 472 units of width, so a larger cell
    // or another column has to be checked against the page.
    grid.constraintCount = 5;
    return content;
}

// A grid cell: a tappable panel with the cell's icon over it, switched off until it is filled.
template <class T, void (T::*OnTap)()>
T& AddCell(engine::Node& grid, const std::string& name) {
    engine::Node& node = grid.AddChild(name);
    node.AddComponent<ui::RectTransform>();
    // Switched off before the component is added; the panel's Build methods switch the cell on
    // after giving it its item.
    node.SetActive(false);
    pp::AddPanel(node, kRowColour);
    auto& cell = node.AddComponent<T>();
    node.AddComponent<ui::Button>().onClick.AddListener(Call<T, OnTap>(cell));
    engine::Node& icon = node.AddChild("Icon");
    icon.AddComponent<ui::RectTransform>().Stretch();
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    // The icon covers the whole cell, so it must let taps through to the button on the cell
    // itself.
    image.raycastTarget = false;
    icon.SetActive(false);
    cell.Icon = HandleOf(image);
    return cell;
}

// The three tabs and their pages, the row and cell makers, for either panel.
void BuildTabs(EventTabsPanel& panel, engine::Node& parent, float top, float pageHeight,
               const std::shared_ptr<EventsScreenOptions>& options, const engine::AssetBinder& binder,
               const std::shared_ptr<ModalTemplate<EventCollectiblePopupScript>>& popup) {
    // The tab row is 44 high and the pages start 52 below its top, which leaves a gap of 8.
    engine::Node& row = Area(parent, "EventTabs", top, 44.0f, 8.0f);
    struct Tab {
        const char* name;
        const char* term;
        float x;
        std::function<void()> tap;
        // Points at the panel's own handle field, so the loop below can fill a different field for
        // each tab.
        engine::Handle<engine::Node>* highlight;
    };
    // The tabs sit 170 apart and are 160 wide, leaving 10 between neighbours.
    const float width = 160.0f;
    Tab tabs[] = {
        {"FilterButtonDungeons", "EVT/EVT_TabDungeons", -170.0f,
         Call<EventTabsPanel, &EventTabsPanel::FilterDungeonsButtonSelected>(panel), &panel.HighlightDungeons},
        {"FilterButtonGear", "EVT/EVT_TabGear", 0.0f,
         Call<EventTabsPanel, &EventTabsPanel::FilterGearButtonSelected>(panel), &panel.HighlightGear},
        {"FilterButtonCollection", "EVT/EVT_TabCollection", 170.0f,
         Call<EventTabsPanel, &EventTabsPanel::FilterCollectionButtonSelected>(panel), &panel.HightlightCollection},
    };
    for (Tab& tab : tabs) {
        engine::Node& button = row.AddChild(tab.name);
        pp::PlaceFromTop(button, 0.0f, width, 40.0f, tab.x);
        pp::MakeButton(button, tab.term, 17.0f, tab.tap, kRowColour);
        engine::Node& mark = button.AddChild("Highlight");
        // At 36 from the top and 4 high, the mark lies along the bottom edge of the 40 high
        // button.
        pp::PlaceBand(mark, 36.0f, 4.0f, 6.0f);
        mark.AddComponent<ui::Image>().color = kHighlightColour;
        *tab.highlight = HandleOf(mark);
    }
    // The three pages take the same rectangle. ShowOpenTab keeps one of them visible, so they
    // never need to share the space.
    engine::Node& dungeons = Area(parent, "DungeonsListRect", top + 52.0f, pageHeight, 8.0f);
    panel.DungeonsListRect = HandleOf(dungeons);
    panel.DungeonListVert = HandleOf(pp::AddScrollColumn(dungeons, 6.0f));
    engine::Node& gear = Area(parent, "GearListRect", top + 52.0f, pageHeight, 8.0f);
    panel.GearListRect = HandleOf(gear);
    panel.GearGrid = HandleOf(AddGrid(gear, 88.0f));
    engine::Node& collection = Area(parent, "CollectionRect", top + 52.0f, pageHeight, 8.0f);
    panel.CollectionRect = HandleOf(collection);
    panel.CollectiblesGrid = HandleOf(AddGrid(collection, 88.0f));

    // Rows are made long after this function has returned, so the closure keeps its own copy of
    // the binder and a share of the options instead of references.
    panel.DungeonInfoPrefab = [binder, options](engine::Node& list) -> EventDungeonInfoWidget& {
        engine::Node& node = pp::AddColumnRow(list, "DungeonRow", 84.0f);
        // Kept off while it is put together; BuildDungeonRows sets the dungeon, updates the row
        // and then switches it on.
        node.SetActive(false);
        pp::AddPanel(node, kRowColour);
        auto& row = node.AddComponent<EventDungeonInfoWidget>();
        auto& button = node.AddComponent<ui::Button>();
        button.onClick.AddListener(Call<EventDungeonInfoWidget, &EventDungeonInfoWidget::OnButtonSelected>(row));
        row.SelectButton = HandleOf(button);
        engine::Node& highlight = node.AddChild("ActiveHighlight");
        // The strip is as high as the row, 84, and must change with it.
        pp::PlaceTopLeft(highlight, 0.0f, 0.0f, 6.0f, 84.0f);
        highlight.AddComponent<ui::Image>().color = kHighlightColour;
        highlight.SetActive(false);
        row.ActiveHighlightImage = HandleOf(highlight);
        engine::Node& icon = node.AddChild("DungeonIcon");
        pp::PlaceTopLeft(icon, 12.0f, 10.0f, 64.0f, 64.0f);
        auto& image = icon.AddComponent<ui::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        row.DungeonIcon = HandleOf(image);
        engine::Node& lock = node.AddChild("LockedIcon");
        // The lock spans 48 to 80 across and 46 to 78 down, so it lies over the lower right corner
        // of the icon, which ends at 76 and 74.
        pp::PlaceTopLeft(lock, 48.0f, 46.0f, 32.0f, 32.0f);
        auto& lockImage = lock.AddComponent<ui::Image>();
        lockImage.SetSprite("Locked Icon");
        // Neither picture takes taps, so a touch on the icon or the lock still selects the row.
        lockImage.raycastTarget = false;
        row.LockedIcon = HandleOf(lock);
        engine::Node& info = node.AddChild("DungeonInfoText");
        pp::PlaceTopLeft(info, 88.0f, 4.0f, 400.0f, 76.0f);
        auto& text = pp::AddTermText(info, "Text", "EVT/EVT_DungeonRowInfo", 16.0f, ui::TextAlign::MiddleLeft);
        text.GetNode().GetComponent<ui::Text>()->wrap = true;
        row.InfoTextParams = HandleOf(text);
        // The hook is copied as it is and may be empty, in which case the row has nothing to open
        // for pending rewards.
        row.OpenPendingRewards = options->OpenPendingRewards;
        pp::BindAs(row, binder);
        return row;
    };
    // The binder and the options are captured by value here too, since BuildGearCells calls this
    // each time the gear tab is filled.
    panel.GearItemPrefab = [binder, options](engine::Node& grid) -> EventBaseGearItem& {
        EventBaseGearItem& cell = AddCell<EventBaseGearItem, &EventBaseGearItem::OnDetailsButtonSelected>(grid, "GearCell");
        cell.OpenDetails = options->OpenGearDetails;
        pp::BindAs(cell, binder);
        return cell;
    };
    panel.CollectiblePrefab = [binder, popup](engine::Node& grid) -> EventCollectibleWidget& {
        EventCollectibleWidget& cell =
            AddCell<EventCollectibleWidget, &EventCollectibleWidget::OnDetailsButtonSelected>(grid, "CollectibleCell");
        // All cells use the one popup template, and each closure's share keeps it alive as long as
        // a cell can still ask for a popup.
        cell.BaseItemModalPrefab = [popup] { return popup->Instantiate(); };
        pp::BindAs(cell, binder);
        return cell;
    };
}

EventsHeaderScript& BuildHeader(engine::Node& page, const engine::AssetBinder& binder,
                                const std::shared_ptr<EventsScreenOptions>& options,
                                const std::shared_ptr<ModalTemplate<EventInfoModal>>& info) {
    // The header takes 8 to 132 from the page's top; the areas below begin at 140.
    engine::Node& node = Area(page, "EventsHeader", 8.0f, 124.0f, 8.0f);
    pp::AddPanel(node);
    auto& header = node.AddComponent<EventsHeaderScript>();
    auto& title = TermLine(node, "HeaderText", "EVT/EVT_HdrEvents", 4.0f, 32.0f, 22.0f, 56.0f);
    header.HeaderLocalize = HandleOf(title);
    auto& sub = TermLine(node, "SubHeaderText", "", 36.0f, 42.0f, 15.0f, 12.0f);
    header.SubHeaderLocalize = HandleOf(sub);
    // The sub-title's term changes with the panel, so each parameter the terms may use gets a
    // starting value: the first-letter test gives "name" an empty text and the counters "0".
    for (const char* name : {"x", "y", "name"}) {
        sub.SetParameter(name, name[0] == 'n' ? "" : "0");
    }
    title.SetParameter("name", "");
    engine::Node& infoButton = node.AddChild("InfoButton");
    pp::PlaceTopLeft(infoButton, 470.0f, 4.0f, 40.0f, 32.0f);
    pp::MakeButton(infoButton, "EVT/EVT_InfoButton", 18.0f,
                   Call<EventsHeaderScript, &EventsHeaderScript::OnInfoButtonSelected>(header), kRowColour);

    engine::Node& keys = node.AddChild("EventKeys");
    pp::PlaceTopLeft(keys, 8.0f, 84.0f, 130.0f, 34.0f);
    // The key script sits on the header's node, not on the key labels, so hiding its countdown
    // label does not switch the script off.
    auto& helper = node.AddComponent<EventKeyHelperScript>();
    helper.EventKeyParams = HandleOf(pp::AddTermText(keys, "Text", "EVT/EVT_KeysBalance", 17.0f));
    helper.EventKeyParams->SetParameter("x", "0");
    engine::Node& countdown = node.AddChild("KeyCountdown");
    pp::PlaceTopLeft(countdown, 140.0f, 84.0f, 190.0f, 34.0f);
    helper.TimeLeftParams = HandleOf(pp::AddTermText(countdown, "Text", "EVT/EVT_NextKeyIn", 15.0f));
    // Starting values for both parameters, so the line is complete before the script writes a real
    // time.
    helper.TimeLeftParams->SetParameter("x", "…");
    helper.TimeLeftParams->SetParameter("y", "1");
    // This hides the label's own node, not the KeyCountdown node around it; showing the line again
    // means switching on that same label node.
    helper.TimeLeftParams->GetNode().SetActive(false);

    engine::Node& chests = node.AddChild("ChestsButton");
    pp::PlaceTopLeft(chests, 334.0f, 84.0f, 80.0f, 34.0f);
    // The button gets an empty term because the icon and the count added below form its face.
    pp::MakeButton(chests, "", 17.0f, Call<EventsHeaderScript, &EventsHeaderScript::OnEventChestsButtonSelected>(header),
                   kRowColour);
    engine::Node& chestIcon = chests.AddChild("Icon");
    pp::PlaceTopLeft(chestIcon, 4.0f, 3.0f, 28.0f, 28.0f);
    auto& chestImage = chestIcon.AddComponent<ui::Image>();
    chestImage.SetSprite("Event Chest 40x40");
    chestImage.raycastTarget = false;
    engine::Node& chestCount = chests.AddChild("ChestsAmount");
    // The count starts at 34, just right of the icon that ends at 32, and has 44 units of the 80
    // wide button, hence the short number format.
    pp::PlaceTopLeft(chestCount, 34.0f, 0.0f, 44.0f, 34.0f);
    header.ChestsAmount = HandleOf(pp::AddText(chestCount, "Text", 17.0f));
    engine::Node& bundles = node.AddChild("BundlesButton");
    pp::PlaceTopLeft(bundles, 420.0f, 84.0f, 88.0f, 34.0f);
    pp::MakeButton(bundles, "EVT/EVT_BundlesButton", 15.0f,
                   Call<EventsHeaderScript, &EventsHeaderScript::OnBundlesButtonSelected>(header), kRowColour);

    // The modal is filled before it is returned, so what the header puts on the stack is ready to
    // show. A failed Instantiate passes on as null, which the header checks.
    header.EventInfoPrefab = [info]() -> IModalView* {
        EventInfoModal* modal = info->Instantiate();
        if (modal) {
            modal->UpdateVisual();
        }
        return modal;
    };
    header.OpenEventChests = options->OpenEventChests;
    // Both scripts are bound only now, after their label handles and hooks have been set.
    pp::BindAs(header, binder);
    pp::BindAs(helper, binder);
    return header;
}

// Adds a label with the amount at its right end and writes the amount's handle through the last
// parameter. The caller passes its timer's field, which connects the timer to the line.
void AddTimeLine(engine::Node& parent, const std::string& name, const std::string& term, float top,
                 engine::Handle<ui::Text>& amount) {
    engine::Node& line = Area(parent, name, top, 28.0f, 8.0f);
    pp::AddTermText(line, "Label", term, 16.0f, ui::TextAlign::MiddleLeft);
    amount = HandleOf(pp::AddText(line, "Amount", 16.0f, ui::TextAlign::MiddleRight));
}

// The modal templates shared by the page's parts. The struct itself is a local of
// InstallEventsScreen; closures copy the pointer they need, and that copy keeps the template alive
// afterwards. It is filled by position, so the field order matters.
struct EventModalTemplates {
    std::shared_ptr<ModalTemplate<EventInfoModal>> Info;
    std::shared_ptr<ModalTemplate<EventLeaderboardModal>> Leaderboard;
    std::shared_ptr<ModalTemplate<EventClaimRewardsModal>> Claim;
    std::shared_ptr<ModalTemplate<EventCollectiblePopupScript>> Popup;
};

std::function<IModalView*()> LeaderboardOpener(const EventModalTemplates& templates) {
    // Captures the one template it uses instead of a reference to the struct, which is gone by the
    // time a button is tapped.
    return [made = templates.Leaderboard]() -> IModalView* {
        EventLeaderboardModal* modal = made->Instantiate();
        if (modal) {
            modal->UpdateVisual();
        }
        return modal;
    };
}

// The two panels with the tabs (taking part; coming or ended) share one shape: a band hidden while it is
// built, holding the panel's script, an optional title, its timer's line, the tabs, the runs line and the
// leaderboard button.
struct TabbedPanelShape {
    // Both shapes are written as positional lists, and several neighbouring fields are floats, so
    // a changed field order would still compile and misplace the parts.
    const char* name;
    const char* titleTerm;  // nullptr: no title
    const char* timeName;
    const char* timeTerm;
    float tabsTop;
    float pageHeight;
    float boardsWidth;
    float boardsX;
    ui::Color boardsColour;
};

// What BuildTabbedPanel hands back so that the caller can add its own parts. It refers to nodes
// and components that the scene owns and is meant to live only until Finish.
template <class Panel, class Timer>
struct TabbedPanel {
    Panel& panel;
    Timer& timer;
    engine::Node& rect;
    engine::Node& boards;
    ui::LocalizedText* title;

    // Binds the scripts once the caller has added its own parts, and shows the band again.
    Panel& Finish(const engine::AssetBinder& binder) {
        // Both scripts are bound while the band is still off, and it is switched on afterwards, so
        // they do not start with unbound fields.
        pp::BindAs(panel, binder);
        pp::BindAs(timer, binder);
        rect.SetActive(true);
        return panel;
    }
};

// Builds the parts both panels have in common. The Panel type must derive from EventTabsPanel and
// offer OnLeaderboardButtonSelected and EventLeaderboardPrefab; the Timer type needs a
// TimeLeftAmount handle. The band is still hidden on return, so the caller has to end with Finish.
template <class Panel, class Timer>
TabbedPanel<Panel, Timer> BuildTabbedPanel(engine::Node& parent, const TabbedPanelShape& shape,
                                           EventsHeaderScript& header, const engine::AssetBinder& binder,
                                           const std::shared_ptr<EventsScreenOptions>& options,
                                           const EventModalTemplates& templates) {
    engine::Node& rect = Area(parent, shape.name, 0.0f, 560.0f);
    rect.SetActive(false);
    auto& panel = rect.AddComponent<Panel>();
    panel.HeaderPrefab = HandleOf(header);
    ui::LocalizedText* title = nullptr;
    if (shape.titleTerm) {
        title = &TermLine(rect, "Title", shape.titleTerm, 0.0f, 48.0f, 19.0f);
    }
    auto& timer = rect.AddComponent<Timer>();
    // A title takes the first 48 units and moves the time line down: 48 to 76 with tabs from 78,
    // or 0 to 28 with tabs from 30.
    AddTimeLine(rect, shape.timeName, shape.timeTerm, title ? 48.0f : 0.0f, timer.TimeLeftAmount);
    BuildTabs(panel, rect, shape.tabsTop, shape.pageHeight, options, binder, templates.Popup);
    // Both shapes end their pages just above this line: 30 + 52 + 380 and 78 + 52 + 332 both give
    // 462, and the line starts at 468.
    auto& runs = TermLine(rect, "TotalRuns", "EVT/EVT_TotalRuns", 468.0f, 26.0f, 16.0f);
    // Shows zero runs until the panel's script writes the real number.
    runs.SetParameter("x", "0");
    panel.TotalRunsParams = HandleOf(runs);
    engine::Node& boards = rect.AddChild("LeaderboardButton");
    // The button spans 500 to 552 and so stays within the band's height of 560.
    pp::PlaceFromTop(boards, 500.0f, shape.boardsWidth, 52.0f, shape.boardsX);
    pp::MakeButton(boards, "EVT/EVT_Leaderboards", 18.0f, Call<Panel, &Panel::OnLeaderboardButtonSelected>(panel),
                   shape.boardsColour);
    panel.EventLeaderboardPrefab = LeaderboardOpener(templates);
    return {panel, timer, rect, boards, title};
}

ActiveEventScript& BuildActivePanel(engine::Node& parent, EventsHeaderScript& header,
                                    const engine::AssetBinder& binder,
                                    const std::shared_ptr<EventsScreenOptions>& options,
                                    const EventModalTemplates& templates) {
    // Here the leaderboard button shares its line with the start button: both are 240 wide and
    // placed at 126 and -126, which leaves 12 between them.
    auto built = BuildTabbedPanel<ActiveEventScript, TimeLeftHelperScript>(
        parent, {"ParticipatingEventRect", nullptr, "TimeLeft", "EVT/EVT_EndsIn", 30.0f, 380.0f, 240.0f, 126.0f, kRowColour},
        header, binder, options, templates);
    ActiveEventScript& panel = built.panel;
    engine::Node& start = built.rect.AddChild("StartDungeonButton");
    pp::PlaceFromTop(start, 500.0f, 240.0f, 52.0f, -126.0f);
    panel.StartDungeonButton = HandleOf(pp::MakeButton(
        start, "EVT/EVT_StartRun", 18.0f, Call<ActiveEventScript, &ActiveEventScript::StartDungeonButtonSelected>(panel)));
    // The alert and combat hooks are copied from the options and may be empty.
    panel.AlertModalViewPrefab = options->Alert;
    panel.BeginCombat = options->BeginCombat;
    // Finish comes last, because the start button and the hooks must be in place when the panel is
    // bound and shown.
    return built.Finish(binder);
}

UpcomingEventScript& BuildUpcomingPanel(engine::Node& parent, EventsHeaderScript& header,
                                        const engine::AssetBinder& binder,
                                        const std::shared_ptr<EventsScreenOptions>& options,
                                        const EventModalTemplates& templates) {
    auto built = BuildTabbedPanel<UpcomingEventScript, NextEventTimer>(
        parent,
        {"UpcomingEndedRect", "EVT/EVT_NewUpcomingEvent", "NextEvent", "EVT/EVT_NextEventIn", 78.0f, 332.0f, 300.0f,
         0.0f, pp::kButtonColour},
        header, binder, options, templates);
    UpcomingEventScript& panel = built.panel;
    // The title may be dereferenced because this shape gives a title term; for a shape without one
    // the pointer is null.
    panel.TitleLocalize = HandleOf(*built.title);
    // This depends on MakeButton naming its text child "Label"; the lookup is not checked. The
    // panel gets the handle so that it can change the button's wording.
    panel.LeaderboardButtonText = HandleOf(*built.boards.Find("Label")->GetComponent<ui::LocalizedText>());
    // Works like the leaderboard opener: the modal is updated before it is returned, and null is
    // passed on.
    panel.EventClaimRewardsPrefab = [made = templates.Claim]() -> IModalView* {
        EventClaimRewardsModal* modal = made->Instantiate();
        if (modal) {
            modal->UpdateVisual();
        }
        return modal;
    };
    return built.Finish(binder);
}

EventsScreenScript& InstallEventsScreen(engine::Node& page, const engine::AssetBinder& binder,
                                        const std::shared_ptr<EventsScreenOptions>& options) {
    // The page is hidden while it is built, so its scripts do not run half connected, and gets its
    // earlier state back at the end.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    engine::Scene& scene = page.GetScene();
    // Listed in the field order of EventModalTemplates. The claim modal also receives the hook
    // itself, not its result, so the claim can be looked up later.
    EventModalTemplates templates{
        std::make_shared<ModalTemplate<EventInfoModal>>(MakeEventInfoModalTemplate(scene, binder)),
        std::make_shared<ModalTemplate<EventLeaderboardModal>>(MakeEventLeaderboardModalTemplate(scene, binder)),
        std::make_shared<ModalTemplate<EventClaimRewardsModal>>(
            MakeEventClaimRewardsModalTemplate(scene, binder, options->Claim)),
        std::make_shared<ModalTemplate<EventCollectiblePopupScript>>(MakeEventCollectiblePopupTemplate(scene, binder)),
    };
    auto& screen = page.AddComponent<EventsScreenScript>();
    EventsHeaderScript& header = BuildHeader(page, binder, options, templates.Info);

    engine::Node& panels = Area(page, "NotInCombatRect", 140.0f, 560.0f, 8.0f);
    screen.NotInCombatRect = HandleOf(panels);
    // The notice ends at 60 and the coming-soon panel starts at 64, so the two can be shown
    // together. The other panels start at the top and are alternatives to them.
    engine::Node& none = Area(panels, "NoEventsRect", 0.0f, 60.0f);
    pp::AddPanel(none);
    TermLine(none, "Text", "EVT/EVT_NoEvents", 8.0f, 44.0f, 18.0f);
    screen.NoEventsRect = HandleOf(none);

    engine::Node& soon = Area(panels, "EventComingSoonRect", 64.0f, 300.0f);
    pp::AddPanel(soon);
    auto& comingSoon = soon.AddComponent<EventComingSoonScript>();
    comingSoon.Header = HandleOf(header);
    comingSoon.Thumbnail = HandleOf(AddPicture(soon, "Thumbnail", 16.0f, 140.0f));
    comingSoon.TitleParams = HandleOf(TitleLine(soon, 164.0f, 22.0f));
    // This timer and the one in the upcoming panel are separate components, each with its own held
    // event and started flag.
    auto& nextTimer = soon.AddComponent<NextEventTimer>();
    AddTimeLine(soon, "NextEvent", "EVT/EVT_NextEventIn", 210.0f, nextTimer.TimeLeftAmount);
    pp::BindAs(comingSoon, binder);
    pp::BindAs(nextTimer, binder);
    screen.EventComingSoonRect = HandleOf(soon);

    engine::Node& available = Area(panels, "AvailableRect", 0.0f, 420.0f);
    pp::AddPanel(available);
    auto& join = available.AddComponent<AvailableEventScript>();
    join.Header = HandleOf(header);
    join.Thumbnail = HandleOf(AddPicture(available, "Thumbnail", 20.0f, 160.0f));
    join.TitleParams = HandleOf(TitleLine(available, 190.0f, 24.0f));
    // Likewise separate from the timer of the active panel: each remembers by itself whether it
    // saw time left and for which event it posted the ending notice.
    auto& availableTime = available.AddComponent<TimeLeftHelperScript>();
    AddTimeLine(available, "TimeLeft", "EVT/EVT_EndsIn", 236.0f, availableTime.TimeLeftAmount);
    TermLine(available, "JoinText", "EVT/EVT_JoinDesc", 270.0f, 60.0f, 16.0f, 16.0f);
    engine::Node& enter = available.AddChild("EnterButton");
    pp::PlaceFromTop(enter, 344.0f, 280.0f, 56.0f);
    join.EnterButton = HandleOf(pp::MakeButton(
        enter, "EVT/EVT_EnterEvent", 20.0f, Call<AvailableEventScript, &AvailableEventScript::OnEnterButtonSelected>(join)));
    // The script and its timer are bound once the labels and the button handle are set.
    pp::BindAs(join, binder);
    pp::BindAs(availableTime, binder);
    screen.AvailableRect = HandleOf(available);

    // The builders return the panel script; the screen needs its node, which it switches on and
    // off as a whole.
    screen.ParticipatingEventRect =
        HandleOf(BuildActivePanel(panels, header, binder, options, templates).GetNode());
    screen.UpcomingEndedRect = HandleOf(BuildUpcomingPanel(panels, header, binder, options, templates).GetNode());

    // Takes the same rectangle as NotInCombatRect, so only one of the two should be visible at a
    // time.
    engine::Node& fight = Area(page, "CurrentCombatRect", 140.0f, 560.0f, 8.0f);
    if (options->AddToFight) {
        // The hook fills the area now, while the page is built. Without it a plain panel says that
        // a dungeon is in progress.
        options->AddToFight(fight);
    } else {
        pp::AddPanel(fight);
        TermLine(fight, "InProgressText", "EVT/EVT_EventDungeonInProgress", 16.0f, 60.0f, 18.0f);
    }
    screen.CurrentCombatRect = HandleOf(fight);
    screen.OnCombatShown = options->OnCombatShown;
    // The closure keeps the manager hook and calls it on each request, because the manager may
    // enter the scene after this page is built. Without a manager the task ends with no read.
    screen.GetPlayerEventStatus = [manager = options->Manager]() -> engine::Task<void> {
        // The manager's own load reads the status next and then pays the keys
        // due; a second read in between would hide the status from that payment.
        EventManager* live = manager ? manager() : nullptr;
        if (live && !live->LoadInFlight()) {
            co_await live->GetPlayerEventStatus();
        }
    };

    engine::Node& overlay = page.AddChild("ActivityOverlay");
    // Stretched over the page and added after the other areas, so it covers the header as well as
    // the panels.
    overlay.AddComponent<ui::RectTransform>().Stretch();
    overlay.AddComponent<ui::Image>().color = kOverlayColour;
    TermLine(overlay, "Text", "EVT/EVT_PleaseWait", 400.0f, 40.0f, 22.0f);
    overlay.SetActive(false);
    screen.ActivityOverlay = HandleOf(overlay);
    // Everything is switched off, including the two tabbed panels that Finish has just switched
    // on, so the screen script starts with no part visible and picks what to show.
    for (engine::Node* part : {&none, &soon, &available, screen.ParticipatingEventRect.Get(),
                               screen.UpcomingEndedRect.Get(), &fight}) {
        part->SetActive(false);
    }
    // Bound last, when all the handles and hooks of the screen are set.
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace

// Registers a maker for each of the two pages under its subscreen name; nothing is built here.
// Each maker builds into the page node it is given.
void AddEventsScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           EventsScreenOptions options) {
    // The options move into one shared object, so the closures made for rows, cells and buttons
    // refer to the same hooks and keep them alive after this call.
    const auto shared = std::make_shared<EventsScreenOptions>(std::move(options));
    navigation.Makers[SubscreenName::EventsScreen] = [binder, shared](engine::Node& page) -> SubMatrixScreen& {
        return InstallEventsScreen(page, binder, shared);
    };
    // The bundles page uses none of the event hooks; its detail opener is made from the scene of
    // the page, which is known only when the maker runs.
    navigation.Makers[SubscreenName::EventBundlesScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallEventBundlesScreen(page, binder, DetailOpener(page.GetScene(), binder));
    };
}

}  // namespace vr
