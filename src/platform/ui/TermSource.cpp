/*
 * Translates terms and fills in their named parameters, and calls the registered listeners when
 * the language changes.
 */
#include "platform/ui/TermSource.h"

#include <algorithm>

namespace vr::ui {

std::string ITermSource::Render(const std::string& term, const Parameters& parameters) {
    return ApplyParameters(Translate(term), parameters);
}

std::uint64_t ITermSource::AddLanguageChangedListener(Listener listener) {
    const std::uint64_t id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ITermSource::RemoveLanguageChangedListener(std::uint64_t id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ITermSource::NotifyLanguageChanged() {
    // A listener may add or remove listeners while it runs.
    const auto snapshot = listeners_;
    for (const auto& [id, listener] : snapshot) {
        // A listener removed by an earlier one in this round is skipped; one added during the
        // round is first called in the next.
        if (std::any_of(listeners_.begin(), listeners_.end(),
                        [id = id](const auto& e) { return e.first == id; })) {
            listener();
        }
    }
}

std::string ApplyParameters(std::string text, const ITermSource::Parameters& parameters) {
    for (const auto& [name, value] : parameters) {
        const std::string token = "{[" + name + "]}";
        // The search goes on behind the inserted value, so a value that contains its own token is
        // not expanded without end.
        for (std::size_t pos = text.find(token); pos != std::string::npos;
             pos = text.find(token, pos + value.size())) {
            text.replace(pos, token.size(), value);
        }
    }
    return text;
}

}  // namespace vr::ui
