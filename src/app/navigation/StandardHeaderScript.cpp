#include "app/navigation/StandardHeaderScript.h"

#include "platform/ui/LocalizedText.h"

namespace vr {

void StandardHeaderScript::SetHeaderTerm(const std::string& term) {
    if (ui::LocalizedText* label = HeaderLocalize.Get()) {
        label->SetTerm(term);
    }
}

void StandardHeaderScript::SetSubHeaderTerm(const std::string& term) {
    if (ui::LocalizedText* label = SubHeaderLocalize.Get()) {
        label->SetTerm(term);
    }
}

}  // namespace vr
