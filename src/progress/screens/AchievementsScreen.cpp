/*
 * Draws one section of goals at a time as a column of rows, and builds the page that holds them. A
 * tap on a filter does not touch the page directly: it raises the subsection event, and the
 * listener set up in the constructor checks the section, stores it in CurrentSection and redraws.
 * UpdateVisual is the single drawing path, shared by that listener, the goals' update event and
 * OnEnable. The installer must fill the list handle and the row makers and bind the fields before
 * the page becomes active, because enabling may draw at once.
 */
#include "progress/screens/AchievementsScreen.h"

#include "app/PageParts.h"
#include "app/navigation/StandardHeaderScript.h"
#include "common/Debug.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "progress/records/Achievement.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/screens/DailiesTimer.h"
#include "progress/screens/GoalRow.h"

#include <algorithm>

namespace vr {

namespace pp = page_parts;

void AchievementsScreen::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_Achievements", SO_Achievements);
    b.Field("SO_DailyAchievements", SO_DailyAchievements);
    b.Field("SO_PlayerAchievements", SO_PlayerAchievements);
    b.Field("SE_PlayerAchievementsUpdated", SE_PlayerAchievementsUpdated);
    b.Field("SE_RequestSetSubscreenSubsection", SE_RequestSetSubscreenSubsection);
}

AchievementsScreen::AchievementsScreen() {
    // The listeners take the addresses of the event fields, because those are still null here and
    // are filled later by Bind.
    listeners_.Add(&SE_PlayerAchievementsUpdated, [this] {
        // Only an unset section falls back to the dailies, so a section already chosen survives a
        // reload of the goals.
        if (CurrentSection == SubscreenSubSection::NotSet) {
            CurrentSection = SubscreenSubSection::Dailies;
        }
        UpdateVisual();
    });
    listeners_.Add(&SE_RequestSetSubscreenSubsection, [this](SubscreenSubSection section) {
        Debug::LogFormat("new subsection: {0}", static_cast<int>(section));
        // A section outside AvailableSections, such as NotSet, leaves the page as it was.
        if (std::find(AvailableSections.begin(), AvailableSections.end(), section) !=
            AvailableSections.end()) {
            Debug::LogFormat("Updating current subsectoin to {0}", static_cast<int>(section));
            CurrentSection = section;
            UpdateVisual();
        }
    });
}

void AchievementsScreen::UpdateVisual() {
    if (!AchievesVert) {
        return;
    }
    // The old rows go first, so while the section is still NotSet neither branch below runs and
    // the list stays empty.
    ClearRows(*AchievesVert);
    if (CurrentSection == SubscreenSubSection::Achievements && SO_Achievements && RowPrefab) {
        SubHeaderTerm = "PageSubTitleAchievements";
        for (const auto& a : ByIndex(*SO_Achievements->Values())) {
            GoalRow& row = RowPrefab(*AchievesVert, false);
            row.GetNode().SetName("Row " + a->IdKey);
            row.achievement = a;
            row.UpdateVisual();
        }
    } else if (CurrentSection == SubscreenSubSection::Dailies && SO_DailyAchievements && RowPrefab) {
        if (TimerPrefab) {
            // Refreshing straight away fills the countdown in this pass instead of at the timer's
            // first Update.
            TimerPrefab(*AchievesVert).Refresh();
        }
        SubHeaderTerm = "PageSubTitleDaiiies";
        for (const auto& d : ByIndex(*SO_DailyAchievements->Values())) {
            GoalRow& row = RowPrefab(*AchievesVert, true);
            row.GetNode().SetName("Row " + d->IdKey);
            row.daily = d;
            row.UpdateVisual();
        }
    }
    // The section's header is this page's only while it is the page shown.
    if (HeaderWidget && HeaderWidget->Shows(*this)) {
        HeaderWidget->SetSubHeaderTerm(SubHeaderTerm);
    }
    // Goes over all the highlights, not just the new one, so that the previous section's is
    // switched off too.
    for (const auto& [section, highlight] : FilterHighlights) {
        pp::Show(highlight, section == CurrentSection);
    }
}

void AchievementsScreen::OnEnable() {
    ListeningScreen::OnEnable();
    // Before the goals are loaded nothing is drawn here; the update event does it once they
    // arrive.
    if (SO_PlayerAchievements && SO_PlayerAchievements->Initialized) {
        if (CurrentSection == SubscreenSubSection::NotSet) {
            CurrentSection = SubscreenSubSection::Dailies;
        }
        UpdateVisual();
    }
}

SubMatrixScreen& InstallAchievementsScreen(engine::Node& page, const engine::AssetBinder& binder) {
    const bool wasActive = page.activeSelf();
    // Held inactive until the end, since OnEnable reads the bound fields and draws through
    // AchievesVert and RowPrefab, which are set only further down.
    page.SetActive(false);
    auto& screen = page.AddComponent<AchievementsScreen>();
    const engine::Handle<AchievementsScreen> self(screen);
    const auto filter = [&](const char* name, const char* term, float left, SubscreenSubSection section) {
        engine::Node& button = page.AddChild(name);
        // Both filters stay clear of the page's information button in the top right corner.
        pp::PlaceTopLeft(button, left, 10.0f, 226.0f, 44.0f);
        GameEventOfSubscreenSubsection* request = nullptr;
        GameEvent* tap = nullptr;
        engine::AssetBinder own = binder.ForComponent("AchievementFilterButton");
        own.Field("SE_RequestSetSubscreenSubsection", request);
        own.Field("SE_RequestPlayButtonTap", tap);
        // The event pointers are captured by value, as the locals holding them end with this call.
        pp::MakeButton(button, term, 18.0f, [request, tap, section] {
            if (tap) {
                tap->Raise();
            }
            if (request) {
                request->Raise(section);
            }
        });
        engine::Node& highlight = button.AddChild("Highlight");
        pp::PlaceTopLeft(highlight, 20.0f, 40.0f, 186.0f, 4.0f);
        highlight.AddComponent<ui::Image>().color = kGoalCompletedTitle;
        highlight.SetActive(false);
        screen.FilterHighlights.emplace_back(section, engine::Handle<engine::Node>(&highlight));
    };
    filter("AchievementsFilter", "ACH/ACH_FilterAchievements", 14.0f, SubscreenSubSection::Achievements);
    filter("DailiesFilter", "ACH/ACH_FilterDailies", 250.0f, SubscreenSubSection::Dailies);
    engine::Node& list = page.AddChild("AchievementList");
    // The filters end at 10 + 44 = 54 from the top, so the inset of 62 leaves a gap of 8 above the
    // list.
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 64.0f}, {-8.0f, -62.0f});
    engine::Node& content = pp::AddScrollColumn(list, 6.0f);
    screen.AchievesVert = engine::Handle<engine::Node>(&content);
    // Both makers keep their own copy of the binder, because rows are built long after this
    // function has returned.
    screen.RowPrefab = [binder](engine::Node& vert, bool daily) -> GoalRow& {
        return BuildGoalRow(vert, daily, binder);
    };
    screen.TimerPrefab = [binder](engine::Node& vert) -> DailiesTimer& {
        return BuildDailiesTimer(vert, binder);
    };
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    (void)self;
    return screen;
}

}  // namespace vr
