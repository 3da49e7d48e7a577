/*
 * Runs one row's move through its life: a load event hands it the move, gold may buy it, resources
 * are allocated to it, and frame time then raises its level. The move and the character record are
 * shared objects written in place, so a change made here is seen by other holders of them. Input
 * methods check for missing data and return early, then change the records, and raise events or
 * call the display hooks after that, so listeners read the new state. Buying is split in two:
 * OnPurchaseWithGold raises the request and OnPurchaseComplete takes the answer, matched through
 * currentPurchase.
 */
#include "progression/InstancedMoveWidget.h"

#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "common/EnumNames.h"
#include "common/GoldBalance.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "messages/records/MessageKeys.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Time.h"
#include "platform/localisation/Localization.h"
#include "progress/records/MetricCategory.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/ProgressionProducts.h"
#include "store/records/Products.h"

#include <algorithm>
#include <string>

namespace vr {

namespace {

// Returns a reference into the character, so callers' writes to spent and unlocked land in its
// record. A type other than Stamina selects mana.
ResourceInfo& ResourceOf(PlayerCharacter& pc, ResourceType type) {
    return type == ResourceType::Stamina ? pc.StaminaInfo : pc.ManaInfo;
}

const char* ResourceName(ResourceType type) {
    return type == ResourceType::Stamina ? "Stamina" : "Mana";
}

}  // namespace

void InstancedMoveWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("CurrentResourceAmount", CurrentResourceAmount);
    b.Field("MoveLoadedGameEvent", MoveLoadedGameEvent);
    b.Field("SE_RequestResetMoves", SE_RequestResetMoves);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("MoveLeveledUpGameEvent", MoveLeveledUpGameEvent);
    b.Field("SE_MoveLeveled", SE_MoveLeveled);
    b.Field("ResourceUnlockedVent", ResourceUnlockedVent);
    b.Field("SE_ResourceUpdated", SE_ResourceUpdated);
    b.Field("SE_LearnedMove", SE_LearnedMove);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_CombatModeUpdated", SE_CombatModeUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_GoldSpent", SO_GoldSpent);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
}

// The typed events get their handlers before they are attached to the shared game events, so a
// raise that follows finds the handler in place. These game events are used without a null check
// and must be bound before the row is enabled.
void InstancedMoveWidget::OnEnable() {
    MoveLoadedEvent.AddListener<&InstancedMoveWidget::OnMoveLoaded>(this);
    RequestResetMovesEvent.AddListener<&InstancedMoveWidget::Reset>(this);
    MoveLoadedGameEvent->RegisterListener(moveLoaded_.Get(MoveLoadedGameEvent, MoveLoadedEvent));
    SE_RequestResetMoves->RegisterListener(resetMoves_.Get(SE_RequestResetMoves, RequestResetMovesEvent));
    PurchaseRequestSuccessEvent.AddListener<&InstancedMoveWidget::OnPurchaseComplete>(this);
    SE_PurchaseRequestSuccess->RegisterListener(
        purchaseAnswered_.Get(SE_PurchaseRequestSuccess, PurchaseRequestSuccessEvent));
    // The moves may have been announced before this row existed (a restart
    // loads them before the pages are built): take the current one.
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        for (const auto& move : SO_ActivePlayerCharacter->Value->moves) {
            if (move && move->MoveIndex == MoveIndex) {
                OnMoveLoaded(MoveIndex, move);
                break;
            }
        }
    }
}

// Undoes OnEnable pair by pair, detaching from the shared events first. A handler added in one and
// not removed in the other would run twice after the row is enabled again.
void InstancedMoveWidget::OnDisable() {
    MoveLoadedGameEvent->UnregisterListener(moveLoaded_.Get(MoveLoadedGameEvent, MoveLoadedEvent));
    SE_RequestResetMoves->UnregisterListener(resetMoves_.Get(SE_RequestResetMoves, RequestResetMovesEvent));
    SE_PurchaseRequestSuccess->UnregisterListener(
        purchaseAnswered_.Get(SE_PurchaseRequestSuccess, PurchaseRequestSuccessEvent));
    MoveLoadedEvent.RemoveListener<&InstancedMoveWidget::OnMoveLoaded>(this);
    RequestResetMovesEvent.RemoveListener<&InstancedMoveWidget::Reset>(this);
    PurchaseRequestSuccessEvent.RemoveListener<&InstancedMoveWidget::OnPurchaseComplete>(this);
}

void InstancedMoveWidget::Update() {
    Tick(GetTime().deltaTime());
}

// Rows share one load event, so a row drops announcements for other indexes. accumulatedTime is
// left as it is, so a repeated announcement does not cost the progress made towards the next
// level; Reset is what zeroes it.
void InstancedMoveWidget::OnMoveLoaded(int index, std::shared_ptr<InstancedMove> move) {
    if (index != MoveIndex || !move) {
        return;
    }
    instancedMove = std::move(move);
    instanceMoveLoaded = true;
    // A move announced again (at enable, then by its load) has its purchase
    // offer weighed again: the redraw below hides the one already shown.
    purchaseButtonInitialized = false;
    ShowLevel();
    ShowAllocated();
    ShowMove();
}

void InstancedMoveWidget::Reset() {
    instanceMoveLoaded = false;
    purchaseButtonInitialized = false;
    instancedMove.reset();
    accumulatedTime = 0.0f;
    ShowReset();
}

// The pointer leads into the character's computedStats and holds only while that vector is
// unchanged, so fetch it again for each use rather than storing it. Null means no active character
// or no Dex entry, and Tick then does nothing.
const BaseStat* InstancedMoveWidget::CurrentDexStat() const {
    if (!SO_ActivePlayerCharacter || !SO_ActivePlayerCharacter->Value) {
        return nullptr;
    }
    const auto& stats = SO_ActivePlayerCharacter->Value->computedStats;
    const auto it =
        std::find_if(stats.begin(), stats.end(), [](const BaseStat& s) { return s.Stat == Stat::Dex; });
    return it == stats.end() ? nullptr : &*it;
}

std::int32_t InstancedMoveWidget::ResourceBalance() const {
    if (!instancedMove || !instancedMove->BaseAbility || !SO_ActivePlayerCharacter ||
        !SO_ActivePlayerCharacter->Value) {
        return 0;
    }
    return ResourceOf(*SO_ActivePlayerCharacter->Value, instancedMove->BaseAbility->RequiredResource)
        .Available();
}

// Not a plain query: the first call on a move that costs nothing and requires no other move
// unlocks it and its resource. Later calls return early on the stored flag, so the unlock event is
// not raised again from here.
bool InstancedMoveWidget::GetIsUnlockled() {
    if (!instancedMove) {
        return false;
    }
    if (instancedMove->IsUnlocked) {
        return true;
    }
    const AbilityMove* definition = instancedMove->BaseAbility.get();
    if (definition && definition->GoldCost <= 0 && IsBlankText(definition->RequiresMoveId)) {
        instancedMove->IsUnlocked = true;
        UnlockResource();
        return true;
    }
    return false;
}

// Opens the whole resource pool the move draws on, not just the move. The flag is set before the
// event, so a listener reading the character finds it already true.
void InstancedMoveWidget::UnlockResource() {
    if (!instancedMove || !instancedMove->BaseAbility || !SO_ActivePlayerCharacter ||
        !SO_ActivePlayerCharacter->Value) {
        return;
    }
    const ResourceType resource = instancedMove->BaseAbility->RequiredResource;
    ResourceOf(*SO_ActivePlayerCharacter->Value, resource).unlocked = true;
    if (ResourceUnlockedVent) {
        ResourceUnlockedVent->Raise(resource);
    }
    ShowAllocated();
}

bool InstancedMoveWidget::CanPurchaseMove() {
    if (!instancedMove || !instancedMove->BaseAbility || instancedMove->IsPurchased) {
        return false;
    }
    const AbilityMove& definition = *instancedMove->BaseAbility;
    if (IsBlankText(definition.RequiresMoveId)) {
        return true;
    }
    // Requires is a weak reference, so the needed move may be gone; that counts as not reached.
    // With AtLevel 5, a required move at level 4 refuses and one at level 5 passes.
    const std::shared_ptr<InstancedMove> required = instancedMove->Requires.lock();
    if (!required || required->CurrentLevel < definition.AtLevel) {
        return false;
    }
    if (SE_AddMessageForNotification) {
        auto notice = message_keys::MoveAvailable.Categorizer();
        notice->DisplayReferenceId = definition.KeyId;
        notice->replacements.push_back(
            {"move", localisation::Localization::Global().GetTranslation(
                         LocalizedStringExtensions::ToI2LocalizationTerm(definition.DisplayNameKey))});
        SE_AddMessageForNotification->Raise(notice);
    }
    return true;
}

BigInteger InstancedMoveWidget::GoldBalance() const {
    return vr::GoldBalance(SO_GoldEarned, SO_GoldSpent);
}

void InstancedMoveWidget::OpenInsufficientFundsModal() {
    if (!instancedMove || !instancedMove->BaseAbility || !OpenInsufficientFunds) {
        return;
    }
    // The difference is negative when gold is short, and the modal is given a positive amount: a
    // balance of 30 against a cost of 100 gives -70, passed on as 70.
    BigInteger shortfall = GoldBalance() - BigInteger(instancedMove->BaseAbility->GoldCost);
    if (shortfall < BigInteger(0)) {
        shortfall = -shortfall;
    }
    OpenInsufficientFunds(shortfall, PurchaseCurrency::Gold);
}

void InstancedMoveWidget::OnPurchaseWithGold() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (!instancedMove || !instancedMove->BaseAbility) {
        return;
    }
    const std::int32_t cost = instancedMove->BaseAbility->GoldCost;
    // The balance is tested first, so a player short of gold does not trigger the notice that
    // CanPurchaseMove can post.
    if (GoldBalance() >= BigInteger(cost) && CanPurchaseMove()) {
        auto purchase = std::make_shared<Purchase>();
        purchase->Currency = PurchaseCurrency::Gold;
        purchase->LongAmount = cost;
        purchase->Product = std::make_shared<AbilityMoveProduct>();
        // Must be stored before the raise: the answer can arrive inside it, and OnPurchaseComplete
        // ignores a record that is not currentPurchase. The local pointer keeps the record alive
        // when that handler clears the member.
        currentPurchase = purchase;
        if (SE_PurchaseRequest) {
            SE_PurchaseRequest->Raise(purchase);
        }
        return;
    }
    OpenInsufficientFundsModal();
}

// Purchase answers reach other listeners too, so the record is matched by pointer, not by content.
// A purchase started by another row or for another product falls out at the first check.
void InstancedMoveWidget::OnPurchaseComplete(std::shared_ptr<Purchase> purchase) {
    if (!purchase || purchase != currentPurchase || !instancedMove) {
        return;
    }
    // Cleared ahead of both outcomes, so the same answer raised a second time is ignored and
    // cannot log or unlock twice.
    currentPurchase.reset();
    if (!purchase->PurchaseSuccess) {
        OpenInsufficientFundsModal();
        return;
    }
    const std::vector<AnalyticsParameter> parameters{
        {std::string(cloud::ParameterNames::Index), instancedMove->MoveIndex},
        {std::string(cloud::ParameterNames::ItemId), instancedMove->MoveId},
    };
    AnalyticsManager::LogEvent(
        "MovePurchased", parameters,
        AnalyticsManager::Providers{AnalyticsProvider::Firebase, AnalyticsProvider::Cue});
    // IsPurchased makes CanPurchaseMove refuse from now on, while IsUnlocked lets Tick level the
    // move once it has resources. Both are set before the display and events that follow.
    instancedMove->IsUnlocked = true;
    instancedMove->IsPurchased = true;
    ShowUnlocked();
    if (SE_RequestRemoveMessageByCategorizer) {
        SE_RequestRemoveMessageByCategorizer->Raise(message_keys::MoveAvailable.Categorizer());
    }
    UnlockResource();
}

// Shared by the first allocation and the timed level. The caller raises the level first, since
// ShowLevel redraws from the move, and the metric grows by 1 to match a single level.
void InstancedMoveWidget::RaiseLevelGained() {
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::MoveLevels, 1);
    }
    ShowLevel();
    if (MoveLeveledUpGameEvent) {
        MoveLeveledUpGameEvent->Raise();
    }
}

void InstancedMoveWidget::OnAddResourceClicked() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (!instancedMove || !instancedMove->BaseAbility || !SO_ActivePlayerCharacter ||
        !SO_ActivePlayerCharacter->Value) {
        return;
    }
    PlayerCharacter& pc = *SO_ActivePlayerCharacter->Value;
    const ResourceType resource = instancedMove->BaseAbility->RequiredResource;
    const std::int32_t balance = ResourceBalance();
    const std::int32_t amount = CurrentResourceAmount ? CurrentResourceAmount->AmountFor(balance) : 0;
    // Refuses a zero or negative amount, which also covers a missing selector, and an amount above
    // the balance, so spent cannot pass what is available.
    if (amount <= 0 || balance < amount) {
        return;
    }
    ResourceInfo& record = ResourceOf(pc, resource);
    // The same amount goes to both sides, keeping the character's spending and the move's share in
    // step: with 50 available, adding 10 leaves 40 and raises ResourceAllocated by 10.
    record.spent = WrapAdd32(record.spent, amount);
    instancedMove->ResourceAllocated = WrapAdd32(instancedMove->ResourceAllocated, amount);
    // The first resources put into a level 0 move give level 1 at once, without waiting for the
    // timer. Later additions leave the level to Tick.
    if (instancedMove->CurrentLevel == 0) {
        instancedMove->IncrementLevel(1);
        RaiseLevelGained();
    }
    if (SE_ResourceUpdated) {
        SE_ResourceUpdated->Raise(resource);
    }
    ShowAllocated();
    if (!pc.tutorialStatus.LearnedMove() && SE_LearnedMove) {
        SE_LearnedMove->Raise();
    }
    // Allocating from NonCombat starts play again; other modes are left alone. A current dungeon
    // takes precedence over an event dungeon, and questing is the fallback. The mode is set before
    // the two events so that their listeners see the new one.
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() == CombatMode::NonCombat) {
        if (SO_CurrentDungeon && SO_CurrentDungeon->Value) {
            SO_CurrentCombatMode->SetValue(CombatMode::Vaultreach);
        } else if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
            SO_CurrentCombatMode->SetValue(CombatMode::EventVaultreach);
        } else {
            SO_CurrentCombatMode->SetValue(CombatMode::Questing);
        }
        if (SE_RequestUpdateCurrentTimescale) {
            SE_RequestUpdateCurrentTimescale->Raise();
        }
        if (SE_CombatModeUpdated) {
            SE_CombatModeUpdated->Raise();
        }
    }
    AnalyticsManager::LogEvent("MoveResourceApplied",
                               std::vector<AnalyticsParameter>{
                                   {std::string(cloud::ParameterNames::Index), instancedMove->MoveIndex},
                                   {std::string(cloud::ParameterNames::ItemId), instancedMove->MoveId},
                                   {"Resource", ResourceName(resource)},
                                   {std::string(cloud::ParameterNames::Quantity), amount},
                               },
                               AnalyticsManager::Providers{AnalyticsProvider::Firebase});
}

void InstancedMoveWidget::Tick(float deltaTime) {
    const BaseStat* dexterity = CurrentDexStat();
    if (!instanceMoveLoaded || !instancedMove || !instancedMove->BaseAbility || !dexterity) {
        return;
    }
    InstancedMove& move = *instancedMove;
    if (!move.IsUnlocked || move.ResourceAllocated <= 0) {
        // The flag is tested first because CanPurchaseMove can post a notice on each call. Once
        // the offer is shown, later frames skip the check until a load, Reset or
        // ClearPurchaseButtonInitialized lowers the flag.
        if (!purchaseButtonInitialized && CanPurchaseMove()) {
            purchaseButtonInitialized = true;
            ShowPurchaseButton();
        }
        return;
    }
    accumulatedTime += deltaTime;
    const float pace = SO_VersionConfig && SO_VersionConfig->Value
                           ? SO_VersionConfig->Value->MovesConfig.MovePaceFactor
                           : 1.0f;
    // Worked out afresh each frame, so a change in Dex or in the configured pace applies to the
    // level already under way.
    const float secondsPerLevel = move.ComputedSecsToLevel(dexterity->current, pace);
    // If a level takes 4 seconds and 3.9 have passed, a frame of 0.3 reaches 4.2: the level rises
    // by one and the count restarts at 0, not 0.2.
    if (secondsPerLevel <= accumulatedTime) {
        accumulatedTime = 0.0f;
        move.IncrementLevel(1);
        ShowProgress(0.0f);
        RaiseLevelGained();
        if (SE_MoveLeveled) {
            SE_MoveLeveled->Raise(instancedMove);
        }
    } else {
        // Here the accumulated time is below secondsPerLevel, so the fraction stays under 1; 1
        // second of 4 shows 0.25. With time that never runs backwards the divisor is also above
        // zero.
        ShowProgress(accumulatedTime / secondsPerLevel);
    }
}

}  // namespace vr
