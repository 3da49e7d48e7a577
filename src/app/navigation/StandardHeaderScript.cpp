/*
 * Writes localisation terms into two optional labels and remembers which screen supplied them; the
 * plain setters leave that record alone, so Shows changes its answer after ShowFor and not after
 * them.
 */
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

void StandardHeaderScript::ShowFor(const SubMatrixScreen& screen, const std::string& term,
                                   const std::string& subTerm) {
    shownFor_ = &screen;
    SetHeaderTerm(term);
    SetSubHeaderTerm(subTerm);
}

}  // namespace vr
