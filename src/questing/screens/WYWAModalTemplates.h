#pragma once

// The code templates of the While-You-Were-Away modal and its results modal.
// Parts are named for scripts: "TimeAwayTitle", rows "Reward 0…" under
// "RewardVert", "DropContainer", "DoubleButton", "BuyNoAdsButton",
// "ChatButton", "XButton".

#include "app/modals/ModalTemplate.h"

#include <cstdint>
#include <memory>

namespace vr::engine {
class AssetBinder;
class Scene;
}  // namespace vr::engine

namespace vr {

class WYWAAdResultsModal;
class WYWAModalView;
struct ExternalLinks;
struct WYWAProduct;

ModalTemplate<WYWAAdResultsModal> MakeWYWAAdResultsModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder);
// `links` opens the chat page; `chatUrl` is the packaged settings' address.
ModalTemplate<WYWAModalView> MakeWYWAModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                   const ExternalLinks* links, std::string chatUrl);

}  // namespace vr
