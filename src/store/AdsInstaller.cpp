/*
 * Builds the local ad network and wires the ad manager to it and to the game's data. The
 * constructor makes the network, drives it from a frame hook and the app's pause reports, and in a
 * window gives it an overlay to present with. InstallAdManager then fills the manager's hooks with
 * closures over named assets and the gateway, binds its fields and activates its node last. The
 * manager and several closures keep plain pointers to the network AdServices owns, so AdServices
 * has to outlive their use.
 */
#include "store/AdsInstaller.h"

#include "app/AppAudioShell.h"
#include "app/ShellModalTemplates.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/DungeonKey.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdScriptSteps.h"
#include "platform/engine/Engine.h"
#include "platform/render/AudioSource.h"
#include "store/AdManager.h"

#include <limits>

namespace vr {

AdServices::AdServices(engine::Engine& engine, engine::App& app, const std::filesystem::path& assetsFolder,
                       bool windowed)
    : engine_(engine), settings_(ads::AdNetworkSettings::Load(assetsFolder)) {
    // Has to be set before the next line hands the settings to the network.
    settings_.closeWhenEnded = !windowed;
    network_ = std::make_unique<ads::LocalAdNetwork>(settings_);
    // The callback is a member of the network it points at, so a plain pointer is enough; a shared
    // one would form a cycle.
    network_->OnLedger = [net = network_.get()](const std::string& line) {
        Debug::LogFormat("Ad network: {0} (frame {1})", line, static_cast<std::int64_t>(net->Frame()));
    };
    if (windowed) {
        overlay_ = std::make_unique<ads::AdOverlay>(engine.GetScene(), *network_);
        network_->SetPresenter(overlay_.get());
    }
    hook_ = engine.AddHook(engine::FramePhase::Platform, [this] {
        // Unscaled time keeps the ad clock independent of the game's time scale.
        network_->Update(engine_.GetTime().unscaledDeltaTime());
    });
    pause_ = app.AddPauseListener([this](bool paused) { network_->OnApplicationPause(paused); });
}

// The hook goes first because it calls into the network. Members are then destroyed in reverse
// order of declaration (pause_, overlay_, network_), so the overlay dies before the network and
// has to be detached here, or the network would be left with a dangling presenter.
AdServices::~AdServices() {
    engine_.RemoveHook(hook_);
    if (network_) {
        network_->SetPresenter(nullptr);
    }
}

std::function<std::optional<std::int32_t>()> AdServices::ShortfallReward() {
    // Holds the network by plain pointer, so the function must not be called once AdServices is
    // gone. A missing placement gives no amount rather than 0.
    return [network = network_.get()]() -> std::optional<std::int32_t> {
        const auto placement = network->GetPlacementInfo(AdPlacements::CurrencyShortfall);
        return placement ? std::optional<std::int32_t>(placement->rewardAmount) : std::nullopt;
    };
}

void AdServices::AddScriptSteps(ui::UiDriver& driver) {
    ads::AddAdScriptSteps(driver, *network_);
}

void AdServices::SetAdConsent(bool consent) {
    network_->SetConsent(consent);
}

void AdServices::SetAdMetaData(std::string_view key, std::string_view value) {
    network_->SetMetaData(key, value);
}

AdManager& InstallAdManager(engine::Engine& engine, const engine::AssetBinder& binder, AdServices& services,
                            const LootNeighbours& loot) {
    engine::Scene& scene = engine.GetScene();
    engine::Node& node = scene.CreateRoot("AdManager");
    // The node stays inactive while it is filled, so the manager does not become active with its
    // network, hooks or bound fields still unset.
    node.SetActive(false);
    auto& manager = node.AddComponent<AdManager>();
    auto& audio = node.AddComponent<render::AudioSource>();
    audio.clip = "notice";
    auto& registry = engine.Assets();
    auto* source = &registry.GetOrCreate<CurrentDataSource>("CurrentDataSource");
    auto* status = &registry.GetOrCreate<AdLadderStatusVariable>("SO_AdLadderStatus");
    auto* player = &registry.GetOrCreate<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    manager.appKey = services.AppKey();
    manager.Network = &services.Network();
    AdManagerHooks& hooks = manager.Hooks;
    // The gateway is looked up on every call, here and in the hooks below, so one that is set or
    // replaced later is picked up; with none, the load is left out.
    hooks.LoadAdLadderStatus = [source] {
        if (IDataSource* gateway = source->GameDataGateway()) {
            gateway->LoadAdLadderStatus();
        }
    };
    // A benefit is recorded as reached in the group that saves what it gave
    // (the party's and the character's files), so no kill loses it.
    hooks.SaveAdLadderStatus = [source, status, party = &registry.GetOrCreate<CharacterPartyVariable>("SO_CharacterParty"),
                                active = &registry.GetOrCreate<ValueVariable<std::shared_ptr<PlayerCharacter>>>(
                                    "SO_ActivePlayerCharacter")] {
        if (IDataSource* gateway = source->GameDataGateway()) {
            // The handle needs a name: an unnamed result would be destroyed at once and close the
            // group before the first save.
            const std::shared_ptr<void> together = gateway->GroupSaves();
            gateway->SaveAdLadderStatus(status->Value(), true);
            if (party->Value) {
                gateway->SaveCharacterParty(party->Value, false);
            }
            if (active->Value) {
                gateway->SavePlayerCharacter(active->Value);
            }
        }
    };
    // The id is taken by value so that the coroutine owns it, whatever happens to the caller's
    // string.
    hooks.GetDungeonKeyById = [source](std::string id) -> engine::Task<std::shared_ptr<DungeonKey>> {
        IDataSource* gateway = source->GameDataGateway();
        if (!gateway) {
            co_return nullptr;
        }
        co_return co_await gateway->GetDungeonKeyById(std::move(id));
    };
    // Adds in 64 bits and stops at the int maximum: 2,147,483,600 plus 100 would be 2,147,483,700
    // and is stored as 2,147,483,647. Only the record in memory changes here; UpdateRollBankBonus
    // sends it.
    hooks.AddToRollBank = [player](std::int32_t amount) {
        auto& bank = player->Value()->BonusRollBank;
        const std::int64_t sum = static_cast<std::int64_t>(bank) + amount;
        bank = sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(sum);
    };
    hooks.GroupSaves = [source]() -> std::shared_ptr<void> {
        IDataSource* gateway = source->GameDataGateway();
        return gateway ? gateway->GroupSaves() : nullptr;
    };
    hooks.UpdateRollBankBonus = [source, player]() -> engine::Task<bool> {
        IDataSource* gateway = source->GameDataGateway();
        if (!gateway) {
            co_return false;
        }
        co_return co_await gateway->UpdateRollBankBonus(player->Value());
    };
    hooks.Loot = loot;
    // Shared, so the template lives as long as the hook and copies of the hook use the same one.
    auto alert = std::make_shared<ModalTemplate<AlertModalView>>(MakeAlertModalTemplate(scene, binder));
    GameEventOfIModalViewBool* open = nullptr;
    engine::AssetBinder forAlert = binder.ForComponent("AdManager");
    forAlert.Field("SE_AddModalToStack", open);
    hooks.ShowAdsUnavailableAlert = [alert, open] {
        AlertModalView* modal = alert->Instantiate();
        if (!modal) {
            return;
        }
        modal->SetVariables("HdrAdsUnavailable", "MsgAdsUnavailable", "Ok");
        if (open) {
            open->Raise(modal, true);
        }
    };
    hooks.PlayRewardAudio = [audio = engine::Handle<render::AudioSource>(&audio),
                             settings = &registry.GetOrCreate<PlayerSettingsVariable>("SO_PlayerSettings")] {
        PlaySoundEffect(audio.Get(), settings);
    };
    engine::AssetBinder own = binder.ForComponent(manager.TypeName());
    manager.Bind(own);
    node.SetActive(true);
    return manager;
}

}  // namespace vr
