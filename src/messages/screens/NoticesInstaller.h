#pragma once

// Code templates of the notices area, a notice, the notices button and the
// notifications modal, and their place on the home screen.

#include "app/navigation/NavigationInstaller.h"
#include "messages/screens/NoticesWidgetController.h"
#include "messages/screens/NotificationsScript.h"
#include "platform/engine/Asset.h"

namespace vr {

NoticeMiniWidget& BuildNotice(engine::Node& area, const engine::AssetBinder& binder);
ModalTemplate<QMNotificationsModal> MakeNotificationsModalTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder);

struct NoticesParts {
    NoticesWidgetController* Area = nullptr;
    NotificationsScript* Button = nullptr;
};
// The area and its button in the lower part of `page`.
NoticesParts BuildNoticesArea(engine::Node& page, const engine::AssetBinder& binder);

// Adds the area and the button to the page the home screen's maker builds.
void AddNoticesToHomeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

}  // namespace vr
