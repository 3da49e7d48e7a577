/*
 * Starts the AppsFlyer SDK on the first initialize event and applies the sharing filter for a
 * player who opted out. The component listens while enabled; launched_ and filtered_ outlast a
 * disable, so enabling it again does not repeat the launch.
 */
#include "common/AppsFlyerObjectScript.h"

#include "common/Debug.h"
#include "platform/engine/Asset.h"

namespace vr {

void AppsFlyerObjectScript::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_InitializeAppsFlyer", SE_InitializeAppsFlyer);
}

void AppsFlyerObjectScript::OnEnable() {
    InitializeAppsFlyerEvent.AddListener<&AppsFlyerObjectScript::OnInitializeAppsFlyer>(this);
    if (SE_InitializeAppsFlyer) {
        SE_InitializeAppsFlyer->RegisterListener(
            initializeAppsFlyerListener.Get(SE_InitializeAppsFlyer, InitializeAppsFlyerEvent));
    }
}

void AppsFlyerObjectScript::OnDisable() {
    if (SE_InitializeAppsFlyer) {
        SE_InitializeAppsFlyer->UnregisterListener(
            initializeAppsFlyerListener.Get(SE_InitializeAppsFlyer, InitializeAppsFlyerEvent));
    }
    InitializeAppsFlyerEvent.RemoveListener<&AppsFlyerObjectScript::OnInitializeAppsFlyer>(this);
}

void AppsFlyerObjectScript::OnDestroy() {
    // initSDK may have been given this object as its receiver, so the client must drop the pointer
    // before the object goes.
    Client->ForgetReceiver(this);
}

void AppsFlyerObjectScript::OnInitializeAppsFlyer() {
    // A missing data source and an unknown choice both count as not opted out; if a later delivery
    // reports an opt-out, the filter is added then.
    const std::optional<bool> hasOptedOut = SO_FirebasePlayerData ? SO_FirebasePlayerData() : std::nullopt;
    const bool filter = hasOptedOut.value_or(false) && !filtered_;
    if (launched_) {
        // A later delivery only adds the filter for a player who now opted out.
        if (filter) {
            Debug::LogFormat("Setting sharing filter for all partners");
            Client->setSharingFilterForAllPartners();
            filtered_ = true;
        }
        return;
    }
    launched_ = true;
    Debug::LogFormat("AppsFlyer Initializing");
    Client->setIsDebug(isDebug);
    Client->initSDK(devKey, getConversionData ? this : nullptr);
    // Applied between initSDK and startSDK, so that for a player already known to have opted out
    // the filter is requested before the SDK starts.
    if (filter) {
        Debug::LogFormat("Setting sharing filter for all partners");
        Client->setSharingFilterForAllPartners();
        filtered_ = true;
    }
    Client->startSDK();
}

void AppsFlyerObjectScript::onConversionDataSuccess(const std::string& conversionData) {
    Client->AFLog("didReceiveConversionData", conversionData);
}

void AppsFlyerObjectScript::onConversionDataFail(const std::string& error) {
    Client->AFLog("didReceiveConversionDataWithError", error);
}

void AppsFlyerObjectScript::onAppOpenAttribution(const std::string& attributionData) {
    Client->AFLog("onAppOpenAttribution", attributionData);
}

void AppsFlyerObjectScript::onAppOpenAttributionFailure(const std::string& error) {
    Client->AFLog("onAppOpenAttributionFailure", error);
}

}  // namespace vr
