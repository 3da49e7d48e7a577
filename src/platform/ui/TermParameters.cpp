/*
 * Keeps pairs of parameter name and term beside a label and pushes each term's translation into
 * the label's parameters. Setting a term stores the pair and applies it at once. Enabling the
 * component subscribes to the current term source and applies the whole list again, as does each
 * language change until the component is disabled.
 */
#include "platform/ui/TermParameters.h"

#include "platform/engine/Node.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace vr::ui {

void TermParameters::Set(LocalizedText& text, const std::string& name, std::string term) {
    engine::Node& node = text.GetNode();
    TermParameters* self = node.GetComponent<TermParameters>();
    if (!self) {
        self = &node.AddComponent<TermParameters>();
    }
    const auto found = std::find_if(self->terms_.begin(), self->terms_.end(),
                                    [&](const auto& entry) { return entry.first == name; });
    if (found != self->terms_.end()) {
        found->second = std::move(term);
        // `term` has been moved from by now, so the stored copy is the one to read.
        self->Apply(text, found->first, found->second);
        return;
    }
    self->terms_.emplace_back(name, std::move(term));
    self->Apply(text, self->terms_.back().first, self->terms_.back().second);
}

void TermParameters::SetPlain(LocalizedText& text, const std::string& name, std::string value) {
    if (TermParameters* self = text.GetNode().GetComponent<TermParameters>()) {
        // The pair goes first, or the next language change would write the term's text over the
        // plain value.
        std::erase_if(self->terms_, [&](const auto& entry) { return entry.first == name; });
    }
    text.SetParameter(name, std::move(value));
}

std::string TermParameters::TermOf(const std::string& name) const {
    const auto found =
        std::find_if(terms_.begin(), terms_.end(), [&](const auto& entry) { return entry.first == name; });
    return found != terms_.end() ? found->second : std::string();
}

void TermParameters::Apply(LocalizedText& text, const std::string& name, const std::string& term) const {
    UiSystem* ui = UiSystem::Of(GetEngine());
    // An empty term is passed on as it is, and so is every term while there is no UI system to
    // translate it.
    text.SetParameter(name, term.empty() || !ui ? term : ui->Terms().Translate(term));
}

void TermParameters::ApplyAll() {
    LocalizedText* text = GetNode().GetComponent<LocalizedText>();
    if (!text) {
        return;
    }
    for (const auto& [name, term] : terms_) {
        Apply(*text, name, term);
    }
}

void TermParameters::OnEnable() {
    if (UiSystem* ui = UiSystem::Of(GetEngine())) {
        subscribedTo_ = &ui->Terms();
        subscription_ = subscribedTo_->AddLanguageChangedListener([this] { ApplyAll(); });
    }
    // A language changed while the node was hidden.
    ApplyAll();
}

void TermParameters::OnDisable() {
    UiSystem* ui = UiSystem::Of(GetEngine());
    // The source may have been swapped (and the old one freed) meanwhile.
    if (ui && subscribedTo_ == &ui->Terms()) {
        // Ids are counted separately by each source, so this one means nothing to another source.
        subscribedTo_->RemoveLanguageChangedListener(subscription_);
    }
    subscribedTo_ = nullptr;
}

}  // namespace vr::ui
