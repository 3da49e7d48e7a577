#pragma once

// The shell's dropdowns: their open list is drawn on the "OverModal" layer,
// above every modal. The image variant adds options whose picture arrives
// later by address; a picture that loads after its option is gone is
// dropped, and the dropdown is not redrawn for it.

#include "platform/ui/Dropdown.h"

#include <string>

namespace vr {

class QM_TMP_Dropdown : public ui::Dropdown {
public:
    std::string TypeName() const override { return "QM_TMP_Dropdown"; }

protected:
    engine::Node& CreateDropdownList(engine::Node& parent) override;
};

class QM_TMP_DropdownWithImage : public QM_TMP_Dropdown {
public:
    std::string TypeName() const override { return "QM_TMP_DropdownWithImage"; }
    void AddQMOption(const std::string& text, const std::string& imageName);

private:
    std::uint64_t nextOptionId_ = 1;
    std::vector<std::uint64_t> optionIds_;
};

}  // namespace vr
