// The history and collection sections of the hunt page, and the page itself.

#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "common/AnalyticsManager.h"
#include "framework/SubscreenSubSection.h"
#include "hunts/HuntManager.h"
#include "hunts/records/InstancedCollectible.h"
#include "hunts/records/MotivationHelpers.h"
#include "hunts/screens/HuntButtonController.h"
#include "hunts/screens/HuntOverlay.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;

namespace {

// Adds a square icon whose sprite is loaded by address. preserveAspect keeps art that is not
// square undistorted inside the size by size box. The returned image belongs to the new node, so
// callers keep a handle or pointer to it only when they need to change it later.
ui::Image& AddIcon(engine::Node& parent, float left, float top, float size, const std::string& address) {
    engine::Node& icon = parent.AddChild("Icon");
    pp::PlaceTopLeft(icon, left, top, size, size);
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    image.LoadSprite(address);
    return image;
}

// The text does not sit directly on the parent: a node called name + "Rect" takes the position and
// size, and the text is added under it with the plain name. A "Title" line is therefore found
// below "TitleRect".
ui::Text& AddLine(engine::Node& parent, const std::string& name, float left, float top, float w, float h, float size,
                  ui::TextAlign align = ui::TextAlign::MiddleLeft) {
    engine::Node& rect = parent.AddChild(name + "Rect");
    pp::PlaceTopLeft(rect, left, top, w, h);
    return pp::AddText(rect, name, size, align);
}

}  // namespace

// A duration in the short general form: days only when not zero, then
// hours, minutes and seconds ("1:2:03:04", "0:05:00", "-0:00:10").
std::string ShortDuration(std::int64_t seconds) {
    const bool negative = seconds < 0;
    // The sign is split off first because C++ division and remainder keep the sign of the
    // dividend. Without this, -70 would give -1 minute and -10 seconds, with a minus in more than
    // one field.
    const std::int64_t s = negative ? -seconds : seconds;
    // Each unit is cut from the full count and then wrapped by the next larger one. For 93784
    // seconds: 93784 / 86400 = 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds left,
    // giving "1:2:03:04".
    const std::int64_t days = s / 86400;
    const std::int64_t hours = (s / 3600) % 24;
    const std::int64_t minutes = (s / 60) % 60;
    const std::int64_t secs = s % 60;
    const std::string sign = negative ? "-" : "";
    // Hours are not padded in either form, while minutes and seconds always take two digits. 300
    // seconds has no days, so it leaves through the second format as "0:05:00".
    if (days != 0) {
        return fmt::format("{0}{1}:{2}:{3:02}:{4:02}", sign, days, hours, minutes, secs);
    }
    return fmt::format("{0}{1}:{2:02}:{3:02}", sign, hours, minutes, secs);
}

// ---- history ----

void HuntHistoryWidget::Bind(engine::AssetBinder& b) {
    // Only the shared variables and the event come from the binder. TitleParams and HistoryVert
    // are scene parts that InstallHuntScreen assigns after this has run.
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
}

// The listener is added on the first enable only; later enables switch the same entry back on, so
// repeated showing does not stack up duplicate redraws. Enabling does not redraw by itself: the
// rows change when UpdateVisual is called or the event is raised.
void HuntHistoryWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { UpdateVisual(); });
    }
    listeners_.Enable();
}

void HuntHistoryWidget::OnDisable() {
    listeners_.Disable();
}

// Rebuilds the title and all rows from the party's present state instead of patching single rows,
// so it can be called again after any change. Without a party it returns early and leaves what is
// on show untouched.
void HuntHistoryWidget::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    const auto top = party->Top2Motivations();
    if (TitleParams) {
        // No prize yet: a line of its own rather than an empty title.
        TitleParams->SetTerm(top.empty() ? "HNT/HNT_HistoryTitleNone" : "HNT/HNT_HistoryTitle");
        // The prefix comes from the first of the top motivations and the suffix from the last.
        // With a single motivation, front and back are the same entry and it supplies both halves.
        // Both parameters are blanked when there is none, so no earlier values linger.
        TitleParams->SetParameter("PartyTitlePrefix",
                                  top.empty() ? std::string() : MotivationHelpers::LocalizedPartyPrefix(top.front().Motivation));
        TitleParams->SetParameter("PartyTitleSuffix",
                                  top.empty() ? std::string() : MotivationHelpers::LocalizedPartySuffix(top.back().Motivation));
    }
    ClearHuntRows(HistoryVert);
    if (!HistoryVert) {
        return;
    }
    // Milestones whose hunt has not commenced wait here in the party's own order. They fill the
    // rows left over once the completed and current hunts are placed.
    std::vector<std::shared_ptr<PartyMilestoneProgress>> pending;
    for (const auto& progress : party->milestoneProgress) {
        if (progress && !progress->HuntCommenced) {
            pending.push_back(progress);
        }
    }
    const auto current = party->GetCurrentHunt();
    bool currentPlaced = false;
    // The row count comes from the configuration, not from the party's records. Without a
    // configuration it is 0 and the list stays empty.
    const std::int32_t max =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->HuntConfig.MaxHunts : 0;
    // Rows fill in a fixed order: completed hunts, the current hunt, pending milestones, then
    // unavailable places. With MaxHunts 5, two completed hunts, a current one and one pending
    // milestone, rows 0 and 1 are completed, row 2 is current, row 3 is the milestone and row 4 is
    // unavailable.
    for (std::int32_t i = 0; i < max; ++i) {
        // The index is tested against the completed list before it is read, since the configured
        // maximum can exceed the number of completed hunts. Past the end, the null result lets the
        // row fall through to the next kind of entry.
        std::shared_ptr<InstancedHunt> hunt =
            i < static_cast<std::int32_t>(party->huntsCompleted.size()) ? party->huntsCompleted[static_cast<std::size_t>(i)] : nullptr;
        std::shared_ptr<PartyMilestoneProgress> milestone;
        // currentPlaced makes the current hunt take one row only; without it, every later row
        // would repeat that hunt and the milestones would never be reached.
        if (!hunt && !currentPlaced && current) {
            hunt = current;
            currentPlaced = true;
        } else if (!hunt && !pending.empty()) {
            milestone = pending.front();
            // Taking from the front uses each milestone once and keeps their order.
            pending.erase(pending.begin());
        }
        engine::Node& row = pp::AddColumnRow(*HistoryVert, fmt::format("HistoryRow{0}", i), 68.0f);
        pp::AddPanel(row);
        std::string title;
        std::string status;
        // This icon stays for milestones, unavailable places and hunts without an Item; only a
        // hunt with its Item replaces it.
        std::string icon = "Locked Icon";
        if (hunt) {
            // A hunt whose Item is missing still gets a readable row: its KeyId stands in for the
            // title. Milestones below fall back in the same way, with an empty status.
            title = hunt->Item ? HuntTermText(hunt->Item->DisplayNameKey) : hunt->KeyId;
            icon = hunt->Item ? hunt->Item->IconName : icon;
            // The running hunt is recognised by KeyId, not by pointer, and gets the active text.
            // The other hunts show how long they took.
            if (current && current->KeyId == hunt->KeyId) {
                status = HuntTermText("HuntActive");
            } else {
                status = HuntTermText("HuntCompletedTime");
                // The time shown is the span between start and completion, not a calendar date. A
                // start of 1000 and a completion of 4600 give 3600 seconds, shown as "1:00:00".
                const std::string time = ShortDuration(hunt->CompletedDateSeconds - hunt->StartedDateSeconds);
                // The row uses a plain text component, so the placeholder is filled by hand. The 8
                // passed to replace is the length of "{[Time]}" and must change along with the
                // token. Only the first occurrence is replaced, and a translation without the
                // token is shown as it stands.
                const auto at = status.find("{[Time]}");
                if (at != std::string::npos) {
                    status.replace(at, 8, time);
                }
            }
        } else if (milestone) {
            title = milestone->Milestone ? HuntTermText(milestone->Milestone->DisplayNameKey) : milestone->KeyId;
            status = milestone->Milestone ? HuntTermText(milestone->Milestone->DescriptionKey) : std::string();
            // A milestone can be completed while its hunt has not commenced; it then keeps its
            // description and gains the suffix.
            if (milestone->Completed) {
                status += " (" + HuntTermText("Complete") + ")";
            }
        } else {
            // Neither a hunt nor a milestone is left for this place, so the title stays empty and
            // the locked icon remains.
            status = HuntTermText("HuntNotAvailable");
        }
        AddIcon(row, 8.0f, 6.0f, 56.0f, icon);
        AddLine(row, "Title", 74.0f, 4.0f, 400.0f, 30.0f, 18.0f).SetText(title);
        AddLine(row, "Status", 74.0f, 34.0f, 400.0f, 28.0f, 14.0f).SetText(status);
    }
}

// ---- the page ----

namespace {

// Creates one section panel filling the page below the tabs: the top inset of 56 clears a tab band
// that ends at 6 + 44 = 50. The caller fills in the scene handles afterwards through the returned
// component.
template <class T>
T& Panel(engine::Node& page, const std::string& name, const engine::AssetBinder& binder) {
    engine::Node& node = page.AddChild(name);
    node.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {0.0f, -56.0f});
    // Switched off before the component is added, so the panel is not on show while its fields are
    // still unset. Each panel starts hidden and has to be activated later.
    node.SetActive(false);
    auto& component = node.AddComponent<T>();
    BindAs(component, binder);
    return component;
}

// Builds one choice row for the options panel, which reaches it through HuntInfoPrefab. No hunt is
// assigned here; that is left to the caller, as is the refresh that puts the hunt's own data in
// the row.
HuntInfoWidget& MakeHuntInfo(engine::Node& parent, const engine::AssetBinder& binder) {
    // Only active children are counted, so switched-off rows do not advance the number. With two
    // active rows the new one becomes "HuntInfo2".
    const auto index = std::count_if(parent.Children().begin(), parent.Children().end(),
                                     [](const auto& child) { return child->activeSelf(); });
    engine::Node& row = pp::AddColumnRow(parent, fmt::format("HuntInfo{0}", index), 132.0f);
    pp::AddPanel(row);
    auto& info = row.AddComponent<HuntInfoWidget>();
    BindAs(info, binder);
    engine::Node& icon = row.AddChild("Icon");
    pp::PlaceTopLeft(icon, 10.0f, 12.0f, 72.0f, 72.0f);
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    info.HuntIcon = engine::Handle<ui::Image>(&image);
    engine::Node& title = row.AddChild("TitleRect");
    pp::PlaceTopLeft(title, 92.0f, 6.0f, 300.0f, 30.0f);
    info.TitleLocalize = pp::AddTermText(title, "Title", "", 20.0f, ui::TextAlign::MiddleLeft);
    engine::Node& desc = row.AddChild("DescRect");
    pp::PlaceTopLeft(desc, 92.0f, 38.0f, 300.0f, 86.0f);
    auto& text = pp::AddTermText(desc, "Desc", "HNT/HNT_HuntInfoDesc", 15.0f, ui::TextAlign::UpperLeft);
    text.GetNode().GetComponent<ui::Text>()->wrap = true;
    info.DescParams = text;
    engine::Node& begin = row.AddChild("BeginButton");
    pp::PlaceTopLeft(begin, 398.0f, 40.0f, 102.0f, 48.0f);
    // The click handler holds a handle and tests it, not a reference to info, so a click arriving
    // after the widget is gone does nothing.
    pp::MakeButton(begin, "HNT/HNT_Begin", 17.0f, [self = engine::Handle<HuntInfoWidget>(&info)] {
        if (self) {
            self->OnHuntButtonSelected();
        }
    });
    return info;
}

// Turns an existing grid cell into a collectible button. The collectible itself is not set here;
// the icon starts as the unknown one until the widget is given something to show.
CollectibleButtonWidget& MakeCollectibleButton(engine::Node& cell, const engine::AssetBinder& binder,
                                               const ModalTemplate<CollectiblePopupScript>& popup) {
    const bool wasActive = cell.activeSelf();
    // The cell is off while its component is bound and its parts are attached, so the widget does
    // not go live half built. The earlier state is restored at the end, which keeps a hidden cell
    // hidden.
    cell.SetActive(false);
    ui::Image& panel = pp::AddPanel(cell);
    auto& widget = cell.AddComponent<CollectibleButtonWidget>();
    BindAs(widget, binder);
    widget.CollectiblePopupPrefab = popup;
    auto& button = cell.AddComponent<ui::Button>();
    // A collectible never found cannot be opened, and looks it.
    button.targetGraphic = panel;
    button.colorTint = true;
    button.onClick.AddListener([w = engine::Handle<CollectibleButtonWidget>(&widget)] {
        if (w) {
            w->OnItemButtonSelected();
        }
    });
    widget.ItemButton = &button;
    widget.ItemImage = &AddIcon(cell, 22.0f, 4.0f, 48.0f, "Unknown Collectible");
    widget.CountText = &AddLine(cell, "Count", 2.0f, 54.0f, 88.0f, 26.0f, 14.0f, ui::TextAlign::MiddleCenter);
    cell.SetActive(wasActive);
    return widget;
}

// Assembles the whole page: the tabs, then the panels, each stored in the overlay's matching
// field. The page stays inactive throughout, and its former state returns only after the overlay
// is bound.
HuntOverlay& InstallHuntScreen(engine::Node& page, const engine::AssetBinder& binder) {
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& overlay = page.AddComponent<HuntOverlay>();
    overlay.AvailableSections = {SubscreenSubSection::CurrentHunt, SubscreenSubSection::HuntHistory,
                                 SubscreenSubSection::Collection};
    const engine::Handle<HuntOverlay> self(&overlay);
    // One popup template is made per page and copied into the hunt slots and, through
    // CollectiblePrefab, into the collection buttons.
    const ModalTemplate<CollectiblePopupScript> popup = MakeCollectiblePopupTemplate(page.GetScene(), binder);

    engine::Node& tabs = page.AddChild("Tabs");
    pp::PlaceBand(tabs, 6.0f, 44.0f, 8.0f);
    // This helper borrows tabs by reference, which is fine because it runs only during
    // installation. The click handler it creates lives on, so that one captures just the overlay
    // handle and the method to call.
    const auto tab = [&tabs, self](const char* name, const char* term, float left, void (HuntOverlay::*select)()) {
        engine::Node& button = tabs.AddChild(name);
        // The three tabs stop short of the page's information button in the top right corner.
        pp::PlaceTopLeft(button, left, 0.0f, 154.0f, 44.0f);
        pp::MakeButton(button, term, 17.0f, [self, select] {
            if (HuntOverlay* live = self.Get()) {
                (live->*select)();
            }
        });
    };
    tab("HuntTab", "HNT/HNT_TabHunt", 0.0f, &HuntOverlay::OnHuntButtonSelected);
    tab("HistoryTab", "HNT/HNT_TabHistory", 160.0f, &HuntOverlay::OnHistoryButtonSelected);
    tab("CollectionTab", "HNT/HNT_TabCollection", 320.0f, &HuntOverlay::OnCollectionButtonSelected);

    // The current hunt, complete.
    auto& complete = Panel<HuntCompleteWidget>(page, "HuntCompletePanel", binder);
    {
        engine::Node& p = complete.GetNode();
        engine::Node& title = p.AddChild("TitleRect");
        pp::PlaceBand(title, 8.0f, 40.0f);
        complete.TitleParams = pp::AddTermText(title, "Title", "HNT/HNT_CompleteTitle", 22.0f);
        engine::Node& summary = p.AddChild("SummaryRect");
        pp::PlaceBand(summary, 52.0f, 30.0f);
        complete.SummaryParams = pp::AddTermText(summary, "Summary", "HNT/HNT_CompleteSummary", 16.0f);
        engine::Node& rewards = p.AddChild("Rewards");
        pp::PlaceBand(rewards, 96.0f, 230.0f, 8.0f);
        complete.RewardsContainer = engine::Handle<engine::Node>(&rewards);
        engine::Node& collect = p.AddChild("CollectButton");
        pp::PlaceFromTop(collect, 340.0f, 200.0f, 52.0f);
        pp::MakeButton(collect, "HNT/HNT_Collect", 18.0f, [c = engine::Handle<HuntCompleteWidget>(&complete)] {
            if (c) {
                c->CollectButtonSelected();
            }
        });
    }
    overlay.HuntCompletePrefab = engine::Handle<HuntCompleteWidget>(&complete);

    // The current hunt in progress.
    auto& active = Panel<ActiveHuntWidget>(page, "ActiveHuntPanel", binder);
    {
        engine::Node& p = active.GetNode();
        active.TitleText = engine::Handle<ui::Text>(&AddLine(p, "Title", 12.0f, 8.0f, 480.0f, 36.0f, 22.0f,
                                                             ui::TextAlign::MiddleCenter));
        auto& desc = AddLine(p, "Desc", 12.0f, 46.0f, 480.0f, 48.0f, 15.0f, ui::TextAlign::UpperCenter);
        desc.wrap = true;
        active.DescText = engine::Handle<ui::Text>(&desc);
        for (int i = 0; i < 4; ++i) {
            engine::Node& slot = p.AddChild(fmt::format("Slot{0}", i));
            // Lays the four slots out two by two: i % 2 picks the column and i / 2 the row. Slot 3
            // lands at left 12 + 244 = 256 and top 104 + 150 = 254, leaving gaps of 8 across and
            // 10 down.
            pp::PlaceTopLeft(slot, 12.0f + static_cast<float>(i % 2) * 244.0f, 104.0f + static_cast<float>(i / 2) * 150.0f,
                             236.0f, 140.0f);
            pp::AddPanel(slot);
            auto& widget = slot.AddComponent<HuntCollectibleWidget>();
            BindAs(widget, binder);
            widget.CollectiblePopupPrefab = popup;
            slot.AddComponent<ui::Button>().onClick.AddListener([w = engine::Handle<HuntCollectibleWidget>(&widget)] {
                if (w) {
                    w->OnItemButtonSelected();
                }
            });
            engine::Node& icon = slot.AddChild("Icon");
            pp::PlaceFromTop(icon, 8.0f, 64.0f, 64.0f);
            auto& image = icon.AddComponent<ui::Image>();
            image.preserveAspect = true;
            widget.Icon = engine::Handle<ui::Image>(&image);
            widget.NameText =
                engine::Handle<ui::Text>(&AddLine(slot, "Name", 4.0f, 74.0f, 228.0f, 28.0f, 15.0f, ui::TextAlign::MiddleCenter));
            widget.ProgressText = engine::Handle<ui::Text>(
                &AddLine(slot, "Progress", 4.0f, 104.0f, 228.0f, 30.0f, 20.0f, ui::TextAlign::MiddleCenter));
            // Widgets are stored in slot order, left to right and then down, so an index in this
            // list matches the slot's number.
            active.CollectibleWidgets.push_back(engine::Handle<HuntCollectibleWidget>(&widget));
        }
    }
    overlay.ActiveHuntPrefab = engine::Handle<ActiveHuntWidget>(&active);

    auto& none = Panel<NoHuntsAvailableWidget>(page, "NoHuntsPanel", binder);
    {
        engine::Node& text = none.GetNode().AddChild("TextRect");
        pp::PlaceBand(text, 40.0f, 90.0f, 24.0f);
        auto& term = pp::AddTermText(text, "Text", "NoHuntHeader", 18.0f);
        term.GetNode().GetComponent<ui::Text>()->wrap = true;
        none.NoHuntLocalize = term;
    }
    overlay.NoHuntsAvailablePrefab = engine::Handle<NoHuntsAvailableWidget>(&none);

    auto& options = Panel<HuntOptionsWidget>(page, "HuntOptionsPanel", binder);
    {
        engine::Node& p = options.GetNode();
        engine::Node& desc = p.AddChild("DescriptionRect");
        pp::PlaceBand(desc, 4.0f, 32.0f);
        options.DescriptionParams = pp::AddTermText(desc, "Description", "HNT/HNT_ChooseDesc", 17.0f);
        engine::Node& list = p.AddChild("ChoicesList");
        list.AddComponent<ui::RectTransform>().Stretch({8.0f, 8.0f}, {-8.0f, -40.0f});
        options.ChoicesVert = engine::Handle<engine::Node>(&pp::AddScrollColumn(list, 8.0f));
        // The binder is captured by value because rows are made long after this function has
        // returned, when the reference passed in may no longer be valid.
        options.HuntInfoPrefab = [binder](engine::Node& parent) -> HuntInfoWidget& { return MakeHuntInfo(parent, binder); };
    }
    overlay.HuntOptionsPrefab = engine::Handle<HuntOptionsWidget>(&options);

    auto& collection = Panel<CollectionWidget>(page, "CollectionPanel", binder);
    {
        engine::Node& p = collection.GetNode();
        engine::Node& title = p.AddChild("TitleRect");
        pp::PlaceBand(title, 4.0f, 30.0f);
        collection.TitleParams = pp::AddTermText(title, "Title", "HNT/HNT_CollectionTitle", 17.0f);
        engine::Node& filters = p.AddChild("Filters");
        pp::PlaceBand(filters, 38.0f, 40.0f, 8.0f);
        const engine::Handle<CollectionWidget> owner(&collection);
        const auto filter = [&filters, &collection, owner](const char* name, const char* term, float left,
                                                          void (CollectionWidget::*select)()) {
            engine::Node& button = filters.AddChild(name);
            pp::PlaceTopLeft(button, left, 0.0f, 168.0f, 40.0f);
            pp::MakeButton(button, term, 16.0f, [owner, select] {
                if (CollectionWidget* live = owner.Get()) {
                    (live->*select)();
                }
            });
            // Read after MakeButton, as nothing earlier here gives the node an image. The order of
            // the three filter calls below matters too: it puts Have, Sets and Specials at 0, 1
            // and 2, the same numbers as CollectionFilter.
            collection.FilterButtons.push_back(engine::Handle<ui::Image>(button.GetComponent<ui::Image>()));
        };
        filter("HaveButton", "HNT/HNT_FilterHave", 0.0f, &CollectionWidget::OnHaveButtonSelected);
        filter("SetsButton", "HNT/HNT_FilterSets", 174.0f, &CollectionWidget::OnSetsButtonSelected);
        filter("SpecialsButton", "HNT/HNT_FilterSpecials", 348.0f, &CollectionWidget::OnExclusiveButtonSelected);
        engine::Node& list = p.AddChild("CollectionList");
        list.AddComponent<ui::RectTransform>().Stretch({8.0f, 8.0f}, {-8.0f, -84.0f});
        collection.CollectionVert = engine::Handle<engine::Node>(&pp::AddScrollColumn(list, 6.0f));
        collection.CollectiblePrefab = [binder, popup](engine::Node& cell) -> CollectibleButtonWidget& {
            return MakeCollectibleButton(cell, binder, popup);
        };
        // The caller creates the header component on the row and passes it in; this binds it and
        // attaches its text. Until it has run, ParamsManager is unset, so a header should be
        // refreshed only afterwards.
        collection.HeaderPrefab = [binder](engine::Node& row, CollectionCountHeader& header, const std::string& term) {
            BindAs(header, binder);
            header.ParamsManager = &pp::AddTermText(row, "Text", term, 18.0f, ui::TextAlign::MiddleLeft);
        };
    }
    overlay.CollectionPrefab = engine::Handle<CollectionWidget>(&collection);

    auto& history = Panel<HuntHistoryWidget>(page, "HuntHistoryPanel", binder);
    {
        engine::Node& p = history.GetNode();
        engine::Node& title = p.AddChild("TitleRect");
        pp::PlaceBand(title, 4.0f, 30.0f);
        history.TitleParams = pp::AddTermText(title, "Title", "HNT/HNT_HistoryTitle", 18.0f);
        engine::Node& list = p.AddChild("HistoryList");
        list.AddComponent<ui::RectTransform>().Stretch({8.0f, 8.0f}, {-8.0f, -38.0f});
        history.HistoryVert = engine::Handle<engine::Node>(&pp::AddScrollColumn(list, 6.0f));
    }
    overlay.HuntHistoryPrefab = engine::Handle<HuntHistoryWidget>(&history);

    // The overlay is bound last, once its panel fields are filled, and before the page can become
    // active again.
    BindAs(overlay, binder);
    page.SetActive(wasActive);
    return overlay;
}

}  // namespace

void AddHuntScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    // Nothing is built at this point: the page is assembled when navigation calls the maker with
    // its node. The closure keeps its own copy of the binder for that later call.
    navigation.Makers[SubscreenName::HuntScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return InstallHuntScreen(page, binder);
    };
    AddHuntButtonStatus(navigation, binder);
}

}  // namespace vr
