#pragma once

// A screen header of two localised lines, either of which may be absent.
// Several sub-screens may share one header; the last one set wins, and the
// header knows which screen that was, so a neighbour that refreshes while
// another page is shown can leave that page's title alone.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class SubMatrixScreen;

class StandardHeaderScript : public engine::Component {
public:
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> SubHeaderLocalize;

    std::string TypeName() const override { return "StandardHeaderScript"; }

    void SetHeaderTerm(const std::string& term);
    void SetSubHeaderTerm(const std::string& term);
    // The screen whose terms the header shows (the section's current screen).
    void ShowFor(const SubMatrixScreen& screen, const std::string& term, const std::string& subTerm);
    bool Shows(const SubMatrixScreen& screen) const { return shownFor_ == &screen; }

private:
    const SubMatrixScreen* shownFor_ = nullptr;
};

}  // namespace vr
