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
    Client->ForgetReceiver(this);
}

void AppsFlyerObjectScript::OnInitializeAppsFlyer() {
    Debug::LogFormat("AppsFlyer Initializing");
    Client->setIsDebug(isDebug);
    Client->initSDK(devKey, getConversionData ? this : nullptr);
    const std::optional<bool> hasOptedOut = SO_FirebasePlayerData ? SO_FirebasePlayerData() : std::nullopt;
    if (hasOptedOut.value_or(false)) {
        Debug::LogFormat("Setting sharing filter for all partners");
        Client->setSharingFilterForAllPartners();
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
