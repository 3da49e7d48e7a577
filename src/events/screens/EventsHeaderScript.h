#pragma once

// The events screen's header: the title and sub-title the panels set, the
// party's gacha chest count (it follows the pool also while another panel
// shows), the event keys, and the buttons of the event information modal,
// the gacha chest list and the event bundles page.

#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
class Text;
}  // namespace ui

class IModalView;

class EventsHeaderScript : public engine::Component {
public:
    EventsHeaderScript();
    std::string TypeName() const override { return "EventsHeaderScript"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> SubHeaderLocalize;
    engine::Handle<ui::Text> ChestsAmount;
    GachaChestsVariable* SO_GachaChests = nullptr;
    GameEvent* SE_GachaChestsUpdated = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // A filled event information modal.
    std::function<IModalView*()> EventInfoPrefab;
    // Opens the gacha chest list.
    std::function<void()> OpenEventChests;

    void SetHeaderTerm(const std::string& term);
    void SetSubHeaderTerm(const std::string& term);
    void SetHeaderParameter(const std::string& name, const std::string& value);
    void SetSubHeaderParameter(const std::string& name, const std::string& value);
    // The "name" of either line: the name behind a display key, following the language.
    void SetHeaderName(const std::string& displayKey);
    void SetSubHeaderName(const std::string& displayKey);
    void OnGachaChestsUpdated();
    void OnInfoButtonSelected();
    void OnBundlesButtonSelected();
    void OnEventChestsButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
};

}  // namespace vr
