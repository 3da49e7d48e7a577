#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vr::ui {

// Where localised labels get their texts: a term key in, the text in the
// current language out, named parameters filled in, and a signal when the
// language changes. The default passes the key through, so screens show
// their keys until a localisation package is plugged in.
class ITermSource {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;
    using Listener = std::function<void()>;

    virtual ~ITermSource() = default;

    // The term's text in the current language; the key itself when unknown.
    virtual std::string Translate(const std::string& term) = 0;
    // The term's text with each "{[name]}" replaced by its parameter value.
    virtual std::string Render(const std::string& term, const Parameters& parameters);

    std::uint64_t AddLanguageChangedListener(Listener listener);
    void RemoveLanguageChangedListener(std::uint64_t id);

protected:
    // Tells every label to render again.
    void NotifyLanguageChanged();

private:
    std::vector<std::pair<std::uint64_t, Listener>> listeners_;
    std::uint64_t nextId_ = 1;
};

class PassThroughTermSource : public ITermSource {
public:
    std::string Translate(const std::string& term) override { return term; }
};

// Replaces each "{[name]}" in text by its value.
std::string ApplyParameters(std::string text, const ITermSource::Parameters& parameters);

}  // namespace vr::ui
