/*
 * Gives an older record its derived values. Picture names come from a throwaway VrcMessage2 that
 * borrows the record's sub-category and button colour, so the naming rules stay in that one type.
 */
#include "messages/records/VrcMessageOld.h"

namespace vr {
namespace {

// The current template's picture names for the same sub-category and colour.
VrcMessage2 AsCurrent(const VrcMessageOld& old) {
    VrcMessage2 current;
    current.SubCategory = old.SubCategory;
    current.ButtonColor = old.ButtonColor;
    return current;
}

// Tutorial is refused by name, and of the rest 0 to 18 pass: 18 gives true, while 19 or -1 gives
// false and so "transparent".
bool HasPictures(MessageSubCategory sub) {
    const int value = static_cast<int>(sub);
    return sub != MessageSubCategory::Tutorial && value >= 0 && value <= 18;
}

}  // namespace

MessageCategorizer& VrcMessageOld::Categorized() {
    // The three values are copied once; changing the record's fields later does not reach a
    // categorizer already made.
    if (!categorized) {
        categorized = std::make_shared<MessageCategorizer>();
        categorized->Category = Category;
        categorized->SubCategory = SubCategory;
        categorized->Trigger = Trigger;
    }
    return *categorized;
}

std::string VrcMessageOld::ButtonImage() const {
    return AsCurrent(*this).ButtonImage();
}

std::string VrcMessageOld::Icon() const {
    return HasPictures(SubCategory) ? AsCurrent(*this).Icon() : "transparent";
}

std::string VrcMessageOld::MiniIcon() const {
    return HasPictures(SubCategory) ? AsCurrent(*this).MiniIcon() : "transparent";
}

}  // namespace vr
