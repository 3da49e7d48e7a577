#include "store/screens/MerchantScreens.h"

#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

void SubMerchantScreenSelector::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetSubScreen", SE_RequestSetSubScreen);
    b.Field("SE_SubScreenUpdated", SE_SubScreenUpdated);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestSetSubScreen, [this](SubMatrixScreen* screen) { OnRequestSetSubScreen(screen); });
    }
}

void SubMerchantScreenSelector::OnEnable() {
    listeners_.Enable();
}

void SubMerchantScreenSelector::OnDisable() {
    listeners_.Disable();
    currentlyScrolling_ = false;
}

void SubMerchantScreenSelector::OnRequestSetSubScreen(SubMatrixScreen* screen) {
    const auto found = std::find_if(SubScreens.begin(), SubScreens.end(),
                                    [&](const auto& s) { return screen && s.Get() == screen; });
    Debug::LogFormat("MOVING TO Merchant {0}", screen ? screen->GetNode().Name() : std::string("none"));
    if (found == SubScreens.end()) {
        return;
    }
    if (SE_SubScreenUpdated) {
        SE_SubScreenUpdated->Raise(screen);
    }
    if (currentlyScrolling_) {
        StopAllRoutines();
    }
    StartRoutine(NavigateToNewScreen(*found));
}

engine::Routine SubMerchantScreenSelector::NavigateToNewScreen(engine::Handle<SubMatrixScreen> screen) {
    ui::RectTransform* strip = Container.Get();
    auto* place = screen ? screen->GetNode().GetComponent<ui::RectTransform>() : nullptr;
    if (!strip || !place) {
        co_return;
    }
    currentlyScrolling_ = true;
    const ui::Vec2 origin = strip->anchoredPosition();
    const ui::Vec2 target{-place->anchoredPosition().x, origin.y};
    ui::Vec2 last = origin;
    float t = 0.0f;
    while (t < 1.0f || last.x != target.x || last.y != target.y) {
        const float along = std::min(t, 1.0f);
        last = {origin.x + (target.x - origin.x) * along, origin.y + (target.y - origin.y) * along};
        t += GetEngine().GetTime().unscaledDeltaTime() / kSlideSeconds;
        strip->SetAnchoredPosition(last);
        co_await engine::NextFrame{};
    }
    strip->SetAnchoredPosition(target);
    currentlyScrolling_ = false;
    activeScreen_ = screen;
}

void MerchantFooterButton::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestSetMatrixSubscreen", SE_RequestSetMatrixSubscreen);
}

void MerchantFooterButton::OnSectionButtonSelected() {
    SubMatrixScreen* screen = AssociatedSubscreen.Get();
    if (SE_RequestSetMatrixSubscreen) {
        SE_RequestSetMatrixSubscreen->Raise(screen);
    }
    AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName,
                               std::string_view("MerchFooter_" + (screen ? screen->GetNode().Name() : std::string())));
}

}  // namespace vr
