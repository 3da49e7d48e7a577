#include "app/navigation/NavScreenSection.h"

#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubScreenSwiper.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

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

}  // namespace vr
