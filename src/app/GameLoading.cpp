/*
 * Runs the loading screen as coroutines that events start and replace. Progress reports add up to
 * one fraction; a report moves the bar, hides the retry panel and starts the retry wait anew. A
 * display request either begins a showing from zero or starts the hide, and the watchdog in Update
 * ends in that same hide. StopAllRoutines has to come before a showing or a hide starts its own
 * routines, because it would end those as well. Once the hide has begun, loadingScreenDisabled
 * stops the clocks in Update until the next showing.
 */
#include "app/GameLoading.h"

#include "common/AnalyticsManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vr {

namespace {

float Lerp(float from, float to, float u) {
    return from + (to - from) * std::clamp(u, 0.0f, 1.0f);
}

// Eases in and out: the slope is zero at both ends. A u of 0.25 gives 0.0625 * 2.5 = 0.156, and
// 0.5 gives 0.5.
float SmoothStep(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

}  // namespace

const std::vector<std::string>& GameLoading::TipPool() {
    static const std::vector<std::string> pool = {
        "LDR/LDR_LoadingMessage1", "LDR/LDR_LoadingMessage2", "LDR/LDR_LoadingMessage3",
        "LDR/LDR_LoadingMessage4", "LDR/LDR_LoadingMessage5", "LDR/LDR_LoadingMessage6",
        "LDR/LDR_LoadingMessage7", "LDR/LDR_LoadingMessage8",
    };
    return pool;
}

void GameLoading::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_AddModalToStack", SE_AddModalToStack);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("SE_RequestReInitializeDataConnection", SE_RequestReInitializeDataConnection);
    binder.Field("SE_AnimateLoadingPercent", SE_AnimateLoadingPercent);
    binder.Field("SE_DisplayLoadingScreen", SE_DisplayLoadingScreen);
}

void GameLoading::OnEnable() {
    HideRetryPanel();
    AnimateLoadingPercentEvent.AddListener<&GameLoading::OnAmimateLoadingPercent>(this);
    DisplayLoadingScreenEvent.AddListener<&GameLoading::OnDisplayLoadingScreen>(this);
    // Both event assets are used without a null check here and in OnDisable, so they must be bound
    // before the component is enabled.
    SE_AnimateLoadingPercent->RegisterListener(
        percentListener_.Get(SE_AnimateLoadingPercent, AnimateLoadingPercentEvent));
    SE_DisplayLoadingScreen->RegisterListener(
        displayListener_.Get(SE_DisplayLoadingScreen, DisplayLoadingScreenEvent));
    if (LoadingScreenContainer) {
        LoadingScreenContainer->GetNode().SetActive(true);
    }
    loadingTextTerms = TipPool();
    // currentTerm is kept, so the next pick puts it among the shown tips first and doesn't repeat
    // it.
    shownTerms.clear();
    totalTimeVisible = 0.0f;
}

void GameLoading::OnDisable() {
    SE_AnimateLoadingPercent->UnregisterListener(
        percentListener_.Get(SE_AnimateLoadingPercent, AnimateLoadingPercentEvent));
    SE_DisplayLoadingScreen->UnregisterListener(
        displayListener_.Get(SE_DisplayLoadingScreen, DisplayLoadingScreenEvent));
    AnimateLoadingPercentEvent.RemoveListener<&GameLoading::OnAmimateLoadingPercent>(this);
    DisplayLoadingScreenEvent.RemoveListener<&GameLoading::OnDisplayLoadingScreen>(this);
}

void GameLoading::Start() {
    PickAndSetNewTerm();
}

void GameLoading::Update() {
    if (loadingScreenDisabled) {
        return;
    }
    const float dt = GetTime().deltaTime();
    timeToSwapTerm += dt;
    totalTimeVisible += dt;
    if (totalTimeVisible > maxTimeVisible) {
        AnalyticsManager::LogEvent("DBG_LaunchLoadFailed");
        GiveUp();
        // Without this the limit would still be exceeded on the next frame, and GiveUp could run
        // again before the hide has stopped the clocks.
        totalTimeVisible = 0.0f;
    }
}

void GameLoading::GiveUp() {
    if (DebugUploadData* modal = DebugUploadDataModal.Instantiate()) {
        modal->ShowLoadingFailed();
        SE_AddModalToStack->Raise(modal, true);
    }
    // The hide doesn't depend on the modal: if none could be made, the screen still goes away.
    StartHide();
}

void GameLoading::OnAmimateLoadingPercent(float amount) {
    // Amounts are added up, not set: three reports of 0.4 give 0.4, 0.8 and then 1.0, where the
    // cap holds.
    percent = std::min(percent + amount, 1.0f);
    if (timeToSwapTerm > kSwapTermAfter) {
        PickAndSetNewTerm();
    }
    RestartRetryDelay();
    HideRetryPanel();
    if (LoadingBarContainer && LoadingBar) {
        // The target comes from the container's present width: half progress in a container 400
        // wide sends the bar to 200.
        Restart(gaugeRoutine_, AnimateGauge(percent * LoadingBarContainer->width(), kBarTween));
    }
}

void GameLoading::OnDisplayLoadingScreen(bool display) {
    if (!display) {
        StartHide();
        return;
    }
    ShowFromStart();
}

void GameLoading::ShowFromStart() {
    percent = 0.0f;
    // Has to run before the routines below are started. It also ends a DisableScreen still under
    // way, which would otherwise switch the container off during the new showing.
    ResetRetry();
    if (LoadingBar) {
        LoadingBar->SetWidth(1.0f);
    }
    if (LoadingScreenContainer) {
        LoadingScreenContainer->GetNode().SetActive(true);
    }
    // A new showing gets its own watchdog, tip clock and retry delay.
    loadingScreenDisabled = false;
    RestartRetryDelay();
    Restart(fadeRoutine_, FadeScreen(true, kScreenFade));
}

void GameLoading::OnRetryButtonSelected() {
    ++retryCount;
    // Stopping comes first, so that the hide started by GiveUp or the routines started by
    // ShowFromStart survive this tap.
    StopAllRoutines();
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    HideRetryPanel();
    // With maxRetries at 2, the first and second taps load again and the third gives up.
    // ShowFromStart leaves retryCount alone, so the count carries over from one showing to the
    // next.
    if (retryCount > maxRetries) {
        GiveUp();
        return;
    }
    ShowFromStart();
    SE_RequestReInitializeDataConnection->Raise();
}

// Picks at random among the tips not yet shown in this round. With eight tips, the ninth pick
// finds none left, clears the list, puts the eighth tip back and chooses among the other seven.
void GameLoading::PickAndSetNewTerm() {
    timeToSwapTerm = 0.0f;
    if (!currentTerm.empty()) {
        shownTerms.push_back(currentTerm);
    }
    auto candidatesNow = [this] {
        std::vector<std::string> candidates;
        for (const std::string& term : loadingTextTerms) {
            if (std::find(shownTerms.begin(), shownTerms.end(), term) == shownTerms.end()) {
                candidates.push_back(term);
            }
        }
        return candidates;
    };
    std::vector<std::string> candidates = candidatesNow();
    if (candidates.empty()) {
        // Every tip has been shown: start over, without repeating the last one.
        shownTerms.clear();
        if (!currentTerm.empty()) {
            shownTerms.push_back(currentTerm);
        }
        candidates = candidatesNow();
    }
    // A pool holding only the current tip ends here: the text stays, and the tip clock has already
    // been set back.
    if (candidates.empty()) {
        return;
    }
    // The result is used directly as an index, so this relies on Range leaving out its upper
    // bound.
    const int index = engine::Random::Game().Range(0, static_cast<int>(candidates.size()));
    currentTerm = candidates[static_cast<std::size_t>(index)];
    if (LoadingTextLocalize) {
        LoadingTextLocalize->SetTerm(currentTerm);
    }
}

void GameLoading::ResetRetry() {
    StopAllRoutines();
    HideRetryPanel();
    totalTimeVisible = 0.0f;
}

void GameLoading::HideRetryPanel() {
    if (RetryContainer) {
        RetryContainer->GetNode().SetActive(false);
    }
}

// Stops the routine behind the handle even when the component is inactive; in that case the new
// one is dropped and not started.
void GameLoading::Restart(engine::RoutineHandle& handle, engine::Routine routine) {
    handle.Stop();
    if (isActiveAndEnabled()) {
        handle = StartRoutine(std::move(routine));
    }
}

void GameLoading::RestartRetryDelay() {
    Restart(retryRoutine_, DelayReloadAccount());
}

void GameLoading::StartHide() {
    if (isActiveAndEnabled()) {
        StartRoutine(DisableScreen());
    }
}

engine::Routine GameLoading::DelayReloadAccount() {
    co_await engine::WaitForSeconds{kRetryDelay};
    // A panel that is already showing keeps its alpha and isn't faded in a second time.
    if (RetryContainer && !RetryContainer->GetNode().activeSelf()) {
        if (RetryCanvasGroup) {
            // AnimateRetryAlpha waits a frame before its first write, so the panel would otherwise
            // appear for a moment at its old alpha.
            RetryCanvasGroup->alpha = 0.0f;
        }
        RetryContainer->GetNode().SetActive(true);
        Restart(retryFadeRoutine_, AnimateRetryAlpha(true));
    }
}

engine::Routine GameLoading::AnimateRetryAlpha(bool show) {
    const float from = show ? 0.0f : 1.0f;
    const float to = show ? 1.0f : 0.0f;
    float clock = 0.0f;
    while (true) {
        co_await engine::NextFrame{};
        clock += GetTime().deltaTime();
        if (clock >= kRetryFade) {
            break;
        }
        if (RetryCanvasGroup) {
            RetryCanvasGroup->alpha = Lerp(from, to, clock / kRetryFade);
        }
    }
    // The loop leaves before writing the end value, so it is set exactly here.
    if (RetryCanvasGroup) {
        RetryCanvasGroup->alpha = to;
    }
}

engine::Routine GameLoading::DisableScreen() {
    // Stopped before any waiting, so the retry panel can't come up while the screen is on its way
    // out.
    retryRoutine_.Stop();
    loadingScreenDisabled = true;
    // A load that ends within a frame of its last report still shows its bar
    // filling, on a screen that has come in fully: the fade-out waits for both.
    while (gaugeRoutine_.IsRunning() || fadeRoutine_.IsRunning()) {
        co_await engine::NextFrame{};
    }
    // Awaited directly and not stored in fadeRoutine_, so the wait above only ever concerns an
    // earlier fade. The container is switched off after this one has ended.
    co_await FadeScreen(false, kScreenFade);
    if (LoadingScreenContainer) {
        LoadingScreenContainer->GetNode().SetActive(false);
    }
}

engine::Routine GameLoading::FadeScreen(bool display, float tweenTime) {
    if (!LoadingScreenContainer) {
        co_return;
    }
    // Starting from the present alpha lets a fade take over from an interrupted one without a
    // jump; a screen already at its target skips the loop. From 0 to 1 over 0.25 s, a clock of 0.1
    // gives 0.4.
    const float start = LoadingScreenContainer->color.a;
    const float target = display ? 1.0f : 0.0f;
    float last = start;
    float clock = 0.0f;
    while (last != target && clock < tweenTime) {
        // The container is looked up again after each frame's wait, since it may have gone in the
        // meantime.
        if (!LoadingScreenContainer) {
            co_return;
        }
        last = Lerp(start, target, clock / tweenTime);
        LoadingScreenContainer->SetAlpha(last);
        clock += GetTime().deltaTime();
        co_await engine::NextFrame{};
    }
}

engine::Routine GameLoading::AnimateGauge(float toWidth, float tweenTime) {
    // A new report can replace this routine midway, and the bar then goes on from the width it has
    // reached. From 100 to 200 over 0.5 s, it stands at 150 after 0.25 s.
    const float from = LoadingBar ? LoadingBar->width() : toWidth;
    float clock = 0.0f;
    while (LoadingBar && LoadingBar->width() != toWidth && clock < tweenTime) {
        LoadingBar->SetWidth(from + (toWidth - from) * SmoothStep(clock / tweenTime));
        clock += GetTime().deltaTime();
        co_await engine::NextFrame{};
    }
    if (LoadingBar) {
        LoadingBar->SetWidth(toWidth);
    }
}

}  // namespace vr
