#pragma once

// Puts rewarded ads into the game: the local ad network (with its overlay in
// a window, its script steps and the app's pause reports), the consent
// switches the gateway sets on it, and the ad manager with its neighbours.

#include "data/gateway/IConsentClients.h"
#include "loot/RewardHoldings.h"
#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/App.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace vr::engine {
class AssetBinder;
class Engine;
}  // namespace vr::engine

namespace vr::ui {
class UiDriver;
}

namespace vr::ads {
class AdOverlay;
}

namespace vr {

class AdManager;

class AdServices final : public IConsentClients {
public:
    // `windowed`: the player sees an overlay and closes the video; headless, a video closes itself.
    AdServices(engine::Engine& engine, engine::App& app, const std::filesystem::path& assetsFolder, bool windowed);
    ~AdServices() override;

    ads::LocalAdNetwork& Network() { return *network_; }
    const std::string& AppKey() const { return settings_.appKey; }
    // The gold one "CurrencyShortfall" ad pays, read from the network each time.
    std::function<std::optional<std::int32_t>()> ShortfallReward();
    void AddScriptSteps(ui::UiDriver& driver);

    void SetAdConsent(bool consent) override;
    void SetAdMetaData(std::string_view key, std::string_view value) override;
    // Data sharing belongs to the attribution client, which keeps its own switch.
    void SetSharingFilterForAllPartners() override {}

private:
    engine::Engine& engine_;
    ads::AdNetworkSettings settings_;
    std::unique_ptr<ads::LocalAdNetwork> network_;
    std::unique_ptr<ads::AdOverlay> overlay_;
    std::uint64_t hook_ = 0;
    engine::App::PauseSubscription pause_;
};

// The ad manager on a scene root of its own, its saves through the gateway.
AdManager& InstallAdManager(engine::Engine& engine, const engine::AssetBinder& binder, AdServices& services,
                            const LootNeighbours& loot);

}  // namespace vr
