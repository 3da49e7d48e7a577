#pragma once

// Starts the install-attribution client when the sign-in has first stored
// the player's cloud record (SE_InitializeAppsFlyer), in this order: log,
// debug mode, start-up with the developer key (and this component as
// receiver when getConversionData is set), the sharing filter for all
// partners when the record says the player opted out, then start. The
// sign-in raises the event after every delivery of the record; the client
// is started once per run all the same; a later delivery that shows an
// opt-out only sets the filter. Conversion-data callbacks only go to the client's log.

#include "framework/GameEvent.h"
#include "platform/engine/Component.h"
#include "platform/services/AttributionClient.h"

#include <functional>
#include <optional>
#include <string>

namespace vr {

class AppsFlyerObjectScript : public engine::Component, public services::IConversionDataReceiver {
public:
    // Scene data: from the app's settings, never from code.
    std::string devKey;
    std::string appID;  // not used here: start-up takes no app id on this platform
    bool isDebug = false;
    bool getConversionData = false;

    // Reads `HasOptedOut` of SO_FirebasePlayerData's record; none while no
    // record is loaded. Set by the composition root, which knows the record.
    std::function<std::optional<bool>()> SO_FirebasePlayerData;

    GameEvent* SE_InitializeAppsFlyer = nullptr;
    CueEvent InitializeAppsFlyerEvent;

    // The client this starts; the process's by default.
    services::AttributionClient* Client = &services::AttributionClient::Get();

    void OnInitializeAppsFlyer();

    void onConversionDataSuccess(const std::string& conversionData) override;
    void onConversionDataFail(const std::string& error) override;
    void onAppOpenAttribution(const std::string& attributionData) override;
    void onAppOpenAttributionFailure(const std::string& error) override;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "AppsFlyerObjectScript"; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    LazyListener<GameEventListener> initializeAppsFlyerListener;
    bool launched_ = false;
    bool filtered_ = false;
};

}  // namespace vr
