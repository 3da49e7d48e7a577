#pragma once

// The rewarded-video network of this build: no videos are fetched, a "video"
// is a countdown of AdNetworkSettings::videoSeconds of unscaled time. It keeps
// what a real client guarantees (callbacks on later frames, on the thread that
// calls Update, a failure code for every show that cannot start) and lets a
// test or a script make ads unavailable, choose the next video's outcome and
// read the ledger of every call and callback.

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdNetworkSettings.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vr::ads {

// What the next shown video does.
enum class AdOutcome {
    Completed,            // plays, pays, closes
    ClosedWithoutReward,  // closed before its end: no reward
    ShowFailed,           // never starts: ShowFailed with the chosen code
    Delayed,              // pays `delayFrames` frames after its close
    DuplicateReward,      // pays twice
    WrongPlacementReward, // pays for a placement that was not shown
};

// Parses "completed", "closedWithoutReward", "showFailed", "delayed",
// "duplicateReward", "wrongPlacementReward".
std::optional<AdOutcome> AdOutcomeFromName(const std::string& name);

// Shows a playing video to the player; the network tells it what to draw.
class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    virtual void ShowAd(const std::string& placement) = 0;
    // Seconds left, and whether the player may close it now.
    virtual void UpdateAd(double secondsLeft, bool ended) = 0;
    virtual void HideAd() = 0;
};

class LocalAdNetwork final : public IAdNetwork {
public:
    explicit LocalAdNetwork(AdNetworkSettings settings);

    void Init(const std::string& appKey, const std::vector<std::string>& adUnits) override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placement) override;
    std::optional<AdPlacement> GetPlacementInfo(const std::string& placement) override;
    void SetConsent(bool consent) override;
    void SetMetaData(std::string_view key, std::string_view value) override;
    void OnApplicationPause(bool paused) override;
    void AddListener(IAdNetworkListener* listener) override;
    void RemoveListener(IAdNetworkListener* listener) override;

    // One frame: the video's countdown advances by `unscaledDelta` (not while
    // paused), then the callbacks due by this frame are delivered.
    void Update(double unscaledDelta);

    // The player's close of the playing video.
    void Close();

    // Availability as the network's fill would change it; listeners hear the change on a later frame.
    void SetAvailable(bool available);
    // The outcome of the next show only; `errorCode` for ShowFailed, `delayFrames` for Delayed.
    void SetNextOutcome(AdOutcome outcome, int errorCode = static_cast<int>(ShowError::Scripted), int delayFrames = 30);
    void SetPresenter(IAdPresenter* presenter) { presenter_ = presenter; }
    void SetCloseWhenEnded(bool on) { settings_.closeWhenEnded = on; }

    bool Initialised() const { return initialised_; }
    std::uint64_t Frame() const { return frame_; }
    bool Showing() const { return showing_.has_value(); }
    bool Consent() const { return consent_; }
    const std::string& MetaData(const std::string& key) const;
    // Every call and delivered callback, oldest first ("show TemporaryBoosts", "rewarded TemporaryBoosts").
    const std::vector<std::string>& Ledger() const { return ledger_; }
    int LedgerCount(const std::string& entry) const;
    // Called with each new ledger line (the game writes them to its log).
    std::function<void(const std::string&)> OnLedger;

private:
    struct Showing_ {
        std::string placement;
        AdOutcome outcome = AdOutcome::Completed;
        int delayFrames = 0;
        double elapsed = 0.0;
        bool ended = false;
    };
    struct Delivery {
        std::uint64_t dueFrame = 0;
        std::function<void(IAdNetworkListener&)> call;
        std::string ledgerLine;
    };

    void Queue(std::string ledgerLine, std::function<void(IAdNetworkListener&)> call, int framesLater = 1);
    void QueueRewards(const Showing_& show, int framesLater);
    void Finish();
    void Record(std::string line);

    AdNetworkSettings settings_;
    bool initialised_ = false;
    bool available_ = true;
    bool consent_ = false;
    bool paused_ = false;
    std::vector<std::pair<std::string, std::string>> metaData_;
    std::optional<Showing_> showing_;
    AdOutcome nextOutcome_ = AdOutcome::Completed;
    int nextErrorCode_ = static_cast<int>(ShowError::Scripted);
    int nextDelayFrames_ = 30;
    std::uint64_t frame_ = 0;
    std::deque<Delivery> deliveries_;
    std::vector<IAdNetworkListener*> listeners_;
    std::vector<std::string> ledger_;
    IAdPresenter* presenter_ = nullptr;
};

}  // namespace vr::ads
