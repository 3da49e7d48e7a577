#pragma once

// A screen header of two localised lines, either of which may be absent.
// Several sub-screens may share one header; the last one set wins.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class StandardHeaderScript : public engine::Component {
public:
    engine::Handle<ui::LocalizedText> HeaderLocalize;
    engine::Handle<ui::LocalizedText> SubHeaderLocalize;

    std::string TypeName() const override { return "StandardHeaderScript"; }

    void SetHeaderTerm(const std::string& term);
    void SetSubHeaderTerm(const std::string& term);
};

}  // namespace vr
