/*
 * Fills the panels that present an event by itself and sends the request to join it. Both panels
 * choose an event from SO_DungeonEvents and pass it to ShowEventInPanel, which writes the header,
 * title and picture. The available panel also runs the join: a tap locks the button and turns the
 * activity indicator on, and the next OnEnable undoes both.
 */
#include "events/screens/EventInfoPanels.h"

#include "app/PageParts.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "events/screens/EventScreenParts.h"
#include "events/screens/EventsHeaderScript.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TermParameters.h"

#include <vector>

namespace vr {

namespace es = event_screens;

// Each target may be null. A blank description or thumbnail leaves what the panel already shows,
// so it does not blank the header or load an empty path.
void ShowEventInPanel(const DungeonEvent& event, EventsHeaderScript* header, ui::LocalizedText* title,
                      ui::Image* thumbnail) {
    if (header && !es::IsBlank(event.DescKey)) {
        header->SetSubHeaderTerm(es::Term(event.DescKey));
    }
    if (title) {
        es::ShowName(*title, "name", event.DisplayNameKey);
    }
    if (thumbnail && !es::IsBlank(event.Thumbnail)) {
        thumbnail->LoadSprite(event.Thumbnail);
    }
}

void AvailableEventScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
    b.Field("SE_RequestJoinCurrentEvent", SE_RequestJoinCurrentEvent);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// Within this class only this step gives back the button and the indicator that
// OnEnterButtonSelected changed, so a panel shown again starts ready for a tap.
void AvailableEventScript::OnEnable() {
    if (ui::Button* enter = EnterButton.Get()) {
        enter->SetInteractable(true);
    }
    RaiseIf(SE_RequestActivityIndicatorAction, false);
    UpdateVisual();
}

void AvailableEventScript::UpdateVisual() {
    if (!SO_DungeonEvents) {
        return;
    }
    auto shown = SO_DungeonEvents->CurrentEvent();
    // The next event stands in only while none is current. With neither, the panel stays as it
    // was.
    if (!shown) {
        shown = SO_DungeonEvents->NextEvent();
    }
    if (!shown) {
        return;
    }
    EventsHeaderScript* header = Header.Get();
    if (header) {
        header->SetHeaderTerm("EVT/EVT_EventCurrent");
        header->SetHeaderName(shown->DisplayNameKey);
    }
    ShowEventInPanel(*shown, header, TitleParams.Get(), Thumbnail.Get());
}

void AvailableEventScript::OnEnterButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // A player already in the event gets the tap sound but no second join, and the tap is not
    // logged.
    if (SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating) {
        return;
    }
    // Locked before the request goes out, so that repeated taps cannot send several joins.
    if (ui::Button* enter = EnterButton.Get()) {
        enter->SetInteractable(false);
    }
    RaiseIf(SE_RequestActivityIndicatorAction, true);
    RaiseIf(SE_RequestJoinCurrentEvent);
    AnalyticsManager::LogEvent(
        "ButtonSelect", std::vector<AnalyticsParameter>{AnalyticsParameter(
                            std::string(cloud::ParameterNames::ItemName), std::string("EVENT_JoinedButton"))});
}

void EventComingSoonScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
}

void EventComingSoonScript::UpdateVisual() {
    EventsHeaderScript* header = Header.Get();
    if (header) {
        header->SetHeaderTerm("EVT/EVT_HdrEvents");
    }
    const auto next = SO_DungeonEvents ? SO_DungeonEvents->NextEvent() : nullptr;
    // A missing list is treated like an empty schedule. Only the title changes here; the picture
    // and the description stay as they are.
    if (!next) {
        if (ui::LocalizedText* title = TitleParams.Get()) {
            // Passed as a term: shown as written where no table has it.
            ui::TermParameters::Set(*title, "name", "Coming Soon!");
        }
        return;
    }
    ShowEventInPanel(*next, header, TitleParams.Get(), Thumbnail.Get());
}

}  // namespace vr
