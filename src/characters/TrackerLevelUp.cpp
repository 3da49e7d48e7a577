// The tracker's level-up: the request, the XP payment, the sequence that
// resets the character for its new level, and the prestige-point reward.
//
// Guarantees beyond the plain sequence:
// - one level-up at a time: a request or a payment while a sequence runs is
//   refused with SE_PrestigeSuccess(false) and takes no XP;
// - the combat mode of before the sequence comes back on every path, a
//   failed sequence included, and a failure is answered with false;
// - after the last step the character and the party are saved again, so a
//   stop in the middle never leaves the saved character without its moves.

#include "characters/ClassView.h"
#include "characters/PlayerCharacterTracker.h"
#include "characters/records/CharacterParty.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "framework/SubscreenName.h"
#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "hunts/records/Hunt.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"

#include <algorithm>
#include <exception>

namespace vr {

namespace {

// Events are optional: one that was not assigned is skipped, so a level-up still runs when nothing
// is wired to a step.
void Raise(GameEvent* event) {
    if (event) {
        event->Raise();
    }
}

void Answer(GameEventBool* event, bool value) {
    if (event) {
        event->Raise(value);
    }
}

// The product bought for one level: an unlock paid only with XP.
struct PrestigeLevelProduct : IProduct {
    std::string iconName;
    std::string assetBundle;

    std::string IconName() const override { return iconName; }
    void SetIconName(std::string name) override { iconName = std::move(name); }
    // OnPurchasePrestigeLevelRequested charges only for a product of this type paid in XP; with
    // another type the payment would be answered with false.
    VaultreachProductTypes VaultreachProductType() const override { return VaultreachProductTypes::Unlock; }
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::XP};
    }
};

}  // namespace

// Points into the shared configuration value rather than at a copy, and is null while that value
// is missing, so callers check it before use.
const PrestigeConfig* PlayerCharacterTracker::Prestige() const {
    return SO_VersionConfig && SO_VersionConfig->Value ? &SO_VersionConfig->Value->PrestigeConfig : nullptr;
}

// Takes no XP itself: it checks the price and raises a purchase for the payment step. Both the
// check and the cost use the level being bought, so a character at level 4 is tested and charged
// for level 5.
void PlayerCharacterTracker::OnPrestigeRequested() {
    const std::shared_ptr<PlayerCharacter> active = Active();
    const PrestigeConfig* config = Prestige();
    if (prestigeRunning_) {
        Debug::LogWarning("A level-up was asked for while one runs; refused");
        Answer(SE_PrestigeSuccess, false);
        return;
    }
    // The character's own counters, not the shared copy, which a writer may
    // have left behind.
    if (!active || !config || !CanLevel(*config, active->XPBalance(), active->CurrentLevel + 1)) {
        Answer(SE_PrestigeSuccess, false);
        return;
    }
    auto purchase = std::make_shared<Purchase>();
    purchase->Currency = PurchaseCurrency::XP;
    purchase->LongAmount = GetCostToLevel(*config, active->CurrentLevel + 1);
    purchase->Product = std::make_shared<PrestigeLevelProduct>();
    if (SE_PurchasePrestigeLevel) {
        SE_PurchasePrestigeLevel->Raise(purchase);
    }
}

// Gives the outcome twice, in the purchase object and through SE_PurchasePrestigeSuccess. A null
// purchase gets neither.
void PlayerCharacterTracker::OnPurchasePrestigeLevelRequested(const std::shared_ptr<Purchase>& purchase) {
    if (!purchase) {
        return;
    }
    // Cleared before the checks, so a refused or unsuitable purchase cannot keep an old success.
    purchase->PurchaseSuccess = false;
    if (prestigeRunning_) {
        Debug::LogWarning("A level payment was asked for while a level-up runs; refused");
    } else if (purchase->Product &&
               purchase->Product->VaultreachProductType() == VaultreachProductTypes::Unlock &&
               purchase->Currency == PurchaseCurrency::XP) {
        purchase->PurchaseSuccess = Purchases.TryPay(PurchaseCurrency::XP, purchase->LongAmount);
    }
    Answer(SE_PurchasePrestigeSuccess, purchase->PurchaseSuccess);
}

void PlayerCharacterTracker::OnPurchasePrestigeComplete(bool success) {
    if (!success || prestigeRunning_) {
        Answer(SE_PrestigeSuccess, false);
        return;
    }
    // The tracker is a parameter and not a capture because the lambda object is gone after this
    // statement, while the coroutine keeps its parameters. It is held by reference, so the tracker
    // must outlive the sequence.
    [](PlayerCharacterTracker& tracker) -> engine::FireAndForget {
        co_await tracker.ExecutePrestige();
    }(*this);
}

engine::Task<void> PlayerCharacterTracker::ExecutePrestige() {
    // Set before the first suspension, so requests that arrive while a step is awaited already see
    // the level-up running.
    prestigeRunning_ = true;
    Debug::Log("PRESTIGE SUCCESS");
    // Read before the switch to NonCombat below, which would otherwise be the mode restored at the
    // end.
    const CombatMode remembered =
        SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    SetCombatMode(CombatMode::NonCombat, true);
    if (SO_ActivelyInCombat) {
        SO_ActivelyInCombat->Value = false;
    }
    // Kept instead of handled in the catch block, so that the mode and the running flag are
    // restored by the same lines on success and on failure.
    std::exception_ptr failure;
    try {
        co_await RunPrestigeSteps();
    } catch (...) {
        failure = std::current_exception();
    }
    // Restored before the answer goes out, so a listener to SE_PrestigeSuccess finds the old mode
    // back and can ask for the next level without being refused.
    SetCombatMode(remembered, true);
    prestigeRunning_ = false;
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            Debug::LogErrorFormat("The level-up stopped part way: {0}", error.what());
        } catch (...) {
            Debug::LogError("The level-up stopped part way");
        }
        Answer(SE_PrestigeSuccess, false);
        co_return;
    }
    Answer(SE_PrestigeSuccess, true);
    if (SO_PlayerSettings && SO_PlayerSettings->Value && !SO_PlayerSettings->Value->SFXDisabled &&
        Neighbours.PlayPrestigeSound) {
        Neighbours.PlayPrestigeSound(SO_PlayerSettings->Value->RuntimeSFXVolume());
    }
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::CharacterScreen);
    }
    // The save inside RunPrestigeSteps is made while the moves are cleared; this one stores the
    // rebuilt moves and the starting resources.
    if (const std::shared_ptr<PlayerCharacter> active = Active()) {
        SaveCharacter(active);
    }
    if (IDataSource* gateway = gameDataGateway(); gateway && Party()) {
        gateway->SaveCharacterParty(Party(), true);
    }
}

engine::Task<void> PlayerCharacterTracker::RunPrestigeSteps() {
    Raise(ForgingItemResetGameEvent);
    const std::shared_ptr<PlayerCharacter> active = Active();
    const std::shared_ptr<CharacterParty> party = Party();
    const PrestigeConfig* config = Prestige();
    // Checked before the character is touched. The exception reaches ExecutePrestige, which logs
    // it and answers with false.
    if (!active || !party || !config) {
        throw std::runtime_error("no active character, party or level configuration");
    }
    // The largest value of a failed calculation is for display only: a level
    // bought under a broken configuration pays nothing rather than everything.
    const PrestigeRewardBreakdown reward = CurrentPPRewardBreakdown();
    if (reward.Failed) {
        Debug::LogError("The prestige reward could not be computed; this level-up pays no prestige points");
    }
    // The reward has to be computed before this point, since it reads goldEarned and PP2x, which
    // are reset below. With a balance of 40 and a reward of 25 the result is 65; a failed
    // calculation adds 0 and leaves 40.
    active->PPBalance = SaturatingAdd(active->PPBalance, reward.Failed ? 0 : reward.Total);
    // The doubler lasts for one level-up: it has just been counted in the reward and must be
    // bought again for the next.
    active->PP2x = false;

    Debug::Log("RUNNGIN");
    // Awaited before the remaining steps because gear tiers, stats and the analytics entry read
    // the new CurrentLevel.
    co_await UpdateActivePlayerCharacterLevel(active->CurrentLevel + 1);
    Debug::Log("FINISHED");

    try {
        AnalyticsManager::LogEvent(
            "PartyPrestigeSuccess",
            std::vector<AnalyticsParameter>{{"Class", active->CharClassKeyId},
                                            {"Race", active->CharRaceKeyid},
                                            {"Level", std::int64_t{active->CurrentLevel}},
                                            {"GoldBalance", active->GoldBalance().ToString()},
                                            {"XPBalance", active->XPBalance().ToString()}});
    } catch (...) {
        // Analytics never stops a level-up.
    }

    UpdateAllGearTiersToCharacterLevel();
    active->ManaInfo.Reset();
    active->StaminaInfo.Reset();

    Potions.EndActivationsForLevelUp();

    Raise(SE_RequestResetMoves);
    active->moves.clear();
    for (const auto& progress : active->questBranches) {
        if (progress) {
            progress->Reset();
        }
    }
    if (Neighbours.ResetCombatStats) {
        Neighbours.ResetCombatStats();
    }
    // The next reward is computed from goldEarned, so without this reset the same gold would pay
    // prestige points again. The count restarts at the configured amount, not necessarily at zero.
    active->goldEarned.SetValue(BigInteger(config->GoldEarnedOnPrestige));
    active->goldSpent.SetValue(BigInteger(0));
    SaveCharacter(active);

    if (SE_EarnRenownRequest) {
        SE_EarnRenownRequest->Raise(RenownEarningType::Prestige);
    }
    // These are the party's tracked milestones, separate from the reward milestones granted in
    // UpdateActivePlayerCharacterLevel.
    co_await ProcessMilestonesOf(MilestoneCategory::CharacterLevel);

    if (SO_GoldEarned) {
        // Shares ownership of the whole character but points at its counter, so the counter stays
        // alive while the shared value is held, and changes made through it land on the character
        // itself.
        SO_GoldEarned->Value = std::shared_ptr<QMBigInteger>(active, &active->goldEarned);
    }
    if (SO_GoldSpent) {
        SO_GoldSpent->Value = std::shared_ptr<QMBigInteger>(active, &active->goldSpent);
    }
    // Raised only after the shared values point at the reset counters, so listeners read the new
    // amounts.
    Raise(SE_GoldEarnedUpdated);
    Raise(SE_GoldBalanceUpdated);
    Raise(XPBalanceUpdatedEvent);

    // Has to follow the Reset calls above. Without a configuration both resources stay as Reset
    // left them.
    if (SO_VersionConfig && SO_VersionConfig->Value) {
        active->ManaInfo.earned = SO_VersionConfig->Value->ResourcesConfig.InitialMana;
        active->StaminaInfo.earned = SO_VersionConfig->Value->ResourcesConfig.InitialStamina;
    }
    // Refills the moves cleared earlier; publishing comes after it so that the rebuilt list is
    // what gets announced.
    Moves.LoadCharacterMoves();
    PublishActiveResourcesAndMoves(active);
    AnalyticsLogLoad("ActiveCharMoveLoaded");

    auto& steps = active->tutorialStatus.CompletedSteps();
    // Removes every LearnMove entry and keeps the order of the others, so the step counts as not
    // done again for the new level.
    steps.erase(std::remove(steps.begin(), steps.end(), TutorialSteps::LearnMove), steps.end());

    if (Neighbours.ReloadLoadout) {
        Neighbours.ReloadLoadout();
    }
    // Run a second time because the milestones and the loadout reload since the first pass may
    // have brought in items with another tier.
    UpdateAllGearTiersToCharacterLevel();
    // Stats grow with the level: computed and announced now, not at the next load.
    RequestStatsOf(*active);
    // Powers grow with the level and the moves just rebuilt.
    if (Neighbours.RebuildActiveSpecialPowers) {
        Neighbours.RebuildActiveSpecialPowers();
    }
    if (Neighbours.ResetCombatStats) {
        Neighbours.ResetCombatStats();
    }
    Raise(SE_RequestUpdateGearFactor);
    Raise(SE_RequestUpdateEnchantFactor);
    Raise(SE_RequestUpdateInventoryItems);
    Raise(SE_RequestUpdateEnchants);
    if (party->AutoEnchant) {
        Raise(SE_AutoEnchantUpdated);
    }
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::Prestiges, 1);
    }
    // The level is announced last, once gear, moves and stats match it.
    Raise(SE_PrestigePointBalanceUpdated);
    Raise(SE_ActiveCharLevelUpdated);
}

// Sets the level, then grants each reward milestone at or below it that the party has not
// completed. With milestones at 3, 5 and 10, and 3 completed, reaching level 5 grants only the one
// at 5; had 3 been missed, it would be granted too.
engine::Task<void> PlayerCharacterTracker::UpdateActivePlayerCharacterLevel(std::int32_t newLevel) {
    const std::shared_ptr<PlayerCharacter> active = Active();
    const std::shared_ptr<CharacterParty> party = Party();
    if (!active) {
        co_return;
    }
    // Set before the party check, so the level changes even when no milestones can be looked up.
    active->CurrentLevel = newLevel;
    Debug::Log("IN BETWEEN");
    if (!party || !SO_RewardMilestones) {
        co_return;
    }
    // Collected first and granted afterwards, so no iterator into the shared list is held across
    // an await.
    std::vector<std::shared_ptr<RewardMilestone>> due;
    for (const auto& milestone : *SO_RewardMilestones->Values()) {
        if (milestone && milestone->Category == RewardMilestoneCategory::CharacterLevel &&
            milestone->MinQuantity <= newLevel &&
            std::find(party->completedRewardMilestones.begin(), party->completedRewardMilestones.end(),
                      milestone->KeyId) == party->completedRewardMilestones.end()) {
            due.push_back(milestone);
        }
    }
    if (!Neighbours.RewardMilestoneReward) {
        if (!due.empty()) {
            Debug::LogWarningFormat("{0} level milestones are due but no one grants them in this build",
                                    static_cast<std::int64_t>(due.size()));
        }
        co_return;
    }
    for (const auto& milestone : due) {
        Debug::Log("IN BETWEEN");
        // Granted one after another in list order; an exception skips the rest and goes to the
        // caller.
        co_await Neighbours.RewardMilestoneReward(milestone);
    }
}

engine::FireAndForget PlayerCharacterTracker::OnUpdateActivePlayerCharacterLevel(std::int32_t newLevel) {
    co_await UpdateActivePlayerCharacterLevel(newLevel);
    // Set from outside a level-up, which announces the level only once all its steps are done.
    Raise(SE_ActiveCharLevelUpdated);
}

// Processes the party's unfinished milestones of one category. The progress entries carry no
// category here, so each is matched by KeyId to its definition in SO_BaseMilestones.
engine::Task<void> PlayerCharacterTracker::ProcessMilestonesOf(MilestoneCategory category) {
    const std::shared_ptr<CharacterParty> party = Party();
    if (!party || !SO_BaseMilestones || !Neighbours.ProcessMilestone) {
        co_return;
    }
    // A snapshot: processing may change the party's list.
    std::vector<std::shared_ptr<PartyMilestoneProgress>> due;
    for (const auto& progress : party->milestoneProgress) {
        if (!progress || progress->Completed) {
            continue;
        }
        for (const auto& milestone : *SO_BaseMilestones->Values()) {
            if (milestone && milestone->KeyId == progress->KeyId && milestone->Category == category) {
                due.push_back(progress);
                // One match is enough; going on could queue the same progress twice if a KeyId
                // were listed twice.
                break;
            }
        }
    }
    for (const auto& progress : due) {
        co_await Neighbours.ProcessMilestone(progress);
    }
}

// Overwrites the tier instead of raising it, so repeated calls are harmless: at level 7 an item of
// tier 5 or 9 becomes 7. Empty slots are skipped.
void PlayerCharacterTracker::UpdateAllGearTiersToCharacterLevel() {
    const std::shared_ptr<PlayerCharacter> active = Active();
    if (!active) {
        return;
    }
    for (const auto* list : {&active->inventory, &active->gearLoadout, &active->bonusGear}) {
        for (const auto& item : *list) {
            if (item) {
                item->Tier = active->CurrentLevel;
            }
        }
    }
}

PrestigeRewardBreakdown PlayerCharacterTracker::CurrentPPRewardBreakdown() const {
    const std::shared_ptr<PlayerCharacter> active = Active();
    const std::shared_ptr<CharacterParty> party = Party();
    const PrestigeConfig* config = Prestige();
    if (!active || !party || !config) {
        Debug::LogError("The prestige reward was asked for without a character, party or configuration");
        PrestigeRewardInputs broken;
        return CalculatePrestigeReward(broken);
    }
    PrestigeRewardInputs in;
    in.GoldEarned = active->goldEarned.Value();
    in.PPFactorGold = config->PPFactorGold;
    in.Renown = party->Renown;
    in.PPFactorRenown = config->PPFactorRenown;
    // Boosts are passed as borrowed pointers, kept valid by the character and party held above
    // until the calculation returns.
    in.CharacterBoosts = active->Boosts.get();
    in.PPBoostFactor = party->PPBoostFactor;
    in.AchievementBoosts = &party->achBoosts;
    in.PP2x = active->PP2x;
    return CalculatePrestigeReward(in);
}

// Returns the total even when the calculation failed, which suits display only; code that pays out
// must check Failed, as RunPrestigeSteps does.
std::int64_t PlayerCharacterTracker::CalculateCurrentPPReward() const {
    const PrestigeRewardBreakdown reward = CurrentPPRewardBreakdown();
    if (reward.Failed) {
        Debug::LogError("The prestige reward could not be computed from the current configuration");
    }
    return reward.Total;
}

void PlayerCharacterTracker::OnRequestCurrentPPReward() {
    if (SE_CurrentPPRewardUpdated) {
        SE_CurrentPPRewardUpdated->Raise(CalculateCurrentPPReward());
    }
}

// The balance must exceed the cost: at a cost of 100, a balance of 100 gets no offer and 101 does.
// A doubler already bought also ends the offer.
bool PlayerCharacterTracker::PPDoublerOffered() const {
    const std::shared_ptr<PlayerCharacter> active = Active();
    const std::shared_ptr<CharacterParty> party = Party();
    const PrestigeConfig* config = Prestige();
    return active && party && config && !active->PP2x &&
           party->ElementBalance().Value() > BigInteger(config->PP2XCost);
}

bool PlayerCharacterTracker::BuyPPDoubler() {
    // The offer check comes first because it also proves that the configuration and character used
    // below exist. A failed payment leaves PP2x unset.
    if (!PPDoublerOffered() || !Purchases.TryPay(PurchaseCurrency::Element, Prestige()->PP2XCost)) {
        return false;
    }
    Active()->PP2x = true;
    // Asks for the reward again, as the figure shown before was computed without the doubler.
    Raise(SE_RequestCurrentPPReward);
    return true;
}

}  // namespace vr
