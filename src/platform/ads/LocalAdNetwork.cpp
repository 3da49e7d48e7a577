/*
 * Simulates a rewarded-video network with a frame counter, one optional playing video and a queue
 * of callbacks. ShowRewardedVideo either queues a failure or starts the video; Update advances its
 * countdown, and Finish ends it, whether reached from Update or from Close. Listeners are called
 * from Update alone, when a queued delivery falls due, so Update must run every frame for anything
 * to be heard. The presenter, by contrast, is called at once.
 */
#include "platform/ads/LocalAdNetwork.h"

#include "platform/engine/Log.h"

#include <algorithm>
#include <utility>

namespace vr::ads {

namespace {

constexpr const char* kWrongPlacement = "NotShownPlacement";

}  // namespace

std::optional<AdOutcome> AdOutcomeFromName(const std::string& name) {
    static const std::pair<const char*, AdOutcome> names[] = {
        {"completed", AdOutcome::Completed},
        {"closedWithoutReward", AdOutcome::ClosedWithoutReward},
        {"showFailed", AdOutcome::ShowFailed},
        {"delayed", AdOutcome::Delayed},
        {"duplicateReward", AdOutcome::DuplicateReward},
        {"wrongPlacementReward", AdOutcome::WrongPlacementReward},
    };
    for (const auto& [text, outcome] : names) {
        if (name == text) {
            return outcome;
        }
    }
    return std::nullopt;
}

LocalAdNetwork::LocalAdNetwork(AdNetworkSettings settings) : settings_(std::move(settings)) {}

// The hook runs before the line is moved into the ledger, so a hook that reads Ledger does not
// find the new line there yet.
void LocalAdNetwork::Record(std::string line) {
    if (OnLedger) {
        OnLedger(line);
    }
    ledger_.push_back(std::move(line));
}

int LocalAdNetwork::LedgerCount(const std::string& entry) const {
    return static_cast<int>(std::count(ledger_.begin(), ledger_.end(), entry));
}

void LocalAdNetwork::Init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    std::string units;
    for (const auto& unit : adUnits) {
        units += (units.empty() ? "" : ",") + unit;
    }
    Record("init " + appKey + " " + units);
    if (appKey.empty()) {
        engine::Log::Error("Ad network: initialised without an application key; no video will show");
        initialised_ = false;
        return;
    }
    initialised_ = true;
}

bool LocalAdNetwork::IsRewardedVideoAvailable() {
    return initialised_ && available_ && !showing_;
}

std::optional<AdPlacement> LocalAdNetwork::GetPlacementInfo(const std::string& placement) {
    for (const auto& p : settings_.placements) {
        if (p.name == placement) {
            return p;
        }
    }
    return std::nullopt;
}

void LocalAdNetwork::SetConsent(bool consent) {
    consent_ = consent;
    Record(std::string("consent ") + (consent ? "true" : "false"));
}

void LocalAdNetwork::SetMetaData(std::string_view key, std::string_view value) {
    Record("meta " + std::string(key) + " " + std::string(value));
    // A known key has its value replaced, so metaData_ holds one entry per key while the ledger
    // keeps each call.
    for (auto& [k, v] : metaData_) {
        if (k == key) {
            v = value;
            return;
        }
    }
    metaData_.emplace_back(std::string(key), std::string(value));
}

// An unknown key gives a shared empty string. Otherwise the reference points into metaData_, and
// adding another key may invalidate it.
const std::string& LocalAdNetwork::MetaData(const std::string& key) const {
    static const std::string none;
    for (const auto& [k, v] : metaData_) {
        if (k == key) {
            return v;
        }
    }
    return none;
}

void LocalAdNetwork::OnApplicationPause(bool paused) {
    if (paused_ != paused) {
        Record(std::string("pause ") + (paused ? "true" : "false"));
    }
    paused_ = paused;
}

void LocalAdNetwork::AddListener(IAdNetworkListener* listener) {
    // Refusing duplicates keeps a listener that subscribes twice from hearing each callback twice.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
        listeners_.push_back(listener);
    }
}

void LocalAdNetwork::RemoveListener(IAdNetworkListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LocalAdNetwork::SetAvailable(bool available) {
    // Setting the same value again leaves no ledger line and queues no callback.
    if (available_ == available) {
        return;
    }
    available_ = available;
    Record(std::string("available ") + (available ? "true" : "false"));
    Queue(std::string("availabilityChanged ") + (available ? "true" : "false"),
          [available](IAdNetworkListener& l) { l.RewardedVideoAvailabilityChangedEvent(available); });
}

void LocalAdNetwork::SetNextOutcome(AdOutcome outcome, int errorCode, int delayFrames) {
    nextOutcome_ = outcome;
    nextErrorCode_ = errorCode;
    nextDelayFrames_ = delayFrames < 1 ? 1 : delayFrames;
}

// Stamps the callback with a frame at least one ahead. Queued at frame 10 with the default delay,
// it is delivered by the Update that makes the counter 11. Callbacks due on the same frame go out
// in the order they were queued, which the callers rely on.
void LocalAdNetwork::Queue(std::string ledgerLine, std::function<void(IAdNetworkListener&)> call, int framesLater) {
    deliveries_.push_back({frame_ + static_cast<std::uint64_t>(framesLater < 1 ? 1 : framesLater), std::move(call),
                           std::move(ledgerLine)});
}

void LocalAdNetwork::ShowRewardedVideo(const std::string& placement) {
    Record("show " + placement);
    // Taken before the checks, so a show that fails for another reason also uses up the chosen
    // outcome and the next one is Completed again.
    const AdOutcome outcome = std::exchange(nextOutcome_, AdOutcome::Completed);
    auto fail = [this](int code) {
        Queue("showFailed " + std::to_string(code), [code](IAdNetworkListener& l) { l.RewardedVideoAdShowFailedEvent(code); });
    };
    // The order of these checks picks the code when several apply: with no fill and an unknown
    // placement the answer is 509, not 511. The scripted failure comes last, so it needs a show
    // that could otherwise have started.
    if (!initialised_) {
        fail(static_cast<int>(ShowError::NotInitialised));
        return;
    }
    if (showing_) {
        fail(static_cast<int>(ShowError::AlreadyShowing));
        return;
    }
    if (!available_) {
        fail(static_cast<int>(ShowError::NoFill));
        return;
    }
    if (!GetPlacementInfo(placement)) {
        fail(static_cast<int>(ShowError::UnknownPlacement));
        return;
    }
    if (outcome == AdOutcome::ShowFailed) {
        fail(nextErrorCode_);
        return;
    }
    showing_ = Showing_{placement, outcome, nextDelayFrames_, 0.0, false};
    Queue("opened", [](IAdNetworkListener& l) { l.RewardedVideoAdOpenedEvent(); });
    Queue("started", [](IAdNetworkListener& l) { l.RewardedVideoAdStartedEvent(); });
    if (presenter_) {
        presenter_->ShowAd(placement);
        // Draws the full countdown straight away, replacing text left over from the previous
        // video.
        presenter_->UpdateAd(settings_.videoSeconds, false);
    }
}

// Queues what the outcome pays, counting framesLater from the current frame. DuplicateReward
// spreads its two rewards over consecutive frames: with framesLater 1 at frame 100 they arrive at
// 101 and 102. Delayed adds its own wait, so 2 plus a delay of 30 arrives at 132.
void LocalAdNetwork::QueueRewards(const Showing_& show, int framesLater) {
    if (show.outcome == AdOutcome::ClosedWithoutReward) {
        return;
    }
    const std::string paid = show.outcome == AdOutcome::WrongPlacementReward ? kWrongPlacement : show.placement;
    const int times = show.outcome == AdOutcome::DuplicateReward ? 2 : 1;
    const int later = show.outcome == AdOutcome::Delayed ? framesLater + show.delayFrames : framesLater;
    for (int i = 0; i < times; ++i) {
        Queue("rewarded " + paid, [paid](IAdNetworkListener& l) { l.RewardedVideoAdRewardedEvent(paid); }, later + i);
    }
}

void LocalAdNetwork::Close() {
    if (!showing_) {
        return;
    }
    Record("close " + showing_->placement);
    Finish();
}

// Shared end of a video; showing_ must be set. The copy is needed because the reset destroys the
// original, whose outcome and placement still decide the reward.
void LocalAdNetwork::Finish() {
    const Showing_ show = *showing_;
    showing_.reset();
    if (presenter_) {
        presenter_->HideAd();
    }
    // Still false when the player closes during the countdown, which is how an early close
    // forfeits the reward.
    const bool paysAtAll = show.ended;
    // A reward that comes before the close was queued when the video ended.
    const bool rewardAfter = settings_.rewardAfterClose || show.outcome == AdOutcome::Delayed;
    Queue("closed", [](IAdNetworkListener& l) { l.RewardedVideoAdClosedEvent(); });
    if (paysAtAll && rewardAfter) {
        // The close is due one frame ahead, so 2 puts the reward on the frame after it.
        QueueRewards(show, 2);
    }
}

// A pause freezes the countdown only; the frame counter still advances and due callbacks still go
// out. Once a video has ended without closing itself, neither branch below applies and it waits
// for Close.
void LocalAdNetwork::Update(double unscaledDelta) {
    ++frame_;
    if (showing_ && !paused_) {
        showing_->elapsed += unscaledDelta;
        const double left = settings_.videoSeconds - showing_->elapsed;
        if (!showing_->ended && left <= 0.0) {
            showing_->ended = true;
            // The outcome "closed without reward" is the player leaving early.
            if (showing_->outcome == AdOutcome::ClosedWithoutReward) {
                // Undoes the flag so that Finish treats this as an early close and pays nothing.
                showing_->ended = false;
                Record("close " + showing_->placement);
                Finish();
            } else {
                Queue("ended", [](IAdNetworkListener& l) { l.RewardedVideoAdEndedEvent(); });
                if (!settings_.rewardAfterClose && showing_->outcome != AdOutcome::Delayed) {
                    // Queued after "ended" and before Finish queues "closed", so with
                    // closeWhenEnded the next frame delivers ended, rewarded, closed in that
                    // order.
                    QueueRewards(*showing_, 1);
                }
                if (presenter_) {
                    presenter_->UpdateAd(0.0, true);
                }
                if (settings_.closeWhenEnded) {
                    // Empties showing_, so nothing after this may dereference it.
                    Finish();
                }
            }
        } else if (!showing_->ended && presenter_) {
            presenter_->UpdateAd(left, false);
        }
    }
    // Deliveries queued by a listener during this frame wait for the next one.
    std::deque<Delivery> due;
    // Due deliveries are moved out before any listener runs, because a listener may start a show
    // and so add to deliveries_, which would invalidate the iterator.
    for (auto it = deliveries_.begin(); it != deliveries_.end();) {
        if (it->dueFrame <= frame_) {
            due.push_back(std::move(*it));
            it = deliveries_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& d : due) {
        Record(d.ledgerLine);
        // Iterates over a copy, since a callback may add or remove listeners. One added now first
        // hears the next delivery.
        const std::vector<IAdNetworkListener*> listeners = listeners_;
        for (IAdNetworkListener* l : listeners) {
            // Skips a listener that an earlier callback of this delivery removed, as it may
            // already be destroyed.
            if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) {
                d.call(*l);
            }
        }
    }
}

}  // namespace vr::ads
