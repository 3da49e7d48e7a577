#pragma once

// The two panels that show one event without the player's part in it:
// AvailableEventScript (the current event, or the next, with the enter
// button that joins it) and EventComingSoonScript (the next event, or
// "Coming Soon!" while none is scheduled).

#include "events/records/EventHolders.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace vr {

namespace ui {
class Button;
class Image;
class LocalizedText;
}  // namespace ui

class EventsHeaderScript;

// Title, description and picture of one event, into a panel's header and title.
void ShowEventInPanel(const DungeonEvent& event, EventsHeaderScript* header, ui::LocalizedText* title,
                      ui::Image* thumbnail);

class AvailableEventScript : public engine::Component {
public:
    std::string TypeName() const override { return "AvailableEventScript"; }
    void Bind(engine::AssetBinder& binder) override;

    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    engine::Handle<EventsHeaderScript> Header;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::Image> Thumbnail;
    engine::Handle<ui::Button> EnterButton;
    GameEvent* SE_RequestJoinCurrentEvent = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void UpdateVisual();
    void OnEnterButtonSelected();

protected:
    void OnEnable() override;
};

class EventComingSoonScript : public engine::Component {
public:
    std::string TypeName() const override { return "EventComingSoonScript"; }
    void Bind(engine::AssetBinder& binder) override;

    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    engine::Handle<EventsHeaderScript> Header;
    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::Image> Thumbnail;

    void UpdateVisual();

protected:
    void OnEnable() override { UpdateVisual(); }
};

}  // namespace vr
