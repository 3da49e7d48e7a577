/*
 * Guides a new character through three tasks and keeps the tutorial notice in step with them. A
 * game event reaches its handler through a cue event, and the three step handlers all lead to
 * OnStep, which records the step in the active character's progress, takes the old notice away and
 * sends one for the next task or for the end. What comes next is not stored but worked out from
 * the recorded steps each time, through NextRow. Completion is signalled by a routine at the end
 * of the frame, for the last step and for a skip alike.
 */
#include "app/TutorialManager.h"

#include "app/modals/FirstTimeModals.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "data/gateway/CurrentDataSource.h"
#include "messages/records/MessageKeys.h"
#include "messages/records/MessageDeepLink.h"
#include "platform/engine/Asset.h"

#include <array>

namespace vr {

namespace {

// Above this size OnStep sends no notices and LaunchTutorialInfoModal shows nothing.
constexpr std::size_t kMaxTutorialCharacters = 3;

// What a notice needs to point at a task: the message id, the text term of the task and the
// sub-screen where it is done.
struct StepRow {
    TutorialSteps step;
    const char* messageId;
    const char* term;
    SubscreenName screen;
};

// Only the steps a player is sent to have a row. The message ids must match those the three step
// handlers pass to OnStep.
constexpr std::array<StepRow, 3> kStepRows{{
    {TutorialSteps::LearnMove, message_keys::kTutorialMessageIds[0], "TUT/TUT_TaskLearnMove",
     SubscreenName::MovesScreen},
    {TutorialSteps::EquipGear, message_keys::kTutorialMessageIds[1], "TUT/TUT_TaskEquipGear",
     SubscreenName::LoadoutScreen},
    {TutorialSteps::EnchantGear, message_keys::kTutorialMessageIds[2], "TUT/TUT_TaskEnchantGear",
     SubscreenName::EnchantsScreen},
}};

// The order decides which task is named next: with LearnMove and EnchantGear done, EquipGear comes
// up. SkipTutorial marks this whole list, including the two steps that have no row.
constexpr std::array<TutorialSteps, 5> kAllSteps{TutorialSteps::LearnMove, TutorialSteps::EquipGear,
                                                 TutorialSteps::EnchantGear, TutorialSteps::ViewQuesting,
                                                 TutorialSteps::LeveledUp};

// The row of the first missing step, or none when that step has no row.
const StepRow* NextRow(const NewCharacterTutorial& progress) {
    for (TutorialSteps step : kAllSteps) {
        if (!progress.Has(step)) {
            for (const StepRow& row : kStepRows) {
                if (row.step == step) {
                    return &row;
                }
            }
            // The search ends at the first missing step even without a row, so when the three
            // tasks are done and ViewQuesting is missing the answer is none.
            return nullptr;
        }
    }
    return nullptr;
}

// Used by OnStep both to say which notice to remove and as the start of the new one, so the two
// come from the same key.
std::shared_ptr<MessageCategorizer> TutorialCategorizer() {
    return message_keys::TutorialStep.Categorizer();
}

// One hero and two members make 3, which is still within the tutorial's limit.
std::size_t CharacterCount(const CharacterParty& party) {
    return party.heroes.size() + party.members.size();
}

}  // namespace

// TutorialInfoModalPrefab is not bound by name; it has to be assigned to the manager directly.
void TutorialManager::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SE_LearnedMove", SE_LearnedMove);
    binder.Field("SE_EquippedGearToLoadout", SE_EquippedGearToLoadout);
    binder.Field("SE_EnchantedGear", SE_EnchantedGear);
    binder.Field("SE_RequestSkipTutorial", SE_RequestSkipTutorial);
    binder.Field("SE_TutorialUpdated", SE_TutorialUpdated);
    binder.Field("SE_InitialTutorialComplete", SE_InitialTutorialComplete);
    binder.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    binder.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    binder.Field("SE_AddModalToStack", SE_AddModalToStack);
    binder.Field("CurrentDataSource", CurrentDataSource);
}

// OnStep and SkipTutorial follow these pointers without further tests, so this check has to come
// first in both.
bool TutorialManager::Ready() const {
    return SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value && SO_CharacterParty &&
           SO_CharacterParty->Value;
}

void TutorialManager::OnMoveLearned() {
    OnStep(TutorialSteps::LearnMove, message_keys::kTutorialMessageIds[0], "TUT_MoveLearned");
}
void TutorialManager::OnGearEquipped() {
    OnStep(TutorialSteps::EquipGear, message_keys::kTutorialMessageIds[1], "TUT_GearEquipped");
}
void TutorialManager::OnGearEnchanted() {
    OnStep(TutorialSteps::EnchantGear, message_keys::kTutorialMessageIds[2], "TUT_GearEnchanted");
}

void TutorialManager::OnStep(TutorialSteps step, const char* messageId, const char* analyticsAction) {
    if (!Ready()) {
        return;
    }
    NewCharacterTutorial& progress = SO_ActivePlayerCharacter->Value->tutorialStatus;
    // Once the tutorial is complete, later moves, gear and enchantments change nothing and send
    // nothing.
    if (progress.InitialTutorialComplete()) {
        return;
    }
    if (!progress.Has(step)) {
        // Enchanting counts as done at the third time. From 0, the first two calls return at 1 and
        // 2 with the old notice still up, and the third goes on to record the step.
        if (step == TutorialSteps::EnchantGear) {
            ++progress.EnchantedGearCount;
            if (progress.EnchantedGearCount < 3) {
                return;
            }
        }
        // The progress is a reference into the active character, so the completeness test and the
        // next-step getters below already see this step.
        progress.CompletedSteps().push_back(step);
    }
    if (SE_RequestRemoveMessageByCategorizer) {
        SE_RequestRemoveMessageByCategorizer->Raise(TutorialCategorizer());
    }
    // For a larger party the step stays recorded and the old notice is gone, but no new notice,
    // event or log entry follows.
    if (CharacterCount(*SO_CharacterParty->Value) > kMaxTutorialCharacters) {
        return;
    }
    auto notice = TutorialCategorizer();
    // The id belongs to the step just done, while the replacement and the link name the next one:
    // after LearnMove alone, the first id goes out with the EquipGear term and LoadoutScreen.
    notice->MessageId = messageId;
    notice->DeepLink = std::make_shared<MessageDeepLink>();
    // A finished tutorial was turned away at the top, so being complete here means that this step
    // finished it.
    if (progress.InitialTutorialComplete()) {
        // Called ahead of the notice, yet its event comes after it, as the routine first waits for
        // the end of the frame.
        DelayTutorialComplete();
        notice->replacements.push_back({"nextstep", "TUT/TUT_DescTutorialComplete"});
        notice->DeepLink->SubscreenEnum = SubscreenName::QuestsScreen;
        notice->DeepLink->ModalName = "FTUETutorialTrain";
        if (SE_AddMessageForNotification) {
            SE_AddMessageForNotification->Raise(notice);
        }
    } else {
        notice->replacements.push_back({"nextstep", GetNextStepScriptTerm()});
        notice->DeepLink->SubscreenEnum = GetNextStepSubscreen();
        if (SE_AddMessageForNotification) {
            SE_AddMessageForNotification->Raise(notice);
        }
        if (SE_TutorialUpdated) {
            SE_TutorialUpdated->Raise();
        }
    }
    // A step that was already recorded gets here too, so learning another move while the tutorial
    // is still open is logged again.
    AnalyticsManager::LogEvent("EVT_Tutorial", "Action", analyticsAction,
                               {AnalyticsProvider::Cue, AnalyticsProvider::Firebase});
}

void TutorialManager::SkipTutorial() {
    if (!Ready()) {
        return;
    }
    NewCharacterTutorial& progress = SO_ActivePlayerCharacter->Value->tutorialStatus;
    // Adds only what is missing, so the list gets no duplicates; the completion event is scheduled
    // even if nothing was added.
    for (TutorialSteps step : kAllSteps) {
        if (!progress.Has(step)) {
            progress.CompletedSteps().push_back(step);
        }
    }
    DelayTutorialComplete();
}

// The three getters need only the active character, not the party, and so do not use Ready. An
// empty string means either no character or no task left to name.
std::string TutorialManager::GetNextStepScriptTerm() const {
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return {};
    }
    const StepRow* row = NextRow(SO_ActivePlayerCharacter->Value->tutorialStatus);
    return row ? row->term : "";
}

SubscreenName TutorialManager::GetNextStepSubscreen() const {
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return SubscreenName::NotSet;
    }
    const StepRow* row = NextRow(SO_ActivePlayerCharacter->Value->tutorialStatus);
    return row ? row->screen : SubscreenName::NotSet;
}

std::string TutorialManager::GetNextTutorialStepMessageId() const {
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return {};
    }
    const StepRow* row = NextRow(SO_ActivePlayerCharacter->Value->tutorialStatus);
    return row ? row->messageId : "";
}

void TutorialManager::DelayTutorialComplete() {
    // The lambda takes the manager as a parameter instead of capturing it: a coroutine keeps its
    // parameters in its own frame, whereas captures would go with the temporary lambda when this
    // statement ends.
    StartRoutine([](TutorialManager& self) -> engine::Routine {
        co_await engine::EndOfFrame{};
        if (self.SE_InitialTutorialComplete) {
            self.SE_InitialTutorialComplete->Raise();
        }
    }(*this));
}

void TutorialManager::LaunchTutorialInfoModal() {
    StartRoutine([](TutorialManager& self) -> engine::Routine {
        // This pointer is for use before the wait only, as the variable may hold another party
        // afterwards. The size is not tested again when the modal is built.
        const auto* party = self.SO_CharacterParty ? self.SO_CharacterParty->Value.get() : nullptr;
        if (!party || CharacterCount(*party) > kMaxTutorialCharacters) {
            co_return;
        }
        co_await engine::WaitForSecondsRealtime{1.0};
        if (FTUETutorialInfo* modal = self.TutorialInfoModalPrefab.Instantiate()) {
            modal->UpdateVisual();
            if (self.SE_AddModalToStack) {
                self.SE_AddModalToStack->Raise(modal, true);
            }
        }
    }(*this));
}

void TutorialManager::OnEnable() {
    const auto hook = [](GameEvent* event, CueEvent& responses, LazyListener<GameEventListener>& listener) {
        if (event) {
            event->RegisterListener(listener.Get(event, responses));
        }
    };
    // The handlers are added to the cue events before the listeners are registered, so no game
    // event can arrive at a cue event that has no handler yet. OnDisable undoes the two in the
    // opposite order.
    LearnedMoveEvent.AddListener<&TutorialManager::OnMoveLearned>(this);
    EquippedGearEvent.AddListener<&TutorialManager::OnGearEquipped>(this);
    EnchantedGearEvent.AddListener<&TutorialManager::OnGearEnchanted>(this);
    SkipTutorialEvent.AddListener<&TutorialManager::SkipTutorial>(this);
    hook(SE_LearnedMove, LearnedMoveEvent, learnedListener_);
    hook(SE_EquippedGearToLoadout, EquippedGearEvent, equippedListener_);
    hook(SE_EnchantedGear, EnchantedGearEvent, enchantedListener_);
    hook(SE_RequestSkipTutorial, SkipTutorialEvent, skipListener_);
}

void TutorialManager::OnDisable() {
    const auto unhook = [](GameEvent* event, CueEvent& responses, LazyListener<GameEventListener>& listener) {
        if (event) {
            event->UnregisterListener(listener.Get(event, responses));
        }
    };
    // The pairs must match those in OnEnable; an event left out here would keep its listener while
    // the manager is disabled.
    unhook(SE_LearnedMove, LearnedMoveEvent, learnedListener_);
    unhook(SE_EquippedGearToLoadout, EquippedGearEvent, equippedListener_);
    unhook(SE_EnchantedGear, EnchantedGearEvent, enchantedListener_);
    unhook(SE_RequestSkipTutorial, SkipTutorialEvent, skipListener_);
    LearnedMoveEvent.RemoveListener<&TutorialManager::OnMoveLearned>(this);
    EquippedGearEvent.RemoveListener<&TutorialManager::OnGearEquipped>(this);
    EnchantedGearEvent.RemoveListener<&TutorialManager::OnGearEnchanted>(this);
    SkipTutorialEvent.RemoveListener<&TutorialManager::SkipTutorial>(this);
}

}  // namespace vr
