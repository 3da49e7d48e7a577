#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/TermSource.h"

#include <cstdint>
#include <string>

namespace vr::ui {

class Text;

// Shows a term on the Text of its node, with named parameters, through the
// UI system's term source; renders again whenever the term, a parameter or
// the language changes while it is enabled.
class LocalizedText : public engine::Component {
public:
    const std::string& Term() const { return term_; }
    void SetTerm(std::string term);
    void SetParameter(const std::string& name, std::string value);
    void ClearParameters();
    const ITermSource::Parameters& Parameters() const { return parameters_; }

    // Renders the term into the label now.
    void Refresh();
    // Moves the language subscription to the UI system's current term
    // source; the previous source must still be alive.
    void Rebind();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string term_;
    ITermSource::Parameters parameters_;
    ITermSource* subscribedTo_ = nullptr;
    std::uint64_t subscription_ = 0;
};

}  // namespace vr::ui
