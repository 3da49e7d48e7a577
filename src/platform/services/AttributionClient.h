#pragma once

// The install-attribution client as the game uses it: debug mode, start-up
// with the developer key and an optional receiver of conversion data, the
// sharing filter for all partners, and start. This stand-in sends nothing:
// it logs what it is told (never the key itself, only whether one is set)
// and, once started with a receiver, reports an organic install to it on
// the next drain of the main-thread queue.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vr::services {

// Receives the attribution client's conversion-data callbacks, each with
// the data or the error as text.
class IConversionDataReceiver {
public:
    virtual ~IConversionDataReceiver() = default;
    virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
    virtual void onConversionDataFail(const std::string& error) = 0;
    virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
    virtual void onAppOpenAttributionFailure(const std::string& error) = 0;

protected:
    IConversionDataReceiver() = default;
    IConversionDataReceiver(const IConversionDataReceiver&) = default;
    IConversionDataReceiver& operator=(const IConversionDataReceiver&) = default;
};

class AttributionClient {
public:
    static constexpr std::string_view kOrganicConversionData = R"({"af_status":"Organic"})";

    // The client of the process.
    static AttributionClient& Get();

    AttributionClient() = default;
    AttributionClient(const AttributionClient&) = delete;
    AttributionClient& operator=(const AttributionClient&) = delete;

    void setIsDebug(bool isDebug);
    // The receiver may be null; it must outlive the client or be forgotten.
    void initSDK(const std::string& devKey, IConversionDataReceiver* receiver);
    void setSharingFilterForAllPartners();
    void startSDK();
    // A line in the client's own log under a label.
    void AFLog(std::string_view label, std::string_view text);

    // Drops the receiver if it is this one (it is going away).
    void ForgetReceiver(const IConversionDataReceiver* receiver);

    // What the client was told, in order ("setIsDebug", "initSDK",
    // "setSharingFilterForAllPartners", "startSDK").
    const std::vector<std::string>& Calls() const { return calls_; }
    bool IsDebug() const { return isDebug_; }
    bool HasDevKey() const { return !devKey_.empty(); }
    bool SharingFilteredForAllPartners() const { return sharingFiltered_; }
    bool Started() const { return started_; }
    const IConversionDataReceiver* Receiver() const { return receiver_; }

private:
    std::vector<std::string> calls_;
    std::string devKey_;
    IConversionDataReceiver* receiver_ = nullptr;
    std::uint64_t receiverGeneration_ = 0;
    bool isDebug_ = false;
    bool sharingFiltered_ = false;
    bool started_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace vr::services
