/*
 * Turns clicks into button and toggle responses and keeps at most one toggle of a group on. A
 * toggle that turns on tells its group first, and the group turns the others off through their own
 * SetIsOn, so their listeners hear "off" before the new toggle's listeners hear "on".
 */
#include "platform/ui/Button.h"

#include "platform/engine/Node.h"

#include <algorithm>

namespace vr::ui {

void Button::OnPointerClick(PointerData&) {
    Press();
}

void Button::Press() {
    if (isActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
// Only this toggle stays quiet; the others its group turns off still call their listeners.
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group.Get()) {
        old->Unregister(*this);
    }
    group = g;
    if (g) {
        g->Register(*this);
        if (isOn_) {
            g->NotifyToggleOn(*this);
        }
    }
}

// Set returns early when the value does not change, so the graphic is matched to the starting
// value here.
void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (engine::Node* g = graphic.Get()) {
        g->SetActive(isOn_);
    }
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group.Get();
    if (!on && isOn_ && g && !g->allowSwitchOff) {
        return;  // the one on in a group stays on until another turns on
    }
    if (on == isOn_) {
        return;
    }
    isOn_ = on;
    if (engine::Node* gr = graphic.Get()) {
        gr->SetActive(on);
    }
    if (on && g) {
        g->NotifyToggleOn(*this);
    }
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::OnPointerClick(PointerData&) {
    if (isActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!isOn_);
    }
}

void ToggleGroup::Register(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), engine::Handle<Toggle>(toggle)) == toggles_.end()) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Handles that no longer lead to a toggle are dropped along the way.
    std::erase_if(toggles_, [&toggle](const auto& h) { return !h || h.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    // Listeners run by SetIsOn may register or unregister toggles, so the loop walks a copy.
    const auto snapshot = toggles_;
    for (const auto& h : snapshot) {
        if (Toggle* t = h.Get(); t && t != &toggle && t->isOn()) {
            t->group = nullptr;  // let it switch off
            t->SetIsOn(false);
            t->group = this;
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const auto& h) { return h && h->isOn(); });
}

}  // namespace vr::ui
