/*
 * Ties a section to the section-change event for as long as it is enabled, and answers questions
 * about its pager. The pager is looked up through its handle on each call, so a missing one gives
 * null or an empty list.
 */
#include "app/navigation/NavScreenSection.h"

#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubScreenSwiper.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

void NavScreenSection::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_CurrentNavSectionUpdated", SE_CurrentNavSectionUpdated);
    binder.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
}

void NavScreenSection::OnEnable() {
    sectionUpdated_.Listen<&NavScreenSection::OnCurrentNavSectionUpdated>(this, SE_CurrentNavSectionUpdated);
}

void NavScreenSection::OnDisable() {
    sectionUpdated_.Stop<&NavScreenSection::OnCurrentNavSectionUpdated>(this, SE_CurrentNavSectionUpdated);
}

void NavScreenSection::OnCurrentNavSectionUpdated(NavScreenSection* section) {
    // Listening sections hear of other sections' changes too, so the identity test leaves the
    // announcement to the new current one. Without a pager it announces null.
    if (section == this && SE_CurrentScreenUpdated) {
        SE_CurrentScreenUpdated->Raise(CurrentSubScreen());
    }
}

ui::RectTransform* NavScreenSection::Rect() const {
    return GetNode().GetComponent<ui::RectTransform>();
}

SubMatrixScreen* NavScreenSection::CurrentSubScreen() const {
    const SubScreenSwiper* swiper = ScreenSwiper.Get();
    return swiper ? swiper->Current() : nullptr;
}

std::vector<StandardHeaderScript*> NavScreenSection::Headers() const {
    std::vector<StandardHeaderScript*> headers;
    if (const SubScreenSwiper* swiper = ScreenSwiper.Get()) {
        for (const SubMatrixScreen* screen : swiper->SubScreens()) {
            // Pages of a section can share one header, so three pages naming the same one yield a
            // single entry, in page order.
            StandardHeaderScript* header = screen->HeaderWidget.Get();
            if (header && std::find(headers.begin(), headers.end(), header) == headers.end()) {
                headers.push_back(header);
            }
        }
    }
    return headers;
}

}  // namespace vr
