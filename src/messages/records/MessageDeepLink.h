/*
 * Describes a destination as a set of optional parts, where an empty string or a zero enum value
 * means the part isn't given.
 */
#pragma once

#include <string>

namespace vr {

// Declaring the enums with their int type makes them complete enough to store and compare here
// without their enumerators.
enum class SubscreenName : int;
enum class SubscreenSubSection : int;

// Where a message's action button leads.
struct MessageDeepLink {
    std::string ScreenId;
    std::string SubScreenId;
    SubscreenName SubscreenEnum{};
    SubscreenSubSection SubSection{};
    std::string OverlayId;
    std::string ItemId;
    std::string ScreenModalName;
    std::string ModalName;

    template <class V>
    void Fields(V& v) {
        v("ScreenId", ScreenId);
        v("SubScreenId", SubScreenId);
        v("SubscreenEnum", SubscreenEnum);
        v("SubSection", SubSection);
        v("OverlayId", OverlayId);
        v("ItemId", ItemId);
        v("ScreenModalName", ScreenModalName);
        v("ModalName", ModalName);
    }
};

}  // namespace vr
