/*
 * Runs the event dungeon's combat page: it shows the fight area while the mode is EventVaultreach
 * and a run is set, and leads a finished run to its rewards or failure modal. Events drive most
 * changes, and Update catches those that came without one, builds the fight view when a first
 * fight exists and hands it each new policy. While a run is shown Update also watches the time
 * left in the event, and once that is used up eventEnded_ stops all its further work. After the
 * rewards, BackToQuesting clears the run and returns the mode to Questing.
 */
#include "combat/screens/EventDungeonCombatScreen.h"

#include "combat/screens/FightPotionButtons.h"

#include "app/PageParts.h"
#include "app/modals/IModalView.h"
#include "buffs/records/InstancedPotion.h"
#include "common/Debug.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "events/records/PlayerEvent.h"
#include "framework/CombatModeVariable.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

#include <chrono>

namespace vr {

using namespace page_parts;

namespace {

// The timer appears once the time remaining is at or below this.
constexpr float kEndTimerSeconds = 20.0f;
// The end timer waits above the area and slides down to its place under the
// dungeon's name when the event's last seconds begin.
constexpr float kEndTimerHeight = 36.0f;
// The name band ends at 8 + 40 = 48, so 52 leaves a gap of 4 beneath it.
constexpr float kEndTimerRestTop = 52.0f;
constexpr float kEndTimerSlideSeconds = 0.4f;
// With more than this left, the remaining time is read every 30 s; from here down, every second.
constexpr auto kLongWatch = std::chrono::hours(2);

}  // namespace

void DungeonEventCombatScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_CurrentEventDungeonUpdated", SE_CurrentEventDungeonUpdated);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_EventEnded", SE_EventEnded);
    b.Field("SE_RequestActivityIndicatorAction", SE_RequestActivityIndicatorAction);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    // Guards against a second Bind, which would otherwise register both handlers again and run
    // them twice per event.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_CurrentEventDungeonUpdated, [this] { OnCurrentDungeonUpdated(); });
        listeners_.Add(&SE_CurrentCombatModeUpdated, [this] { OnCombatModeUpdated(); });
    }
}

// Listeners are off while the screen is disabled, so the state is read again here to catch up with
// changes missed meanwhile. The end timer starts hidden.
void DungeonEventCombatScript::OnEnable() {
    listeners_.Enable();
    Show(EndingTimeRect, false);
    OnCombatModeUpdated();
}

void DungeonEventCombatScript::OnDisable() {
    listeners_.Disable();
}

// Both conditions are needed: a run that is set while another mode is current stays hidden, and so
// does the mode without a run.
bool DungeonEventCombatScript::RunShown() const {
    return SO_CurrentCombatMode && SO_CurrentCombatMode->Value() == CombatMode::EventVaultreach &&
           SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value;
}

void DungeonEventCombatScript::ApplyVisibility() {
    Show(FightArea, RunShown());
}

void DungeonEventCombatScript::OnCombatModeUpdated() {
    ApplyVisibility();
    if (RunShown()) {
        OnCurrentDungeonUpdated();
    }
}

// Shows rewards for a given record without touching the current run. The modal gets no follow-up
// callback, so closing it does not start BackToQuesting.
void DungeonEventCombatScript::ShowPendingRewards(const std::shared_ptr<PlayerEventDungeon>& record) {
    if (!record || record->PendingRewards.empty() || !Options.RewardsModal) {
        return;
    }
    if (IModalView* modal = Options.RewardsModal(record, nullptr)) {
        RaiseIf(SE_AddModalViewScreenToStack, modal, SubscreenName::EventsScreen, true);
    }
}

// Pending rewards come before failure: when the record holds some, the method returns before it
// looks at the party, so a run with rewards and no living members shows the rewards modal and not
// the failed one.
void DungeonEventCombatScript::OnCurrentDungeonUpdated() {
    ApplyVisibility();
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    if (!run) {
        return;
    }
    if (ui::LocalizedText* name = CurrentDungeonLocalize.Get(); name && run->Item) {
        name->SetTerm(run->Item->DisplayNameKey);
    }
    const std::shared_ptr<PlayerEventDungeon> record = RunRecord(*run);
    if (record && !record->PendingRewards.empty()) {
        // The update event may come many times for one run. Remembering the run shows its rewards
        // once, and a different run object shows its own.
        if (shownFor_.lock() == run) {
            return;
        }
        shownFor_ = run;
        // The modal keeps this callback and may call it late, so it goes through a handle.
        // Stopping the earlier routine first means repeated calls leave a single return pending.
        const auto afterRewards = [self = engine::Handle<DungeonEventCombatScript>(this)] {
            if (DungeonEventCombatScript* live = self.Get()) {
                live->StopRoutine(live->backToQuesting_);
                live->backToQuesting_ = live->StartRoutine(live->BackToQuesting(1.0f));
            }
        };
        IModalView* modal = Options.RewardsModal ? Options.RewardsModal(record, afterRewards) : nullptr;
        if (modal) {
            RaiseIf(SE_AddModalViewScreenToStack, modal, SubscreenName::EventsScreen, true);
        } else {
            // With no modal there is nobody to call back, so the return starts at once and the run
            // does not stay on the screen.
            afterRewards();
        }
        return;
    }
    if (!run->AnyMembersAlive() && run->Item && record) {
        ShowFailed();
    }
}

// When the player's event status is bound its answer stands, even a null one; the run's own
// PartyInfo serves only without it.
std::shared_ptr<PlayerEventDungeon> DungeonEventCombatScript::RunRecord(const InstancedEventDungeon& run) const {
    return SO_PlayerEventStatus ? SO_PlayerEventStatus->DungeonRecord(run.EventDungeonIdKey) : run.PartyInfo;
}

void DungeonEventCombatScript::ShowFailed() {
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    if (!run || failedFor_.lock() == run) {
        return;
    }
    // Marked before the modal is made, so a run gets one attempt, even if no modal comes back.
    failedFor_ = run;
    if (IModalView* modal = Options.FailedModal ? Options.FailedModal(RunRecord(*run)) : nullptr) {
        RaiseIf(SE_AddModalViewScreenToStack, modal, SubscreenName::EventsScreen, false);
    }
}

// The run is cleared before the mode changes, so listeners to the mode event already find no run.
// If the mode is Questing already, no event is raised, and the closing ApplyVisibility is what
// hides the area.
engine::Routine DungeonEventCombatScript::BackToQuesting(float delay) {
    co_await engine::WaitForSeconds{delay};
    if (SO_CurrentEventDungeon) {
        SO_CurrentEventDungeon->Value = nullptr;
    }
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::Questing) {
        SO_CurrentCombatMode->SetValue(CombatMode::Questing);
        RaiseIf(SE_CurrentCombatModeUpdated);
        RaiseIf(SE_RequestUpdateCurrentTimescale);
    }
    ApplyVisibility();
}

// The flag keeps WatchEventEnd from starting the slide again on each later check. The slide moves
// only the height: x is kept from the start position, and y ends at -52.
void DungeonEventCombatScript::ActivateEndTimer() {
    endTimerActivated_ = true;
    Show(EndingTimeRect, true);
    ui::RectTransform* rect = EndingTimeRect ? EndingTimeRect->GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) {
        return;
    }
    const ui::Vec2 from = rect->anchoredPosition();
    StartRoutine(ui::Tween(GetTime(), from.y, -kEndTimerRestTop, kEndTimerSlideSeconds, ui::Ease::EaseInOut,
                           [moved = engine::Handle<ui::RectTransform>(rect), x = from.x](float y) {
                               if (moved) {
                                   moved->SetAnchoredPosition({x, y});
                               }
                           },
                           true));
}

// Adds up frame times and reads the schedule only once updateInterval_ has passed. With 3 hours
// left the next reading comes after 30 s, with 90 minutes left after 1 s. The long interval cannot
// skip the last seconds, since it is chosen only with more than two hours to go.
void DungeonEventCombatScript::WatchEventEnd(float unscaledSeconds) {
    t_ += unscaledSeconds;
    if (t_ < updateInterval_ || !SO_DungeonEvents) {
        return;
    }
    t_ = 0.0f;
    const std::chrono::milliseconds remaining = SO_DungeonEvents->CurrentEventTimeRemaining();
    if (remaining.count() <= 0) {
        // Set before the events are raised, so a listener that leads back into Update finds the
        // watch closed and the end is announced once.
        eventEnded_ = true;
        Debug::Log("The event has ended; its run ends with it");
        RaiseIf(SE_RequestActivityIndicatorAction, true);
        RaiseIf(SE_EventEnded);
        return;
    }
    if (remaining <= std::chrono::seconds(static_cast<int>(kEndTimerSeconds))) {
        if (!endTimerActivated_) {
            ActivateEndTimer();
        }
        if (ui::Text* left = EndingTimeLeftText.Get()) {
            // The cast drops fractions: 19,400 ms shows as 19, and the last second shows 0.
            left->SetText(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(remaining).count()));
        }
    }
    updateInterval_ = remaining > kLongWatch ? 30.0f : 1.0f;
}

void DungeonEventCombatScript::Update() {
    if (eventEnded_) {
        return;
    }
    // Catches a mode or run that was changed without its event: the area's active state no longer
    // matches RunShown, so the full refresh runs.
    if (FightArea && FightArea->activeSelf() != RunShown()) {
        OnCombatModeUpdated();
    }
    // The event's end is watched while a run is shown: only then is the
    // schedule known to hold the run's event.
    if (!RunShown()) {
        return;
    }
    // Unscaled time keeps the watch at real speed whatever the combat timescale is.
    WatchEventEnd(GetEngine().GetTime().unscaledDeltaTime());
    if (eventEnded_) {
        return;
    }
    const auto fight = Options.CurrentFight ? Options.CurrentFight()
                                            : std::pair<DungeonCombatPolicy*, CombatEngine*>{nullptr, nullptr};
    // The view is built once, on the first frame that has a fight, and the function it returns is
    // kept for all later fights.
    if (fight.first && !showInView_ && BuildView && FightArea) {
        showInView_ = BuildView(*FightArea);
        // The view shows the dungeon's name itself.
        if (engine::Node* name = FightArea->Find("Name")) {
            name->SetActive(false);
        }
        // The buttons stay over the view built after them.
        for (const char* over : {"SettingsButton", "HealButton", "RageButton", "EndingTime"}) {
            if (engine::Node* part = FightArea->Find(over)) {
                // Each call moves its node to the end, so the four finish in list order, with
                // EndingTime last.
                part->SetAsLastSibling();
            }
        }
    }
    // The view is told only when the policy changes. When the fight goes away it receives null for
    // both, so it is not left with the engine of a finished fight.
    if (showInView_ && fight.first != shownPolicy_) {
        shownPolicy_ = fight.first;
        showInView_(fight.first, fight.first ? fight.second : nullptr);
    }
    // Stocks are read every frame, so the numbers follow a used potion without an event of their
    // own.
    if (Options.PotionStock) {
        FightPotionButtons{HealQuantityText, RageQuantityText}.ShowStocks(Options.PotionStock, DecimalStock);
    }
}

void DungeonEventCombatScript::OnSettingsButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    if (IModalView* modal = Options.SettingsModal ? Options.SettingsModal() : nullptr) {
        RaiseIf(SE_AddModalViewStack, modal, true);
    }
}

// The tap is raised even when no UsePotion is set; this method does not check the stock itself.
void DungeonEventCombatScript::OnHealButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    if (Options.UsePotion) {
        Options.UsePotion(PotionTypes::CombatHeal);
    }
}

void DungeonEventCombatScript::OnRageButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    if (Options.UsePotion) {
        Options.UsePotion(PotionTypes::CombatDAM);
    }
}

// The root stays off until the fields are bound and the parts are in place, because OnEnable uses
// them straight away. Options must be moved in before BuildFightView is read from them further
// down.
DungeonEventCombatScript& BuildEventDungeonCombatScreen(engine::Node& page, engine::AssetBinder& binder,
                                                        EventDungeonCombatOptions options) {
    engine::Node& root = page.AddChild("EventDungeonCombat");
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& screen = root.AddComponent<DungeonEventCombatScript>();
    screen.Options = std::move(options);

    engine::Node& area = root.AddChild("FightArea");
    area.AddComponent<ui::RectTransform>().Stretch();
    // Covers the page's own content while the run is on.
    AddPanel(area, {0.09f, 0.10f, 0.14f, 1.0f});
    screen.FightArea = &area;

    engine::Node& name = area.AddChild("Name");
    PlaceBand(name, 8.0f, 40.0f);
    screen.CurrentDungeonLocalize = &AddTermText(name, "Label", "EVT/EVT_Events", 26.0f);

    // The button callbacks share this handle and test it on each tap, so they do not rely on the
    // screen still existing.
    const auto handle = engine::Handle<DungeonEventCombatScript>(screen);
    engine::Node& settings = area.AddChild("SettingsButton");
    PlaceTopLeft(settings, 398.0f, 128.0f, 128.0f, 48.0f);
    MakeButton(settings, "DGN/DGN_RunSettings", 18.0f, [handle] {
        if (handle) {
            handle->OnSettingsButtonSelected();
        }
    });
    const FightPotionButtons potions = BuildFightPotionButtons(
        area, [](engine::Node& button, PotionTypes kind) {
            // The heal button ends at 482 + 44 = 526, so the rage button at 530 sits 4 below it.
            PlaceTopLeft(button, 4.0f, kind == PotionTypes::CombatHeal ? 482.0f : 530.0f, 120.0f, 44.0f);
        },
        [handle](PotionTypes kind) {
            if (handle) {
                kind == PotionTypes::CombatHeal ? handle->OnHealButtonSelected() : handle->OnRageButtonSelected();
            }
        });
    screen.HealQuantityText = potions.HealQuantity;
    screen.RageQuantityText = potions.RageQuantity;

    engine::Node& ending = area.AddChild("EndingTime");
    // Placed at minus its own height, so its lower edge meets the top of the area: -36 + 36 = 0.
    // ActivateEndTimer reads this position as the start of its slide.
    PlaceBand(ending, -kEndTimerHeight, kEndTimerHeight, 160.0f);
    AddPanel(ending, {0.55f, 0.16f, 0.16f, 1.0f});
    screen.EndingTimeLeftText = &AddText(ending, "Seconds", 22.0f);
    screen.EndingTimeRect = &ending;
    ending.SetActive(false);

    if (screen.Options.BuildFightView) {
        // BuildView runs later, from Update, when this function has long returned, so the lambda
        // keeps its own copies of the builder and the binder instead of references.
        screen.BuildView = [build = screen.Options.BuildFightView, binder](engine::Node& fightArea) {
            return build(fightArea, binder);
        };
    }
    engine::AssetBinder own = binder.ForComponent(screen.TypeName());
    screen.Bind(own);
    // The area starts hidden; once the root is active, OnEnable shows it if a run is already on.
    area.SetActive(false);
    root.SetActive(true);
    return screen;
}

}  // namespace vr
