#pragma once

// A small tick widget: `Checked` holds the state, UpdateVisual shows it.
// Setting `Checked` alone leaves the icon as it was.

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace vr {

namespace ui {
class Image;
}

class CheckboxControl : public engine::Component {
public:
    engine::Handle<ui::Image> CheckedIcon;

    bool Checked() const { return isChecked; }
    void SetChecked(bool checked) { isChecked = checked; }
    void UpdateVisual();
    std::string TypeName() const override { return "CheckboxControl"; }

private:
    bool isChecked = false;
};

}  // namespace vr
