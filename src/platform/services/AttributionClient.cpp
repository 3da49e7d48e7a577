#include "platform/services/AttributionClient.h"

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"

namespace vr::services {

namespace Log = engine::Log;

AttributionClient& AttributionClient::Get() {
    static AttributionClient client;
    return client;
}

void AttributionClient::setIsDebug(bool isDebug) {
    calls_.emplace_back("setIsDebug");
    isDebug_ = isDebug;
    Log::Info(std::string("Attribution: debug mode ") + (isDebug ? "on" : "off"));
}

void AttributionClient::initSDK(const std::string& devKey, IConversionDataReceiver* receiver) {
    calls_.emplace_back("initSDK");
    devKey_ = devKey;
    receiver_ = receiver;
    ++receiverGeneration_;
    // The key is a secret of the app: say whether there is one, never what it is.
    Log::Info(std::string("Attribution: initialised ") +
              (devKey.empty() ? "without a developer key" : "with a developer key") +
              (receiver ? ", conversion data requested" : ", no conversion data requested"));
}

void AttributionClient::setSharingFilterForAllPartners() {
    calls_.emplace_back("setSharingFilterForAllPartners");
    sharingFiltered_ = true;
    Log::Info("Attribution: data sharing off for all partners");
}

void AttributionClient::startSDK() {
    calls_.emplace_back("startSDK");
    started_ = true;
    Log::Info("Attribution: started");
    if (!receiver_) {
        return;
    }
    // Answers come later on the main thread, as a real client's would.
    const std::uint64_t generation = receiverGeneration_;
    engine::MainThread::Get().Post([this, generation, alive = std::weak_ptr<const bool>(alive_)] {
        // A client may go before the queue drains (a test's own client does).
        if (!alive.expired() && receiver_ && generation == receiverGeneration_) {
            receiver_->onConversionDataSuccess(std::string(kOrganicConversionData));
        }
    });
}

void AttributionClient::AFLog(std::string_view label, std::string_view text) {
    Log::Info("Attribution: " + std::string(label) + ": " + std::string(text));
}

void AttributionClient::ForgetReceiver(const IConversionDataReceiver* receiver) {
    if (receiver_ == receiver) {
        receiver_ = nullptr;
        ++receiverGeneration_;
    }
}

}  // namespace vr::services
