/*
 * Draws the ad ladder page: the boost tiers and time left, the ad button, and rows for benefits
 * earned and still to come. Events and enabling the page lead to UpdateVisual, which rebuilds it
 * all from the shared status, while Update only ticks the clock and ends the speed-up. Watching an
 * ad is merely requested here; its result comes back as an event. The usingBoost3 flag links the
 * two paths: UpdateVisual turns the speed-up on and Update turns it off.
 */
#include "store/screens/AdLadder.h"

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/screens/AdPermBenefitWidget.h"

#include <algorithm>
#include <cstdio>

namespace vr {

namespace {

constexpr ui::Color kLit{1.0f, 1.0f, 1.0f, 1.0f};
constexpr ui::Color kUnlit{0.4392f, 0.4392f, 0.4392f, 1.0f};
constexpr float kBoostThreeSpeedUp = 0.1f;

void Colour(const engine::Handle<ui::Text>& text, bool lit) {
    if (text) {
        text->color = lit ? kLit : kUnlit;
    }
}

}  // namespace

// Negative time, as after a boost has expired, shows as zero. For example, 9045 seconds give 2
// hours, 30 minutes and 45 seconds, so "2:30:45".
std::string LadderTimeLeft(std::int64_t seconds) {
    if (seconds < 0) {
        seconds = 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600 % 24),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

void AdLadder::Bind(engine::AssetBinder& b) {
    b.Field("SO_AdPermBenefits", SO_AdLadder);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_DebugAdWatchAnytime", SO_DebugAdWatchAnytime);
    b.Field("SE_AdLadderLoaded", SE_AdLadderLoaded);
    b.Field("SE_AdLadderAdResult", SE_AdLadderAdResult);
    b.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
    b.Field("SE_RequestAdLadderAd", SE_RequestAdLadderAd);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    b.Field("SE_AdPermBenefitGranted", SE_AdPermBenefitGranted);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SO_AdLadderSpeedUp", SO_AdLadderSpeedUp);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
}

// The factor is written before the event is raised, so a listener that recomputes the time scale
// reads the new value.
void AdLadder::SetSpeedUp(bool on) {
    usingBoost3 = on;
    // The tracker owns the time scale and adds this factor to the others.
    if (SO_AdLadderSpeedUp) {
        SO_AdLadderSpeedUp->Value = on ? kBoostThreeSpeedUp : 0.0f;
    }
    RaiseIf(SE_RequestUpdateCurrentTimescale);
}

void AdLadder::Awake() {
    listeners_.Add(&SE_AdLadderLoaded, [this] { OnAdLadderLoaded(); });
    listeners_.Add(&SE_AdLadderAdResult, [this](bool) { UpdateVisual(); });
    listeners_.Add(&SE_AdPermBenefitGranted, [this](const std::string& id) { OnBenefitGranted(id); });
    // A redraw one frame after the server's time arrives.
    serverTime_.Add(&SE_ServerTimeOffsetUpdated, [this] { redrawIn_ = 1; });
}

void AdLadder::OnEnable() {
    listeners_.Enable();
    serverTime_.Enable();
    // The state as it is now: a page shown after a load or a watch draws the truth.
    UpdateVisual();
}

void AdLadder::OnDisable() {
    listeners_.Disable();
    serverTime_.Disable();
}

void AdLadder::Start() {
    // Update leaves the text alone while no boost was ever set, and UpdateVisual does so without a
    // status, so the zero is written here.
    if (TimeLeftText && (!SO_AdLadderStatus || SO_AdLadderStatus->Value()->BoostExpires <= 0)) {
        TimeLeftText->SetText("0:00:00");
    }
}

// Without player data the minimum time is returned, for which the status reports 0 seconds left
// and no tier.
DateTimeOffset AdLadder::Now() const {
    return SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::MinValue();
}

void AdLadder::OnAdLadderLoaded() {
    UpdateVisual();
}

void AdLadder::OnRequestAdLadderAd() {
    RaiseIf(SE_RequestPlayButtonTap);
    RaiseIf(SE_RequestAdLadderAd);
}

void AdLadder::UpdateVisual() {
    if (SO_AdLadderStatus) {
        const AdLadderStatus& status = *SO_AdLadderStatus->Value();
        Colour(Benefit1Text, status.HasBoostOne(Now()));
        Colour(Benefit2Text, status.HasBoostTwo(Now()));
        Colour(Benefit3Text, status.HasBoostThree(Now()));
        const bool debug = SO_DebugAdWatchAnytime && SO_DebugAdWatchAnytime->Value;
        // The notice that an ad is available is posted unless the third tier holds; then it is
        // removed and the button locked, except in debug mode, which keeps both on.
        bool post = true;
        if (status.HasBoostThree(Now())) {
            if (AdPlayButton) {
                AdPlayButton->SetInteractable(debug);
            }
            // Only the change to on is announced, so repeated redraws don't ask for a new time
            // scale each time.
            if (!usingBoost3) {
                SetSpeedUp(true);
            }
            post = debug;
        } else if (AdPlayButton) {
            AdPlayButton->SetInteractable(true);
        }
        auto notice = message_keys::AdLadderAvailable.Categorizer();
        RaiseIf(post ? SE_AddMessageForNotification : SE_RequestRemoveMessageByCategorizer, notice);
        if (TimeLeftText) {
            TimeLeftText->SetText(LadderTimeLeft(status.SecondsLeft(Now())));
        }
    }
    if (!SO_AdLadder || !SO_AdLadder->Values() || SO_AdLadder->Values()->empty() || !BenefitsVert ||
        !PermBenefitPrefab) {
        return;
    }
    // Only benefit rows are cleared; other children of the container stay.
    for (const auto& child : BenefitsVert->Children()) {
        if (child->GetComponent<AdPermBenefitWidget>()) {
            child->SetActive(false);
            child->Destroy();
        }
    }
    const AdLadderStatus& status = *SO_AdLadderStatus->Value();
    std::vector<std::shared_ptr<InstancedAdPermBenefit>> earned;
    for (const auto& r : SO_AdLadderStatus->Value()->Rewards()) {
        if (r) {
            earned.push_back(r);
        }
    }
    // Keeps the two highest thresholds and shows them in rising order: 5, 10 and 20 sort to 20,
    // 10, 5, are cut to 20, 10 and reversed to 10, 20. The work is done on a copy, so the saved
    // order of the rewards is untouched.
    std::stable_sort(earned.begin(), earned.end(), [](const auto& a, const auto& b) { return a->Threshold > b->Threshold; });
    if (earned.size() > 2) {
        earned.resize(2);
    }
    std::reverse(earned.begin(), earned.end());
    int rows = 0;
    for (const auto& e : earned) {
        AdPermBenefitWidget& row = PermBenefitPrefab(*BenefitsVert);
        row.SetInstancedItem(e);
        row.TotalAdsWatched = status.TotalAdsWatched;
        row.UpdateVisual();
        ++rows;
    }
    std::vector<std::shared_ptr<AdPermBenefit>> toCome;
    for (const auto& b : *SO_AdLadder->Values()) {
        // A benefit is still to come only if its count is above the ads watched and its id is not
        // among the awarded ones.
        if (!b || b->MinAdWatches <= status.TotalAdsWatched) {
            continue;
        }
        const auto& awarded = SO_AdLadderStatus->Value()->Rewards();
        if (std::none_of(awarded.begin(), awarded.end(), [&](const auto& a) { return a && a->IdKey == b->IdKey; })) {
            toCome.push_back(b);
        }
    }
    std::stable_sort(toCome.begin(), toCome.end(),
                     [](const auto& a, const auto& b) { return a->MinAdWatches < b->MinAdWatches; });
    // At most the 12 nearest benefits are listed, and only the very next one shows its info.
    for (std::size_t i = 0; i < toCome.size() && i < 12; ++i) {
        AdPermBenefitWidget& row = PermBenefitPrefab(*BenefitsVert);
        row.item = toCome[i];
        row.ShowInfo = i == 0;
        row.TotalAdsWatched = status.TotalAdsWatched;
        row.UpdateVisual();
        ++rows;
    }
    if (auto* element = BenefitsVert->GetComponent<ui::LayoutElement>()) {
        // The height follows the rows made: 2 earned and 12 to come give 8 + 42 * 14 = 596. The
        // layout must be invalidated after the change to take it up.
        element->preferredHeight = 8.0f + 42.0f * static_cast<float>(rows);
        ui::RectTransform::InvalidateLayoutOf(*element);
    }
}

void AdLadder::Update() {
    // The test for 0 or more comes first, so the counter stops at -1 instead of falling further.
    if (redrawIn_ >= 0 && redrawIn_-- == 0) {
        UpdateVisual();
    }
    if (!SO_AdLadderStatus || SO_AdLadderStatus->Value()->BoostExpires <= 0) {
        return;
    }
    // The clock is redrawn once per timeInterval rather than on each frame; the speed-up can
    // therefore outlast its tier by up to about one interval.
    accum += GetEngine().GetTime().deltaTime();
    if (accum < timeInterval) {
        return;
    }
    accum = 0.0f;
    const AdLadderStatus& status = *SO_AdLadderStatus->Value();
    if (TimeLeftText) {
        TimeLeftText->SetText(LadderTimeLeft(status.SecondsLeft(Now())));
    }
    // The third tier ends while more than zero time is left, at 4 hours, so this check cannot wait
    // for the boost to expire.
    if (usingBoost3 && !status.HasBoostThree(Now())) {
        SetSpeedUp(false);
    }
}

// The reward must already be in the status when the event arrives, since the modal is built from
// that record; an unknown id shows nothing. The first match ends the search, so one grant opens at
// most one modal.
void AdLadder::OnBenefitGranted(const std::string& idKey) {
    if (!RewardModalPrefab || !SO_AdLadderStatus || !SE_AddModalViewStack) {
        return;
    }
    for (const auto& r : SO_AdLadderStatus->Value()->Rewards()) {
        if (r && r->IdKey == idKey) {
            if (IModalView* modal = RewardModalPrefab(r)) {
                SE_AddModalViewStack->Raise(modal, true);
            }
            return;
        }
    }
}

}  // namespace vr
