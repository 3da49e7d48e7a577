/*
 * Presents the previous event's outcome while no event is running: a title for the rank reached,
 * the run count, the tab contents and a button that leads to claiming or to the leaderboard.
 * Enabling the panel runs FilterByCurrentFilterType, which either shows the plain upcoming title,
 * applies a finalized result at once, or starts listening for the finalization. Both result paths
 * end in OnEventFinalized, so the title and button are worked out in one place. Event and player
 * data are read from shared holders on each use and not cached here.
 */
#include "events/screens/UpcomingEventScript.h"

#include "app/modals/IModalView.h"
#include "common/Debug.h"
#include "events/EventClaim.h"
#include "events/screens/EventScreenParts.h"
#include "events/screens/EventsHeaderScript.h"
#include "platform/engine/Asset.h"
#include "platform/ui/LocalizedText.h"

#include <string>

namespace vr {

namespace es = event_screens;

// The finalization listener has its own table because it is enabled only while a result is still
// awaited, in FilterByCurrentFilterType.
UpcomingEventScript::UpcomingEventScript() {
    listeners_.Add(&SE_EventRewardsCollected, [this] { OnEventRewardsCollected(); });
    finalized_.Add(&SE_EventFinalizedUpdated, [this] { OnEventFinalized(); });
}

void UpcomingEventScript::Bind(engine::AssetBinder& b) {
    EventTabsPanel::Bind(b);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
    b.Field("SE_EventFinalizedUpdated", SE_EventFinalizedUpdated);
    b.Field("SE_EventRewardsCollected", SE_EventRewardsCollected);
    // The asset key differs from the member name, so renaming the member must leave the key as it
    // is.
    b.Field("SE_AddModalToStack", SE_AddModalView);
}

void UpcomingEventScript::OnEnable() {
    EventTabsPanel::OnEnable();
    FilterByCurrentFilterType();
}

void UpcomingEventScript::OnDisable() {
    finalized_.Disable();
    EventTabsPanel::OnDisable();
}

std::shared_ptr<DungeonEvent> UpcomingEventScript::Previous() const {
    return SO_DungeonEvents ? SO_DungeonEvents->PreviousEvent() : nullptr;
}

std::int64_t UpcomingEventScript::TotalRuns() const {
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    return record ? record->TotalRuns() : 0;
}

// Claiming is judged from the current holders at each call, so the answer can change between
// painting the button and tapping it.
bool UpcomingEventScript::ClaimDue() const {
    return ClaimOffered(Previous().get(), SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent.get() : nullptr);
}

void UpcomingEventScript::FilterByCurrentFilterType() {
    ShowOpenTab();
    const auto previous = Previous();
    const EventStatus status = SO_PlayerEventStatus ? SO_PlayerEventStatus->Status : EventStatus::NotSet;
    // Ended always counts as a result, while Upcoming needs both a previous event and a player
    // record. The holder is dereferenced without a check because its absence gives NotSet, which
    // stops the test before that point.
    const bool result = status == EventStatus::Ended ||
                        (status == EventStatus::Upcoming && previous && SO_PlayerEventStatus->PlayerEvent);
    if (!result) {
        if (ui::LocalizedText* title = TitleLocalize.Get()) {
            title->SetTerm("EVT/EVT_NewUpcomingEvent");
        }
    } else if (previous && previous->LeaderboardFinalized) {
        Debug::Log("Event  IS Finalized;");
        OnEventFinalized();
    } else {
        Debug::Log("Event is NOT Finalized");
        // An Ended status with no previous event also lands here. The title is left alone until
        // SE_EventFinalizedUpdated arrives, and listening lasts until OnDisable.
        finalized_.Enable();
    }
    LoadOpenTab();
    if (ui::LocalizedText* runs = TotalRunsParams.Get()) {
        runs->SetParameter("x", std::to_string(TotalRuns()));
    }
    if (EventsHeaderScript* header = Header()) {
        header->SetSubHeaderTerm("EVT/EVT_EventResults");
        header->SetSubHeaderName(previous ? previous->DisplayNameKey : std::string());
        header->SetHeaderTerm("EVT/EVT_NewEventSoon");
    }
}

void UpcomingEventScript::OnEventFinalized() {
    const auto previous = Previous();
    const auto standings = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerLeaderboardStatus() : nullptr;
    const PlayerLeaderboardStatus* standing = standings ? standings->Find("overall") : nullptr;
    ui::LocalizedText* title = TitleLocalize.Get();
    // A missing standing, a rank below 1 or no previous event gives the plain upcoming title
    // instead of a placement.
    if (standing && standing->Rank >= 1 && previous) {
        const int reached = es::ReachedTier(previous->OverallRewards(), standing);
        // A negative index means no tier was reached, and the title then keeps its text. The check
        // also stops the cast below from turning a negative value into a huge index.
        if (reached >= 0 && title) {
            const EventReward& tier = *previous->OverallRewards()[static_cast<std::size_t>(reached)];
            // A MaxRank of 0 marks a tier without a rank limit, which is worded by percentile.
            // With MaxRank 10, rank 7 gives the top-X term with x as 10; with MaxRank 1, rank 1
            // gives the winner term.
            if (tier.MaxRank != 0 && standing->Rank <= tier.MaxRank) {
                title->SetTerm(tier.MaxRank == 1 ? "EVT/EVT_FinishedEventOverallWInner"
                                                 : "EVT/EVT_FinishedEventOveralTopX");
                title->SetParameter("x", std::to_string(tier.MaxRank));
            } else {
                title->SetTerm("EVT/EVT_FinishedEventOverallRanking");
                // MaxPercentile is a fraction, so 0.25 is shown as 25.
                title->SetParameter("x", std::to_string(es::RoundHalfEven(tier.MaxPercentile * 100.0)));
            }
        }
    } else if (title) {
        title->SetTerm("EVT/EVT_NewUpcomingEvent");
    }
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    Debug::LogFormat("EVENT IS FINALIZED, {0}", record ? record->EventId : std::string());
    if (ui::LocalizedText* button = LeaderboardButtonText.Get()) {
        button->SetTerm(ClaimDue() ? "EVT/EVT_ClaimRewards" : "EVT/EVT_Leaderboards");
    }
    // Sent on every path, even without a standing, because EventsScreenScript hides its activity
    // overlay on this value.
    RaiseIf(SE_RequestActivityIndicatorAction, false);
}

// The tab loaders pass a plain pointer that is null when there is no previous event. The shared
// pointer behind it is a temporary that lasts only for the call.
void UpcomingEventScript::LoadDungeonList() {
    BuildDungeonRows(Previous().get());
}

void UpcomingEventScript::LoadGearList() {
    BuildGearCells(Previous().get());
}

void UpcomingEventScript::LoadCollectionList() {
    BuildCollectibleCells(Previous().get());
}

void UpcomingEventScript::OnLeaderboardButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // The claim is checked again at the tap, so the modal follows the present state and not the
    // label painted earlier.
    const auto& open = ClaimDue() ? EventClaimRewardsPrefab : EventLeaderboardPrefab;
    // An unset factory or a null modal ends the tap after its event is raised, with nothing put on
    // the stack.
    IModalView* modal = open ? open() : nullptr;
    if (modal) {
        RaiseIf(SE_AddModalView, modal, true);
    }
}

void UpcomingEventScript::OnEventRewardsCollected() {
    // The label is set directly, without asking ClaimDue, so it does not depend on the player
    // record having been refreshed already.
    if (ui::LocalizedText* button = LeaderboardButtonText.Get()) {
        button->SetTerm("EVT/EVT_Leaderboards");
    }
}

}  // namespace vr
