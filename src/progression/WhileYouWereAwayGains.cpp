/*
 * Works out what the active character gained over a counted absence and pays it as one product.
 * The main coroutine caps the shared seconds variable first, because the gold, resource and move
 * calculators read their time from it rather than from an argument. It then fills the product,
 * passes it to the credit hook and zeroes the seconds so that the same absence is not paid twice.
 * Gold reported during play takes another path: it reaches the character at once, while its
 * announcement waits in a pending sum until that is passed on.
 */
#include "progression/WhileYouWereAwayGains.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/GoldBalance.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"
#include "progression/ResourceInfoVariable.h"
#include "questing/records/WYWAProduct.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace vr {

// Binds the shared variables and events only. The function hooks stay empty until the owner
// assigns them, so each one is tested before it is called.
void WhileYouWereAwayGains::Bind(engine::AssetBinder& b) {
    b.Field("SO_WhileYouWereAwaySeconds", SO_WhileYouWereAwaySeconds);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_ResourceInfo_Mana", SO_ResourceInfo_Mana);
    b.Field("SO_ResourceInfo_Stanima", SO_ResourceInfo_Stanima);
    b.Field("ManaAchieveTime", ManaAchieveTime);
    b.Field("StaminaAchieveTime", StaminaAchieveTime);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_GoldBalanceUpdated", SE_GoldBalanceUpdated);
    b.Field("SE_GoldEarnedUpdated", SE_GoldEarnedUpdated);
}

std::int32_t WhileYouWereAwayGains::Seconds() const {
    return SO_WhileYouWereAwaySeconds ? SO_WhileYouWereAwaySeconds->Value : 0;
}

// Null gold and null move levels count as nothing, and so does a gold amount of zero or less. A
// drop alone is enough to make the product worth awarding.
bool WhileYouWereAwayGains::HoldsNothing(const WYWAProduct& product) {
    std::int64_t levels = 0;
    if (product.MoveLevels) {
        for (const auto& [move, count] : *product.MoveLevels) {
            // A saturating sum keeps very large level counts from wrapping to a negative total,
            // which would read as empty.
            levels = SaturatingAdd64(levels, count);
        }
    }
    const bool gold = product.GoldAmount && product.GoldAmount->Value() > BigInteger(0);
    return !gold && product.StaminaAmount < 1 && product.ManaAmount < 1 && levels <= 0 && !product.Drop;
}

// Reports problems without changing the configuration; an empty list means that none of these
// checks failed.
std::vector<std::string> WhileYouWereAwayGains::CheckConfig(const WywaConfig& config) {
    std::vector<std::string> problems;
    const float factor = config.SlowedProgressFactor;
    // The negated comparison also catches NaN, which would pass a plain test for 0 or less.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        problems.push_back("WywaConfig.SlowedProgressFactor is not above 0: long absences pay no gold");
    } else if (factor > 1.0f) {
        problems.push_back(
            "WywaConfig.SlowedProgressFactor is above 1: long absences pay full gold and more "
            "of the rest");
    }
    if (config.BaseMaxSecsAwayPossible < 1) {
        problems.push_back("WywaConfig.BaseMaxSecsAwayPossible is below 1: absences pay nothing");
    }
    for (const std::string& problem : problems) {
        Debug::LogError(problem);
    }
    return problems;
}

// Sums the idle gold of the other members, then slows the total by a whole divisor. For 3600
// seconds at 7 seconds per gold, a member yields 514.3, rounded up to 515; a factor of 0.5 gives
// divisor 2 and pays 257.
std::shared_ptr<QMBigInteger> WhileYouWereAwayGains::CalculateGoldWileAway(float speedFactor) const {
    BigInteger total(0);
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // A factor of 0 or less would divide by the integer below infinity.
    if (party && active && SO_VersionConfig && SO_VersionConfig->Value && speedFactor > 0.0f) {
        const PartyConfig& config = SO_VersionConfig->Value->PartyConfig;
        const std::vector<std::shared_ptr<PlayerCharacter>> all = party->AllCharacters();
        // The party size passed to the rate includes the active character, although the loop pays
        // nothing for it.
        const auto count = static_cast<std::int32_t>(all.size());
        const float seconds = static_cast<float>(Seconds());
        for (const auto& pc : all) {
            // Matching by key rather than by pointer skips the active character even if the party
            // holds it as another object.
            if (!pc || pc->KeyId == active->KeyId) {
                continue;
            }
            const float secsPerGold =
                pc->GetSecsPerGold(config.BaseGoldPerKill, config.BaseSecsPerKill, count);
            if (!(secsPerGold > 0.0f) || !std::isfinite(secsPerGold)) {
                continue;
            }
            // Rounding up gives each earning member at least 1 gold for any positive time.
            total += BigInteger(RoundHalfEvenToInt64(std::ceil(static_cast<double>(seconds / secsPerGold))));
        }
        // Only whole divisors are possible: a factor of 0.4 gives 2.5, floored to 2, and so pays
        // half. A factor above 1 floors to 0, and the minimum of 1 prevents a division by zero.
        const auto divisor =
            std::max<std::int64_t>(1, static_cast<std::int64_t>(std::floor(1.0f / speedFactor)));
        // Dividing the sum rather than each share loses the fraction only once.
        total /= BigInteger(divisor);
    }
    return std::make_shared<QMBigInteger>(total);
}

// Prefers the kept time if it is positive and finite, then asks the hook. The fallback of 0 means
// no known rate, which the caller turns into no gain.
float WhileYouWereAwayGains::AchieveTime(const FloatVariable* kept, ResourceType type) const {
    if (kept && kept->Value > 0.0f && std::isfinite(kept->Value)) {
        return kept->Value;
    }
    return SecondsPerResourcePoint ? SecondsPerResourcePoint(type) : 0.0f;
}

// Rounds the gain up, then limits it to the room left. At 30 seconds per point, 100 seconds and a
// factor of 0.5 give 1.67, so 2 points; with 9 earned of a cap of 10, only 1 is returned.
std::int32_t WhileYouWereAwayGains::CalculateResourceWhileAway(const ResourceInfoVariable* resourceVar,
                                                               const FloatVariable* achieve1Time,
                                                               float slowFactor) const {
    if (!resourceVar || !resourceVar->Value || !resourceVar->Value->unlocked) {
        return 0;
    }
    const ResourceInfo& info = *resourceVar->Value;
    const std::int32_t cap = resourceVar->ComputedMax();
    // Leaving here when full also keeps the room above zero, so the bounds of the clamp below stay
    // in order.
    if (info.earned >= cap) {
        return 0;
    }
    const float perPoint = AchieveTime(achieve1Time, resourceVar->ResourceType);
    if (!(perPoint > 0.0f) || !std::isfinite(perPoint)) {
        return 0;
    }
    const float gained = (1.0f / perPoint) * static_cast<float>(Seconds()) * slowFactor;
    const std::int64_t room = static_cast<std::int64_t>(cap) - info.earned;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(CeilToInt32(gained), 0, room));
}

// Returns an empty list, never null, when there is no active character or it has no Dex stat to
// set the pace of its moves.
std::shared_ptr<WhileYouWereAwayGains::MoveLevelMap> WhileYouWereAwayGains::CalculateMoveLevelsWhileAway(
    float speedFactor) const {
    auto levels = std::make_shared<MoveLevelMap>();
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!active) {
        return levels;
    }
    const auto& stats = active->computedStats;
    const auto dex =
        std::find_if(stats.begin(), stats.end(), [](const BaseStat& s) { return s.Stat == Stat::Dex; });
    if (dex == stats.end()) {
        return levels;
    }
    const float pace = SO_VersionConfig && SO_VersionConfig->Value
                           ? SO_VersionConfig->Value->MovesConfig.MovePaceFactor
                           : 1.0f;
    for (const auto& move : active->moves) {
        // A move gains levels only if it is unlocked, has at least 1 resource allocated and has a
        // base ability.
        if (!move || !move->IsUnlocked || move->ResourceAllocated < 1 || !move->BaseAbility) {
            continue;
        }
        const std::int64_t n = move->ComputeLevelsInSeconds(dex->ComputedCurrent(), pace, Seconds());
        // Halves round to the even number: at a factor of 0.5, 3 levels become 2, 5 also become 2,
        // and a single level becomes 0 and is left out.
        const std::int64_t a = RoundHalfEvenToInt64(static_cast<double>(static_cast<float>(n) * speedFactor));
        if (a > 0) {
            levels->emplace_back(move, a);
        }
    }
    return levels;
}

// The short-absence path calls this without testing for an empty product, so the check here is
// what keeps empty awards from the hook.
void WhileYouWereAwayGains::AwardWyWaProduct(const std::shared_ptr<WYWAProduct>& product) {
    if (!product || HoldsNothing(*product)) {
        return;
    }
    if (!OnAddProductToCharacter) {
        Debug::LogWarning("An away award found no product credit; nothing is credited");
        return;
    }
    OnAddProductToCharacter(product);
}

void WhileYouWereAwayGains::OnPartyMemberEarnGold(int amount) {
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // A negative amount would take gold that was earned.
    if (!active || amount <= 0) {
        return;
    }
    // Credited before any event is raised, so listeners that read the balance already see this
    // gold.
    active->goldEarned.Add(BigInteger(amount));
    // A merged gain above the count-up threshold would count up where each
    // report alone shows at once; a report above it is announced by itself.
    if (unannouncedGold_ > 0 && static_cast<std::int64_t>(unannouncedGold_) + amount > kGoldCountUpAbove) {
        PassOnPartyGold();
    }
    // This cannot overflow: the pending part was either just passed on or is known to fit under
    // the threshold with the new amount.
    unannouncedGold_ += amount;
    if (unannouncedGold_ > kGoldCountUpAbove) {
        PassOnPartyGold();
    }
}

void WhileYouWereAwayGains::PassOnPartyGold() {
    if (unannouncedGold_ <= 0) {
        return;
    }
    const int amount = unannouncedGold_;
    // Cleared before the events are raised, so a listener that leads back here cannot announce the
    // same gold twice.
    unannouncedGold_ = 0;
    // Only the metric event carries the amount; the two gold events are bare signals to read the
    // balance again.
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::GoldEarned, amount);
    }
    if (SE_GoldEarnedUpdated) {
        SE_GoldEarnedUpdated->Raise();
    }
    if (SE_GoldBalanceUpdated) {
        SE_GoldBalanceUpdated->Raise();
    }
}

// The table stays null when no lookup hook is set, and the roll is still asked for with it.
engine::Task<std::shared_ptr<RewardDrop>> WhileYouWereAwayGains::RollDrop(std::int32_t tier,
                                                                          bool updateInventory) {
    std::shared_ptr<DropTable> table;
    if (GetCategoryDropTableById) {
        table = co_await GetCategoryDropTableById(kDropTableId, kDropTableCategory);
    }
    if (!PerformDrop) {
        Debug::LogWarning("Away drops are not rolled in this build");
        co_return nullptr;
    }
    std::shared_ptr<RewardDrop> drop = PerformDrop(table, tier, 1);
    if (drop && RedeemDrop) {
        // Awaited before the drop is returned, so a failed redemption reaches the caller's catch
        // before anything else has been credited.
        co_await RedeemDrop(drop, updateInventory);
    }
    co_return drop;
}

engine::Task<void> WhileYouWereAwayGains::CalculateWhileYouWereAwayRewards(bool updateInventory) {
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!SO_WhileYouWereAwaySeconds || !SO_VersionConfig || !SO_VersionConfig->Value || !active || !party ||
        party->AllCharacters().empty() || IsBlankText(party->ActivePlayerCharacterId)) {
        co_return;
    }
    const WywaConfig& config = SO_VersionConfig->Value->WywaConfig;
    const std::int32_t uncapped = SO_WhileYouWereAwaySeconds->Value;
    // Added in 64 bits so that the buff cannot overflow the limit. With a base of 28800 and a buff
    // of 3600, an absence of 40000 seconds counts as 32400.
    const std::int64_t cap = static_cast<std::int64_t>(config.BaseMaxSecsAwayPossible) + party->WYWABuff;
    // Must be written back before the calculators run, or they would pay for the uncapped time.
    SO_WhileYouWereAwaySeconds->Value = static_cast<std::int32_t>(std::min<std::int64_t>(uncapped, cap));
    const std::int32_t seconds = SO_WhileYouWereAwaySeconds->Value;
    Debug::LogFormat("Away for {0} s, {1} s counted", uncapped, seconds);
    if (seconds < 1) {
        SO_WhileYouWereAwaySeconds->Value = 0;
        co_return;
    }
    auto product = std::make_shared<WYWAProduct>();
    // Compares the capped seconds, so a cap below this threshold would keep every absence on the
    // full-speed path. The drop's own minimum matters only inside this branch.
    if (seconds >= config.SecondsAwayStartSlowedProgress) {
        const float factor = config.SlowedProgressFactor;
        product->GoldAmount = CalculateGoldWileAway(factor);
        product->StaminaAmount =
            CalculateResourceWhileAway(SO_ResourceInfo_Stanima, StaminaAchieveTime, factor);
        product->ManaAmount = CalculateResourceWhileAway(SO_ResourceInfo_Mana, ManaAchieveTime, factor);
        product->MoveLevels = CalculateMoveLevelsWhileAway(factor);
        if (seconds >= config.MinSecondsAwayAwardDrop) {
            // A failed drop leaves the seconds for the next return and credits nothing now.
            try {
                product->Drop = co_await RollDrop(active->CurrentLevel, updateInventory);
            } catch (const std::exception& e) {
                Debug::LogErrorFormat("The away drop failed ({0}); the absence is paid on the next return",
                                      e.what());
                // The variable now holds the capped count, so that is what the next return starts
                // from.
                co_return;
            }
        }
        // With nothing gained, the absence is closed without showing the modal.
        if (HoldsNothing(*product)) {
            SO_WhileYouWereAwaySeconds->Value = 0;
            co_return;
        }
        AwardWyWaProduct(product);
        if (DelayWYWAModal) {
            DelayWYWAModal(product, uncapped);
        }
        SO_WhileYouWereAwaySeconds->Value = 0;
        co_return;
    }
    // Short absences use a factor of 1, which makes the gold divisor 1, and bring neither a drop
    // nor a modal.
    product->GoldAmount = CalculateGoldWileAway(1.0f);
    product->StaminaAmount = CalculateResourceWhileAway(SO_ResourceInfo_Stanima, StaminaAchieveTime, 1.0f);
    product->ManaAmount = CalculateResourceWhileAway(SO_ResourceInfo_Mana, ManaAchieveTime, 1.0f);
    product->MoveLevels = CalculateMoveLevelsWhileAway(1.0f);
    AwardWyWaProduct(product);
    // Cleared last because the calculators above read this variable; zeroing it sooner would make
    // every part of the award empty.
    SO_WhileYouWereAwaySeconds->Value = 0;
}

}  // namespace vr
