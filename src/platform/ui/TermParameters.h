#pragma once

#include "platform/engine/Component.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vr::ui {

class ITermSource;
class LocalizedText;

// The parameters of a node's localised text whose values are terms
// themselves (an event's name inside "Results of {[name]}"): each is filled
// with the term's text in the current language, and again after every
// language change while the node is enabled, so the whole line follows the
// language. A value that names no term is shown as it is written.
class TermParameters : public engine::Component {
public:
    std::string TypeName() const override { return "TermParameters"; }

    // Fills `name` of `text` with the text of `term` from now on, adding the
    // component to the text's node when it has none.
    static void Set(LocalizedText& text, const std::string& name, std::string term);
    // Fills `name` of `text` with `value` as it stands, ending a term set before.
    static void SetPlain(LocalizedText& text, const std::string& name, std::string value);

    // The term `name` follows; empty when it follows none.
    std::string TermOf(const std::string& name) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(LocalizedText& text, const std::string& name, const std::string& term) const;
    void ApplyAll();

    std::vector<std::pair<std::string, std::string>> terms_;
    ITermSource* subscribedTo_ = nullptr;
    std::uint64_t subscription_ = 0;
};

}  // namespace vr::ui
