/*
 * Declares a component steered from outside by two events, one carrying progress amounts and one
 * asking to show or hide, and by the tap on the retry button. Bind fills the event pointers, and
 * enabling connects them to the handlers through the two cue events. The handlers change the plain
 * state below and hand anything that takes time to a coroutine. Handles to the repeatable
 * coroutines are kept, so that a newer run replaces the older one.
 */
#pragma once

// The full-screen loading screen: an accumulating progress bar, rotating
// tips, a retry button after 15 s without progress, and a 40 s watchdog that
// gives up on the launch and offers the support upload. All its clocks run
// on scaled game time. Every showing re-arms the watchdog and the retry
// delay, and the tips never run out: an exhausted pool starts over.

#include "app/DebugUploadData.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class CanvasGroup;
class Image;
class LocalizedText;
class RectTransform;
}  // namespace ui

class GameLoading : public engine::Component {
public:
    // A tip changes only when a progress report arrives after this many seconds, so a stalled load
    // keeps its tip.
    static constexpr float kSwapTermAfter = 0.75f;
    static constexpr double kRetryDelay = 15.0;
    static constexpr float kRetryFade = 0.3f;
    static constexpr float kScreenFade = 0.25f;
    static constexpr float kBarTween = 0.5f;

    engine::Handle<ui::Image> LoadingScreenContainer;
    engine::Handle<ui::RectTransform> LoadingBarContainer;
    engine::Handle<ui::RectTransform> LoadingBar;
    engine::Handle<ui::LocalizedText> LoadingTextLocalize;
    engine::Handle<ui::RectTransform> RetryContainer;
    engine::Handle<ui::CanvasGroup> RetryCanvasGroup;
    ModalTemplate<DebugUploadData> DebugUploadDataModal;
    GameEventOfIModalViewBool* SE_AddModalToStack = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestReInitializeDataConnection = nullptr;
    GameEventFloat* SE_AnimateLoadingPercent = nullptr;
    GameEventBool* SE_DisplayLoadingScreen = nullptr;

    CueEventOfFloat AnimateLoadingPercentEvent;
    CueEventOfBool DisplayLoadingScreenEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "GameLoading"; }

    void OnAmimateLoadingPercent(float amount);
    void OnDisplayLoadingScreen(bool display);
    void OnRetryButtonSelected();
    void PickAndSetNewTerm();
    // Ends every running routine of this component, a hide included, and sets the watchdog back;
    // retryCount stays as it is.
    void ResetRetry();

    float Percent() const { return percent; }
    const std::string& CurrentTerm() const { return currentTerm; }
    int RetryCount() const { return retryCount; }
    bool LoadingScreenDisabled() const { return loadingScreenDisabled; }
    static const std::vector<std::string>& TipPool();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine FadeScreen(bool display, float tweenTime);
    engine::Routine AnimateGauge(float toWidth, float tweenTime);
    engine::Routine DelayReloadAccount();
    engine::Routine AnimateRetryAlpha(bool show);
    engine::Routine DisableScreen();

    void StartHide();
    void RestartRetryDelay();
    void HideRetryPanel();
    void ShowFromStart();
    void GiveUp();
    void Restart(engine::RoutineHandle& handle, engine::Routine routine);

    // A fraction capped at 1, not a number out of 100.
    float percent = 0.0f;
    float timeToSwapTerm = 0.0f;
    float totalTimeVisible = 0.0f;
    float maxTimeVisible = 40.0f;
    int retryCount = 0;
    int maxRetries = 2;
    // Set when the hide begins, not when it ends, and cleared by the next showing.
    bool loadingScreenDisabled = false;
    std::vector<std::string> loadingTextTerms;
    std::string currentTerm;
    // Tips the next pick leaves out. currentTerm joins them only when that pick begins.
    std::vector<std::string> shownTerms;

    // DisableScreen has no handle here, so only StopAllRoutines can end it early.
    engine::RoutineHandle fadeRoutine_;
    engine::RoutineHandle gaugeRoutine_;
    engine::RoutineHandle retryRoutine_;
    engine::RoutineHandle retryFadeRoutine_;
    LazyListener<GameEventFloatListener> percentListener_;
    LazyListener<GameEventBoolListener> displayListener_;
};

}  // namespace vr
