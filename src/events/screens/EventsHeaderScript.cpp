/*
 * Gives the event panels one place to write the title lines and turns the header's buttons into
 * game events or hook calls. The setters write through handles and do nothing when the label is
 * gone. The chest count is pulled from the pool on enabling and on each update event, not pushed
 * by a panel.
 */
#include "events/screens/EventsHeaderScript.h"

#include "app/modals/IModalView.h"
#include "chests/records/GachaChests.h"
#include "events/screens/EventScreenParts.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Asset.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/TermParameters.h"
#include "platform/ui/Text.h"

namespace vr {

EventsHeaderScript::EventsHeaderScript() {
    // Registered by the field's address, as Bind fills the pointer only after construction.
    listeners_.Add(&SE_GachaChestsUpdated, [this] { OnGachaChestsUpdated(); });
}

void EventsHeaderScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_AddModalToStack", SE_AddModalToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void EventsHeaderScript::OnEnable() {
    listeners_.Enable();
    // Updates raised while the header was disabled were not heard, so the count is read again
    // after listening starts.
    OnGachaChestsUpdated();
}

void EventsHeaderScript::SetHeaderTerm(const std::string& term) {
    if (ui::LocalizedText* text = HeaderLocalize.Get()) {
        text->SetTerm(term);
    }
}

void EventsHeaderScript::SetSubHeaderTerm(const std::string& term) {
    if (ui::LocalizedText* text = SubHeaderLocalize.Get()) {
        text->SetTerm(term);
    }
}

void EventsHeaderScript::SetHeaderParameter(const std::string& name, const std::string& value) {
    if (ui::LocalizedText* text = HeaderLocalize.Get()) {
        // The value is stored as plain text, so it suits numbers; a translated name goes through
        // SetHeaderName, which follows the language.
        ui::TermParameters::SetPlain(*text, name, value);
    }
}

void EventsHeaderScript::SetSubHeaderParameter(const std::string& name, const std::string& value) {
    if (ui::LocalizedText* text = SubHeaderLocalize.Get()) {
        ui::TermParameters::SetPlain(*text, name, value);
    }
}

void EventsHeaderScript::SetHeaderName(const std::string& displayKey) {
    if (ui::LocalizedText* text = HeaderLocalize.Get()) {
        // The parameter is fixed as "name", so the header's current term must use that placeholder
        // for the name to appear.
        event_screens::ShowName(*text, "name", displayKey);
    }
}

void EventsHeaderScript::SetSubHeaderName(const std::string& displayKey) {
    if (ui::LocalizedText* text = SubHeaderLocalize.Get()) {
        event_screens::ShowName(*text, "name", displayKey);
    }
}

void EventsHeaderScript::OnGachaChestsUpdated() {
    ui::Text* amount = ChestsAmount.Get();
    // A missing label or an unbound pool leaves the shown text as it is.
    if (!amount || !SO_GachaChests) {
        return;
    }
    const auto count = static_cast<std::int64_t>(SO_GachaChests->Value()->Chests().size());
    // Up to 4 characters are shown in full before the short format sets in, because the label
    // beside the chest icon is narrow.
    amount->SetText(event_screens::ShortCount(count, 4, true));
}

void EventsHeaderScript::OnInfoButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    IModalView* modal = EventInfoPrefab ? EventInfoPrefab() : nullptr;
    // The maker may be unset or return null; then the tap is still raised but nothing is put on
    // the modal stack.
    if (modal) {
        RaiseIf(SE_AddModalToStack, modal, true);
    }
}

void EventsHeaderScript::OnBundlesButtonSelected() {
    // Only the request is raised here; the navigation listens for it and the bundles page has its
    // own maker.
    RaiseIf(SE_RequestSetSubscreenByName, SubscreenName::EventBundlesScreen);
}

void EventsHeaderScript::OnEventChestsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // With the hook unset the button still gives its tap and opens nothing.
    if (OpenEventChests) {
        OpenEventChests();
    }
}

}  // namespace vr
