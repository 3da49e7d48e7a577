/*
 * Keeps a label in step with a term, its parameters and the current language. The setters and the
 * language listener all end in Refresh, which renders through the UI system's term source. The
 * listener captures this object, so OnDisable has to remove it while that source is still current.
 */
#include "platform/ui/LocalizedText.h"

#include "platform/engine/Node.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace vr::ui {

void LocalizedText::SetTerm(std::string term) {
    term_ = std::move(term);
    Refresh();
}

void LocalizedText::SetParameter(const std::string& name, std::string value) {
    for (auto& [n, v] : parameters_) {
        if (n == name) {
            v = std::move(value);
            Refresh();
            return;
        }
    }
    parameters_.emplace_back(name, std::move(value));
    Refresh();
}

void LocalizedText::ClearParameters() {
    parameters_.clear();
    Refresh();
}

// An empty term leaves the label's present text alone.
void LocalizedText::Refresh() {
    Text* label = GetNode().GetComponent<Text>();
    UiSystem* ui = UiSystem::Of(GetEngine());
    if (!label || !ui || term_.empty()) {
        return;
    }
    label->SetText(ui->Terms().Render(term_, parameters_));
}

// Without a subscription there is nothing to move; OnEnable will pick the current source. The old
// listener goes first because OnEnable overwrites its id.
void LocalizedText::Rebind() {
    if (!subscribedTo_) {
        return;
    }
    subscribedTo_->RemoveLanguageChangedListener(subscription_);
    subscribedTo_ = nullptr;
    OnEnable();
}

void LocalizedText::OnEnable() {
    if (UiSystem* ui = UiSystem::Of(GetEngine())) {
        subscribedTo_ = &ui->Terms();
        subscription_ = subscribedTo_->AddLanguageChangedListener([this] { Refresh(); });
    }
    Refresh();
}

void LocalizedText::OnDisable() {
    UiSystem* ui = UiSystem::Of(GetEngine());
    // The source may have been swapped (and the old one freed) meanwhile.
    if (ui && subscribedTo_ == &ui->Terms()) {
        subscribedTo_->RemoveLanguageChangedListener(subscription_);
    }
    subscribedTo_ = nullptr;
}

}  // namespace vr::ui
