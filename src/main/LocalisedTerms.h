#pragma once

#include "platform/ui/TermSource.h"

#include <cstdint>

namespace vr::localisation {
class Localization;
}

namespace vr {

// Lets the UI's localised labels read the localisation package: texts in the
// current language with parameters filled, and a re-render on every
// localise-all.
class LocalisedTerms final : public ui::ITermSource {
public:
    explicit LocalisedTerms(localisation::Localization& localization);
    ~LocalisedTerms() override;
    LocalisedTerms(const LocalisedTerms&) = delete;
    LocalisedTerms& operator=(const LocalisedTerms&) = delete;

    std::string Translate(const std::string& term) override;
    std::string Render(const std::string& term, const Parameters& parameters) override;

private:
    localisation::Localization& localization_;
    std::uint64_t listener_ = 0;
};

}  // namespace vr
