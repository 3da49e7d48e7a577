#pragma once

#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Selectable.h"

namespace vr::ui {

// A tappable control: a click while interactable calls onClick's responses
// in order. Nothing happens while it is not interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
    ResponseList<> onClick;

    void OnPointerClick(PointerData& data) override;
    // What a tap does, for code that presses the button itself.
    void Press();
};

// On/off control; in a group, turning one on turns the others off.
class ToggleGroup;
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ResponseList<bool> onValueChanged;
    // Shown when on (a check mark); may be empty.
    engine::Handle<engine::Node> graphic;
    engine::Handle<ToggleGroup> group;
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerData& data) override;

protected:
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
};

class ToggleGroup : public engine::Component {
public:
    bool allowSwitchOff = false;
    // Called by a toggle that turned on.
    void NotifyToggleOn(Toggle& toggle);
    bool AnyTogglesOn() const;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);

private:
    std::vector<engine::Handle<Toggle>> toggles_;
};

}  // namespace vr::ui
