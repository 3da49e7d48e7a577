/*
 * Ties a character's saved moves to the move definitions of its class and sums their levels for
 * the power rating. Definitions are sorted by base levelling time, and the position in that order
 * decides which saved move each one gets. Loading fills in missing moves and renews their links to
 * definitions and required moves. The level count is published to a shared variable whenever it is
 * computed, including when CurrentMoveFactor asks for it.
 */
#include "progression/MoveLoader.h"

#include "characters/records/PlayerCharacter.h"
#include "common/BigDecimal.h"
#include "common/BigInteger.h"
#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/QMBigInteger.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Asset.h"

#include <algorithm>

namespace vr {

void MoveLoader::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SO_MovesLevelsCount", SO_MovesLevelsCount);
    b.Field("SE_MovesLevelsCountUpdated", SE_MovesLevelsCountUpdated);
    b.Field("SO_VersionConfig", SO_VersionConfig);
}

void MoveLoader::LoadCharacterMoves(std::shared_ptr<PlayerCharacter> character) {
    if (!character && SO_ActivePlayerCharacter) {
        character = SO_ActivePlayerCharacter->Value;
    }
    if (!character || !character->CharClass) {
        return;
    }
    PlayerCharacter& pc = *character;
    // A character other than the active one can be loaded too; its moves are bound, but the combat
    // mode and timescale stay untouched.
    const bool active = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value == character;

    std::vector<std::shared_ptr<AbilityMove>> ordered;
    for (const auto& move : pc.CharClass->CCMoves()) {
        if (move) {
            ordered.push_back(move);
        }
    }
    // Saved moves are matched by position, so the order must repeat from load to load. The stable
    // sort keeps moves with equal times in their class order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a->BaseSecsToLevel < b->BaseSecsToLevel; });

    const auto resourceOf = [&pc](const AbilityMove& move) -> ResourceInfo& {
        return move.RequiredResource == ResourceType::Stamina ? pc.StaminaInfo : pc.ManaInfo;
    };

    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const AbilityMove& definition = *ordered[i];
        if (pc.moves.size() < i + 1) {
            auto added = std::make_shared<InstancedMove>();
            added->IsUnlocked = definition.GoldCost <= 0 && IsBlankText(definition.RequiresMoveId);
            // Only a newly added first move gets the starting allocation, so loading again does
            // not grant or charge it twice. The amount is also booked as spent, which keeps the
            // resource balance in line with what the moves hold.
            if (i == 0) {
                added->ResourceAllocated = kFirstMoveAllocation;
                ResourceInfo& resource = resourceOf(definition);
                resource.spent = WrapAdd32(resource.spent, kFirstMoveAllocation);
            }
            pc.moves.push_back(std::move(added));
        }
        auto& move = pc.moves[i];
        if (!move) {
            move = std::make_shared<InstancedMove>();
        }
        // Position wins over the saved id: the mismatch is logged, then the id is overwritten
        // while the move keeps its level and allocation.
        if (!move->MoveId.empty() && move->MoveId != definition.KeyId) {
            Debug::LogWarningFormat("Character {0}: saved move {1} at position {2} is bound to {3}", pc.KeyId,
                                    move->MoveId, static_cast<int>(i), definition.KeyId);
        }
        move->BaseAbility = ordered[i];
        move->MoveIndex = static_cast<std::int32_t>(i);
        move->MoveId = definition.KeyId;

        if (!IsBlankText(definition.RequiresMoveId)) {
            // The old link is dropped before the search, so when no bound move has the required id
            // the link stays empty and the row refuses the purchase.
            move->Requires.reset();
            for (const auto& candidate : pc.moves) {
                if (candidate && candidate->BaseAbility &&
                    candidate->BaseAbility->KeyId == definition.RequiresMoveId) {
                    move->Requires = candidate;
                    break;
                }
            }
        }
        if (move->IsUnlocked) {
            resourceOf(definition).unlocked = true;
        }
        if (move->ResourceAllocated > 0 && active) {
            if (SO_CurrentCombatMode) {
                SO_CurrentCombatMode->SetValue(CombatMode::Questing);
            }
            if (SE_RequestUpdateCurrentTimescale) {
                SE_RequestUpdateCurrentTimescale->Raise();
            }
        }
    }
}

// Has a side effect beyond its result: it stores the sum and raises the update event, even with no
// active character, when the count is 0. The value is written before the raise so listeners read
// the new count.
BigInteger MoveLoader::CurrentMovesLevelsCount() {
    BigInteger count(0);
    if (SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        for (const auto& move : SO_ActivePlayerCharacter->Value->moves) {
            if (move) {
                count = count + BigInteger(move->CurrentLevel);
            }
        }
    }
    if (SO_MovesLevelsCount) {
        if (!SO_MovesLevelsCount->Value) {
            SO_MovesLevelsCount->Value = std::make_shared<QMBigInteger>();
        }
        SO_MovesLevelsCount->Value->SetValue(count);
    }
    if (SE_MovesLevelsCountUpdated) {
        SE_MovesLevelsCountUpdated->Raise();
    }
    return count;
}

// Levels 3, 5 and 2 with a modifier of 0.5 give 10 * 0.5 = 5. Without a config the modifier is 0
// and so is the factor, though the count is still published.
BigDecimal MoveLoader::CurrentMoveFactor() {
    const float modifier = SO_VersionConfig && SO_VersionConfig->Value
                               ? SO_VersionConfig->Value->PowerRatingConfig.MoveFactorModifier
                               : 0.0f;
    return BigDecimal(CurrentMovesLevelsCount(), 0) * BigDecimal(static_cast<double>(modifier));
}

}  // namespace vr
