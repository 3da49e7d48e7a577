/*
 * Runs the tower page: the unlock gauge, the buttons that start a climb or open the page's modals,
 * and the switch between the tower's picture and the fight view. AddTowerScreenMaker registers a
 * maker that builds and binds the page, whose OnEnable hooks the listeners, links the page to
 * TowerRunDriver and refreshes what is shown. Starts go through StartTower to AnimateStartTower,
 * which raises SE_BeginTowerCombat and then reads the combat mode and the tower's status to learn
 * whether a climb began. Until that routine ends, OnCombatModeUpdated leaves the two panels to it.
 * Calls between page, driver and fight view go through handles that are tested first.
 */
#include "tower/screens/TowerScreen.h"

#include "app/PageParts.h"
#include "app/modals/AlertModalView.h"
#include "app/navigation/NavigationInstaller.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "hunts/HuntManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "progress/records/MetricCategory.h"
#include "tower/TowerManager.h"
#include "tower/TowerRunDriver.h"
#include "buffs/records/InstancedPotion.h"
#include "combat/screens/TowerFightView.h"
#include "platform/engine/Scene.h"
#include "tower/records/TowerCombatStatus.h"
#include "tower/screens/TowerHeader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

namespace vr {

namespace pp = page_parts;

// The strings are the names the binder knows the fields by, so a member can be renamed only if its
// string stays as it is. This has to run before the first OnEnable, which hands these events to
// the listener table and reads the variables.
void TowerScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_CurrentHuntUpdated", SE_CurrentHuntUpdated);
    b.Field("SE_HighestLandingUpdated", SE_HighestLandingUpdated);
    b.Field("SE_CombatModeUpdated", SE_CombatModeUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_BeginTowerCombat", SE_BeginTowerCombat);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestStartTowerLanding", SE_RequestStartTowerLanding);
    b.Field("SE_InitialTutorialComplete", SE_InitialTutorialComplete);
    b.Field("SE_AddModalView", SE_AddModalView);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_AddModalViewSubScreen", SE_AddModalViewSubScreen);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
}

void TowerScreenScript::OnEnable() {
    // The tables are filled once and afterwards only switched on and off, so a page shown again
    // does not hear an event twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_HighestLandingUpdated, [this] { OnUpdateTowerUnlock(); });
        listeners_.Add(&SE_RenownUpdated, [this] { OnUpdateTowerUnlock(); });
        listeners_.Add(&SE_CurrentHuntUpdated, [this] { OnUpdateTowerUnlock(); });
        listeners_.Add(&SE_CombatModeUpdated, [this] { OnCombatModeUpdated(); });
        listeners_.Add(&SE_RequestStartTowerLanding, [this](int landing) { OnStartLandingRequested(landing); });
        // Heard only while the tribute button waits for the first tutorial.
        tutorialListener_.Add(&SE_InitialTutorialComplete, [this] {
            OnCombatModeUpdated();
            // The listener is switched off at the end of the frame and not inside its own call,
            // because the refresh above can enable it again through UpdateTributeButton. The
            // screen is passed as a parameter, not captured: a parameter is copied into the
            // coroutine's frame, while a capture would die with the temporary lambda at the first
            // wait.
            StartRoutine([](engine::Handle<TowerScreenScript> self) -> engine::Routine {
                co_await engine::EndOfFrame{};
                if (self) {
                    self->tutorialListener_.Disable();
                }
            }(engine::Handle<TowerScreenScript>(this)));
        });
    }
    listeners_.Enable();
    ConnectRun();
    SubMatrixScreen::OnEnable();
    // Both refreshes run on each enabling, since changes raised while the page was disabled went
    // unheard.
    OnUpdateTowerUnlock();
    OnCombatModeUpdated();
}

void TowerScreenScript::ConnectRun() {
    // The climb's fight is the tower's run driver's; the page shows it and its landing rewards.
    engine::Node* node = GetNode().GetScene().FindRoot("TowerRunDriver");
    TowerRunDriver* driver = node ? node->GetComponent<TowerRunDriver>() : nullptr;
    // Nothing is done without a driver, and the next enabling tries again. The handle remembers
    // which driver was linked, so repeated enablings skip the work, while a new driver is linked
    // afresh.
    if (!driver || connected_.Get() == driver) {
        return;
    }
    connected_ = engine::Handle<TowerRunDriver>(driver);
    // The fight view's callbacks hold this handle and not the raw pointer. Once the driver is
    // gone, the view gets a null policy, a potion tap does nothing and the stacks read 0.
    const engine::Handle<TowerRunDriver> run(driver);
    if (TowerFightView* fight = TowerCombat.Get()) {
        fight->Policy = [run]() -> TowerCombatPolicy* { return run ? run->Policy() : nullptr; };
        fight->OnPotionButtonSelected = [run](PotionTypes kind) {
            if (run) {
                run->OnPotionButtonSelected(kind);
            }
        };
        fight->PotionStacks = [run](PotionTypes kind) -> std::int64_t {
            const auto potion = run ? run->CombatPotion(kind) : nullptr;
            return potion && potion->Inventory ? potion->Inventory->Stacks : 0;
        };
    }
    driver->BuyPotion = [self = engine::Handle<TowerScreenScript>(this)](const std::shared_ptr<InstancedPotion>& potion) {
        TowerScreenScript* live = self.Get();
        // The modal is null when the screen is gone or has no BuyPotionModal, so a modal that is
        // not null also proves that live can be used on the next lines.
        IModalView* modal = live && live->BuyPotionModal ? live->BuyPotionModal(potion) : nullptr;
        if (modal && live->SE_AddModalViewStack) {
            live->SE_AddModalViewStack->Raise(modal, true);
        }
    };
    driver->TopReached = [self = engine::Handle<TowerScreenScript>(this)](bool enterChamber) {
        if (TowerScreenScript* live = self.Get()) {
            live->ShowChamberAlert(enterChamber);
        }
    };
    driver->ShowLandingRewards = [self = engine::Handle<TowerScreenScript>(this)](
                                     const std::vector<std::shared_ptr<TowerDropReward>>& rewards) {
        // False also covers a screen that no longer exists, so the driver gets the same answer as
        // for a page that is off screen.
        TowerScreenScript* live = self.Get();
        return live && live->ShowLandingRewards(rewards);
    };
    driver->FailedModal = [self = engine::Handle<TowerScreenScript>(this)] {
        if (TowerScreenScript* live = self.Get()) {
            live->ShowFailedModal();
        }
    };
    // The climb tells its view what happens while the view is on screen.
    driver->Presenter = [view = TowerCombat]() -> ITowerFightPresenter* {
        // Looked up at each call, so the answer follows the view as it is shown and hidden.
        // AnimateStartTower relies on this when it shows the fight view before it asks for the
        // climb.
        TowerFightView* live = view.Get();
        return live && live->GetNode().activeInHierarchy() ? live : nullptr;
    };
}

void TowerScreenScript::OnDisable() {
    // Both tables go off here. The tutorial listener may have been enabled separately by
    // UpdateTributeButton, so disabling the main table alone would leave it listening.
    listeners_.Disable();
    tutorialListener_.Disable();
    SubMatrixScreen::OnDisable();
}

// Shows either the gauge or the start buttons, depending on whether renown and completed hunts
// have brought the progress to 1. Without a party or a version config it leaves the page as it
// stands.
void TowerScreenScript::OnUpdateTowerUnlock() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return;
    }
    const TowerConfig& config = SO_VersionConfig->Value->TowerConfig;
    const float progress = std::min(1.0f, TowerUnlockProgress(config, party->Renown, CompletedHuntCount(party.get())));
    const bool open = progress >= 1.0f;
    pp::Show(GaugeBackground, !open);
    pp::Show(TowerButtons, open);
    // Before any landing is reached there is a single enter button. From the first landing on, it
    // gives way to the pair that starts from the bottom or opens the chooser.
    const bool reached = party->towerStats.HighestLandingAchieved > 0;
    pp::Show(EnterTowerButton, !reached);
    pp::Show(EnterLanding1Button, reached);
    pp::Show(EnterLatestButton, reached);
    if (!open) {
        // The running animation is stopped first, or two routines would write the bar's width in
        // turn.
        gauge_.Stop();
        gauge_ = StartRoutine(AnimateGauge(progress * GaugeWidth, kGaugeSeconds));
        if (ui::Text* text = TowerText.Get()) {
            // The count is rounded up, so a step begun is shown as a whole one: progress 0.25 of a
            // total of 10 gives 2.5 and reads 3/10.
            const int total = config.TowerCompleteNumber;
            text->SetText(std::to_string(static_cast<int>(std::ceil(progress * static_cast<float>(total)))) + "/" +
                          std::to_string(total));
        }
    } else if (!party->towerStats.Unlocked) {
        // The flag is what keeps the event to one log per party record, as this method runs again
        // on every renown, hunt and landing update.
        party->towerStats.Unlocked = true;
        AnalyticsManager::LogEvent("TowerUnlocked");
    }
}

// Moves the bar from its present width, so an animation that replaces another carries on from
// where that one stopped. With seconds at 0 or less the loop is skipped and the final width is set
// at once.
engine::Routine TowerScreenScript::AnimateGauge(float toWidth, float seconds) {
    ui::RectTransform* bar = Gauge.Get();
    if (!bar) {
        co_return;
    }
    const float from = bar->sizeDelta().x;
    float t = 0.0f;
    // The handle is tested again after each wait, because bar is a raw pointer and the node may
    // have been destroyed between frames.
    while (Gauge && seconds > 0.0f && t < seconds) {
        t += GetEngine().GetTime().deltaTime();
        bar->SetSizeDelta({ui::Lerp(from, toWidth, std::min(t / seconds, 1.0f)), bar->sizeDelta().y});
        co_await engine::NextFrame{};
    }
    if (Gauge) {
        bar->SetSizeDelta({toWidth, bar->sizeDelta().y});
    }
}

// Tribute needs an active character and a combat mode other than NonCombat. The first tutorial
// matters only while Questing; in the remaining modes the button is open without it.
bool TowerScreenScript::TributeAllowed() const {
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const auto active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (mode == CombatMode::NonCombat || !active) {
        return false;
    }
    return mode != CombatMode::Questing || active->tutorialStatus.InitialTutorialComplete();
}

void TowerScreenScript::UpdateTributeButton() {
    const bool allowed = TributeAllowed();
    if (TributeButton) {
        TributeButton->SetInteractable(allowed);
    }
    // The page must be enabled for this: the method can be reached at the end of the start
    // routine, and a listener enabled after OnDisable would stay on while the page is off.
    if (!allowed && isActiveAndEnabled()) {
        tutorialListener_.Enable();
    }
}

void TowerScreenScript::OnCombatModeUpdated() {
    // The mode alone is not enough, a status with party members is needed too. AnimateStartTower
    // makes the same test for its started flag, and the two must stay alike or the page would show
    // a different panel after the fade than after the next mode update.
    const bool climbing = SO_CurrentCombatMode && SO_CurrentCombatMode->Value() == CombatMode::Tower &&
                          SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue() &&
                          !SO_TowerCombatStatus->Value()->partyMembers.empty();
    // The start's fade ends by itself; a climb it began is shown then.
    if (Starting()) {
        return;
    }
    pp::Show(TowerCombatRect, climbing);
    pp::Show(TowerGraphicRect, !climbing);
    if (!climbing) {
        UpdateTributeButton();
    }
}

void TowerScreenScript::OnRestartButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    StartTower(0);
}

void TowerScreenScript::OnStartHighestLandingButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // Tested before the chooser opens, so the player is not offered landings that would be
    // refused. StartTower tests again, because the mode may have changed by the time a landing is
    // requested.
    if (Refused()) {
        return;
    }
    if (TowerLandingChooserModal* chooser = Modals.Chooser.Instantiate()) {
        chooser->UpdateVisual();
        AddModal(chooser, true);
    }
}

void TowerScreenScript::OnStartLandingRequested(int landing) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const int highest = party ? party->towerStats.HighestLandingAchieved : 0;
    // Keeps the landing between 0 and one below the highest reached. With a highest of 3, a
    // request for 5 becomes 2; with none reached the upper bound is -1 and the outer max makes it
    // 0, the same value the restart button passes.
    StartTower(std::max(0, std::min(landing, highest - 1)));
}

void TowerScreenScript::PayTributeButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    if (TributeModal* tribute = Modals.Tribute.Instantiate()) {
        tribute->UpdateVisual();
        AddModal(tribute, true);
    }
}

void TowerScreenScript::OnTowerStatsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    if (TowerStatsModal* stats = Modals.Stats.Instantiate()) {
        stats->UpdateVisual();
        AddModal(stats, true);
    }
}

void TowerScreenScript::OnSettingsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // The climb's settings and flight stand on the Tower page's own stack.
    if (DungeonSettingsModal* settings = Modals.Settings.Instantiate()) {
        settings->ScreenStack = SubscreenName::TowerScreen;
        AddModal(settings, true);
    }
}

void TowerScreenScript::ShowFailedModal() {
    if (TowerFailedModal* failed = Modals.Failed.Instantiate()) {
        AddModal(failed, false);
    }
}

bool TowerScreenScript::ShowLandingRewards(const std::vector<std::shared_ptr<TowerDropReward>>& rewards) {
    // Off screen, nothing would count the modal down: the climb collects at once.
    if (!GetNode().activeInHierarchy()) {
        return false;
    }
    TowerLandingRewardsModal* modal = Modals.LandingRewards.Instantiate();
    if (!modal) {
        return false;
    }
    // The rewards are set before UpdateVisual so that the first drawing already has them.
    // Returning true tells the driver that the modal was made for them.
    modal->LandingRewards = rewards;
    modal->UpdateVisual();
    AddModal(modal, false);
    return true;
}

void TowerScreenScript::ShowChamberAlert(bool enterChamber) {
    AlertModalView* alert = AlertModal ? AlertModal() : nullptr;
    if (!alert || !SE_AddModalViewStack) {
        return;
    }
    if (enterChamber) {
        alert->SetVariables("TWR/TWR_EnterChamberTitle", "TWR/TWR_EnterChamberDesc", "Ok");
    } else {
        alert->SetVariables("TWR/TWR_CantChamberTitle", "TWR/TWR_CantChamberDesc", "Ok");
    }
    SE_AddModalViewStack->Raise(alert, true);
}

// Sends the modal to the Tower page's own stack. The modals opened by a tap pass true for the
// flag, while the failed and landing rewards modals, which the driver brings up, pass false.
void TowerScreenScript::AddModal(IModalView* modal, bool stack) {
    if (SE_AddModalViewSubScreen) {
        SE_AddModalViewSubScreen->Raise(modal, SubscreenName::TowerScreen, stack);
    }
}

// More than a test: in the two dungeon modes it also puts up the alert that explains the refusal,
// so call it only in answer to a player's request. The answer is true even when no alert could be
// made.
bool TowerScreenScript::Refused() {
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    if (mode != CombatMode::Vaultreach && mode != CombatMode::EventVaultreach) {
        return false;
    }
    Debug::LogFormat("A tower climb is refused during a dungeon run");
    if (AlertModalView* alert = AlertModal ? AlertModal() : nullptr) {
        alert->SetVariables("TWR/TWR_CantTowerHdr", "TWR/TWR_CantTowerDesc", "Ok");
        RaiseIf(SE_AddModalView, alert);
    }
    return true;
}

void TowerScreenScript::StartTower(int landing) {
    // A second request while the start animation runs is dropped, not queued, so one start raises
    // one begin event.
    if (Refused() || Starting()) {
        return;
    }
    starting_ = StartRoutine(AnimateStartTower(kStartSeconds, kStartScale, landing));
}

// Grows the picture, asks for the climb, fades the picture out and puts everything back for the
// next start. The scale, colour and sibling order it changes are restored on the started and the
// refused path alike, since the same nodes are used again.
engine::Routine TowerScreenScript::AnimateStartTower(float duration, float scale, int landing) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // Read before the begin event, because the count of attempts may have moved once the climb has
    // started.
    const bool first = party && party->towerStats.Attempts == 0;
    ui::RectTransform* picture = TowerGraphic ? TowerGraphic->GetNode().GetComponent<ui::RectTransform>() : nullptr;
    // Picture is a raw pointer to a component on this image's node, so the handle stands guard for
    // both: after each wait it is tested before picture is touched.
    const engine::Handle<ui::Image> image = TowerGraphic;
    std::size_t order = 0;
    std::size_t panelOrder = 0;
    if (engine::Node* panel = TowerGraphicRect.Get(); panel && panel->Parent()) {
        // The picture grows and fades over the page's buttons and the fight view coming up under it.
        panelOrder = panel->SiblingIndex();
        panel->SetSiblingIndex(panel->Parent()->ChildCount() - 1);
    }
    if (picture) {
        order = picture->GetNode().SiblingIndex();
        // Last among its siblings, the picture is drawn over the buttons in the panel. Its old
        // index was saved just above and is given back after the fade.
        picture->GetNode().SetSiblingIndex(picture->GetNode().Parent()->ChildCount() - 1);
        const ui::Vec2 from = picture->localScale();
        float t = 0.0f;
        while (image && duration > 0.0f && t < duration && picture->localScale().x != scale) {
            t += GetEngine().GetTime().deltaTime();
            const float u = ui::Evaluate(ui::Ease::EaseInOut, std::min(t / duration, 1.0f));
            picture->SetLocalScale({ui::Lerp(from.x, scale, u), ui::Lerp(from.y, scale, u)});
            co_await engine::NextFrame{};
        }
        if (image) {
            picture->SetLocalScale({scale, scale});
        }
    }
    // The fight view is shown before the event is raised, because the driver's Presenter gives
    // null for a view that is not active in the hierarchy and the climb's first calls would miss
    // it.
    pp::Show(TowerCombatRect, true);
    Debug::LogFormat("The tower's start asks for a climb from landing {0}", landing);
    RaiseIf(SE_BeginTowerCombat, landing);
    // Read straight after the raise, so this counts on the event's handler having set the mode and
    // the party before it returns. A handler that did so later would be taken for a climb that
    // never began.
    const bool started = SO_CurrentCombatMode && SO_CurrentCombatMode->Value() == CombatMode::Tower &&
                         SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue() &&
                         !SO_TowerCombatStatus->Value()->partyMembers.empty();
    // A climb the manager did not start is no run.
    if (started) {
        // A standard exception from the log is swallowed here, as it would otherwise leave the
        // routine with the picture still enlarged and the panels in the wrong order.
        try {
            AnalyticsManager::LogEvent(first ? "TowerRunFirst" : "TowerRun", "Landing",
                                       static_cast<std::int32_t>(landing));
        } catch (const std::exception&) {
        }
        RaiseIf(SE_RequestIncrementMetricCategory, MetricCategory::TowerRuns, 1);
    }
    ui::Color colour{1, 1, 1, 1};
    if (image) {
        colour = image->color;
        const float a0 = colour.a;
        float t = 0.0f;
        while (image && t < kFadeSeconds && image->color.a > 0.0f) {
            t += GetEngine().GetTime().deltaTime();
            image->color.a = ui::Lerp(a0, 0.0f, std::min(t / kFadeSeconds, 1.0f));
            co_await engine::NextFrame{};
        }
    }
    if (image) {
        // There is no wait between here and the final Show calls, so the restored picture is not
        // drawn for a frame over a climb that has started.
        image->color = colour;
        if (picture) {
            picture->SetLocalScale({1.0f, 1.0f});
            picture->GetNode().SetSiblingIndex(order);
        }
    }
    if (engine::Node* panel = TowerGraphicRect.Get()) {
        panel->SetSiblingIndex(panelOrder);
    }
    pp::Show(TowerCombatRect, started);
    pp::Show(TowerGraphicRect, !started);
    // The mode updates heard during the start returned early from OnCombatModeUpdated, so the
    // button is brought up to date here when the page goes back to the picture.
    if (!started) {
        UpdateTributeButton();
    }
}

namespace {

TowerScreenScript& InstallTowerScreen(engine::Node& page, const engine::AssetBinder& binder,
                                      const std::shared_ptr<const RewardDetailModals>& detailModals) {
    // The page is inactive while it is built, so OnEnable cannot run on a screen whose nodes and
    // fields are not yet set. The earlier state is put back at the end.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<TowerScreenScript>();
    const engine::Handle<TowerScreenScript> self(&screen);

    engine::Node& graphic = page.AddChild("TowerGraphicRect");
    pp::PlaceBand(graphic, 12.0f, 520.0f);
    pp::AddPanel(graphic);
    screen.TowerGraphicRect = engine::Handle<engine::Node>(&graphic);
    {
        engine::Node& picture = graphic.AddChild("TowerGraphic");
        pp::PlaceFromTop(picture, 16.0f, 220.0f, 220.0f);
        auto& image = picture.AddComponent<ui::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        image.SetSprite("Tile Tower Final");
        screen.TowerGraphic = &image;

        engine::Node& gaugeBg = graphic.AddChild("GaugeBackground");
        pp::PlaceBand(gaugeBg, 260.0f, 110.0f, 24.0f);
        screen.GaugeBackground = engine::Handle<engine::Node>(&gaugeBg);
        engine::Node& desc = gaugeBg.AddChild("UnlockRect");
        pp::PlaceBand(desc, 0.0f, 48.0f, 0.0f);
        auto& term = pp::AddTermText(desc, "UnlockText", "TWR/TWR_UnlockDesc", 16.0f);
        term.GetNode().GetComponent<ui::Text>()->wrap = true;
        engine::Node& track = gaugeBg.AddChild("GaugeTrack");
        pp::PlaceBand(track, 56.0f, 22.0f, 0.0f);
        pp::AddPanel(track, {0.08f, 0.08f, 0.12f, 1.0f});
        engine::Node& bar = track.AddChild("Gauge");
        auto& barRect = pp::PlaceTopLeft(bar, 0.0f, 0.0f, 0.0f, 22.0f);
        pp::AddPanel(bar, pp::kButtonColour);
        screen.Gauge = engine::Handle<ui::RectTransform>(&barRect);
        // The width of a full gauge: 540 less 24 less 48 is 468, so progress 0.25 gives a bar of
        // 117. The 24 repeats the last argument of GaugeBackground's band, and the two have to
        // change together.
        screen.GaugeWidth = 540.0f - 2.0f * 12.0f - 2.0f * 24.0f;
        engine::Node& counter = gaugeBg.AddChild("TowerTextRect");
        pp::PlaceBand(counter, 82.0f, 26.0f, 0.0f);
        screen.TowerText = engine::Handle<ui::Text>(&pp::AddText(counter, "TowerText", 18.0f));

        engine::Node& buttons = graphic.AddChild("TowerButtons");
        pp::PlaceBand(buttons, 260.0f, 200.0f, 24.0f);
        screen.TowerButtons = engine::Handle<engine::Node>(&buttons);
        // Gives back the node and not the button, since OnUpdateTowerUnlock only shows and hides
        // these.
        const auto button = [&buttons, self](const char* name, const char* term, float top, bool highest) {
            engine::Node& node = buttons.AddChild(name);
            pp::PlaceFromTop(node, top, 300.0f, 52.0f);
            pp::MakeButton(node, term, 18.0f, [self, highest] {
                if (TowerScreenScript* live = self.Get()) {
                    highest ? live->OnStartHighestLandingButtonSelected() : live->OnRestartButtonSelected();
                }
            });
            return engine::Handle<engine::Node>(&node);
        };
        // This button and EnterLanding1Button share the top position 0, which works because
        // OnUpdateTowerUnlock shows just one of them at a time.
        screen.EnterTowerButton = button("EnterTowerButton", "TWR/TWR_EnterTower", 0.0f, false);
        screen.EnterLanding1Button = button("EnterLanding1Button", "TWR/TWR_EnterLanding1", 0.0f, false);
        screen.EnterLatestButton = button("EnterLatestButton", "TWR/TWR_ChooseLanding", 64.0f, true);
        // Two buttons side by side, 146 wide with centres at -77 and 77: they reach from -150 to
        // 150, in line with the 300 wide buttons above, with a gap of 8 between them. It returns
        // the button itself, because UpdateTributeButton sets whether it can be pressed.
        const auto side = [&buttons, self](const char* name, const char* term, float x, bool tribute) {
            engine::Node& node = buttons.AddChild(name);
            pp::PlaceFromTop(node, 128.0f, 146.0f, 52.0f, x);
            return &pp::MakeButton(node, term, 18.0f, [self, tribute] {
                if (TowerScreenScript* live = self.Get()) {
                    tribute ? live->PayTributeButtonSelected() : live->OnTowerStatsButtonSelected();
                }
            });
        };
        screen.TributeButton = side("TributeButton", "TWR/TWR_TributeButton", -77.0f, true);
        side("StatsButton", "TWR/TWR_StatsButton", 77.0f, false);

        engine::Node& header = graphic.AddChild("TowerHeaderRect");
        pp::PlaceBand(header, 468.0f, 36.0f, 16.0f);
        BuildTowerHeader(header, binder);

        // Under the panel, and hidden with it while a climb fills the page.
        engine::Node& strip = graphic.AddChild("TowerRewardsRect");
        pp::PlaceBand(strip, 528.0f, 76.0f, 0.0f);
        pp::AddPanel(strip);
        BuildCurrentTowerRewards(strip, binder, detailModals);
    }

    engine::Node& combat = page.AddChild("TowerCombatRect");
    combat.AddComponent<ui::RectTransform>().Stretch();
    engine::AssetBinder fightBinder = binder;
    TowerFightView& fight = BuildTowerFightView(combat, fightBinder);
    // Wraps a handler of the screen for the fight view, which then reaches the same methods as the
    // page's own buttons; a call after the screen is gone does nothing.
    const auto call = [self](void (TowerScreenScript::*handler)()) {
        return [self, handler] {
            if (TowerScreenScript* live = self.Get()) {
                (live->*handler)();
            }
        };
    };
    fight.OnSettingsButtonSelected = call(&TowerScreenScript::OnSettingsButtonSelected);
    fight.OnTributeButtonSelected = call(&TowerScreenScript::PayTributeButtonSelected);
    fight.OnStatsButtonSelected = call(&TowerScreenScript::OnTowerStatsButtonSelected);
    screen.TowerCombat = engine::Handle<TowerFightView>(&fight);
    screen.TowerCombatRect = engine::Handle<engine::Node>(&combat);
    combat.SetActive(false);
    screen.Modals = MakeTowerModalTemplates(page.GetScene(), binder, detailModals);


    // Bound while still inactive, because the line that follows may run OnEnable, which needs the
    // events and variables in place.
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace

void AddTowerScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> buyPotion,
                         std::function<AlertModalView*()> alert,
                         std::shared_ptr<const RewardDetailModals> detailModals) {
    // The maker keeps its own copies of the binder and the functions, since it is called later,
    // when the arguments of this function are gone.
    navigation.Makers[SubscreenName::TowerScreen] = [binder, buyPotion, alert,
                                                     detailModals](engine::Node& page) -> SubMatrixScreen& {
        TowerScreenScript& screen = InstallTowerScreen(page, binder, detailModals);
        // These two are set after the page may already have been enabled. That works because the
        // driver's callbacks look them up on the screen when they are called, not when ConnectRun
        // sets them.
        screen.BuyPotionModal = buyPotion;
        screen.AlertModal = alert;
        return screen;
    };
}

}  // namespace vr
