/*
 * Works out the level of each special power a character has from the character's level, its moves
 * and the sparks on its gear. A full rebuild takes the base powers from the data gateway, adds
 * gear levels and calculates every entry; a levelled move or added sparks recalculate just one
 * power of the active character. Both routes finish by announcing the power they calculated. The
 * results live in the character's own set of powers, which the single updates extend when a power
 * is new to it.
 */
#include "forge/SpecialsManager.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialsRules.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "platform/engine/Asset.h"
#include "progression/records/InstancedMove.h"

#include <map>

namespace vr {

void SpecialsManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_SpecialPowers", SO_SpecialPowers);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    // This name and SE_UpdateInstancedSpecial are redirected by AddForgeAliases to SE_MoveLeveled
    // and SE_InstancedSpecialUpdated, so the aliases must be in place before Bind runs.
    b.Field("MoveLeveledGameEvent", MoveLeveledGameEvent);
    b.Field("SE_InstancedSpecialPowerUpdated", SE_InstancedSpecialPowerUpdated);
    b.Field("SE_UpdateInstancedSpecial", SE_UpdateInstancedSpecial);
    b.Field("SE_GearPowerUpdated", SE_GearPowerUpdated);
    b.Field("SE_CoreGameDataLoaded", SE_CoreGameDataLoaded);
}

// Bind must have run by now, since an event that is still null is passed over and not registered
// later. InstallForge ensures this by keeping the node inactive until the fields are bound.
void SpecialsManager::OnEnable() {
    MoveLeveledEvent.AddListener<&SpecialsManager::OnMoveLeveled>(this);
    UpdateInstancedSpecialEvent.AddListener<&SpecialsManager::OnUpdateInstancedSpecial>(this);
    CoreGameDataLoadedEvent.AddListener<&SpecialsManager::OnCoreGameDataLoaded>(this);
    if (MoveLeveledGameEvent) {
        MoveLeveledGameEvent->RegisterListener(moveLeveled_.Get(MoveLeveledGameEvent, MoveLeveledEvent));
    }
    if (SE_UpdateInstancedSpecial) {
        SE_UpdateInstancedSpecial->RegisterListener(
            updateSpecial_.Get(SE_UpdateInstancedSpecial, UpdateInstancedSpecialEvent));
    }
    if (SE_CoreGameDataLoaded) {
        SE_CoreGameDataLoaded->RegisterListener(loaded_.Get(SE_CoreGameDataLoaded, CoreGameDataLoadedEvent));
    }
}

// Undoes OnEnable in reverse order, with the same tables and event pairs, so that each listener
// registered there is the one taken off here.
void SpecialsManager::OnDisable() {
    if (SE_CoreGameDataLoaded) {
        SE_CoreGameDataLoaded->UnregisterListener(
            loaded_.Get(SE_CoreGameDataLoaded, CoreGameDataLoadedEvent));
    }
    if (SE_UpdateInstancedSpecial) {
        SE_UpdateInstancedSpecial->UnregisterListener(
            updateSpecial_.Get(SE_UpdateInstancedSpecial, UpdateInstancedSpecialEvent));
    }
    if (MoveLeveledGameEvent) {
        MoveLeveledGameEvent->UnregisterListener(moveLeveled_.Get(MoveLeveledGameEvent, MoveLeveledEvent));
    }
    CoreGameDataLoadedEvent.RemoveListener<&SpecialsManager::OnCoreGameDataLoaded>(this);
    UpdateInstancedSpecialEvent.RemoveListener<&SpecialsManager::OnUpdateInstancedSpecial>(this);
    MoveLeveledEvent.RemoveListener<&SpecialsManager::OnMoveLeveled>(this);
}

const SpecialsConfig& SpecialsManager::Config() const {
    // A default config stands in when none is set, so callers can use the returned reference
    // without a null check.
    static const SpecialsConfig none;
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->SpecialsConfig : none;
}

std::shared_ptr<PlayerCharacter> SpecialsManager::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

void SpecialsManager::OnCoreGameDataLoaded() {
    CheckSpecialsConfig(Config());
}

std::int64_t SpecialsManager::calculateSpecialMoveLevelIncrements(const InstancedMove& move) {
    const std::int64_t increment = MoveLevelIncrement(move.CurrentLevel, Config());
    // Remembers the latest increment per move, replacing the earlier one. This write is why the
    // two lookups below are not const.
    _lastLevelIncrements[move.MoveId] = increment;
    return increment;
}

std::int64_t SpecialsManager::ActiveMoveIncrement(const PlayerCharacter& pc,
                                                  const std::string& specialIdKey) {
    for (const auto& move : pc.moves) {
        // The blank test matters: without it a power with a blank key would match a move that has
        // no power. The first matching move decides and later ones are not added.
        if (move && move->BaseAbility && !IsBlankText(move->BaseAbility->SpecialPowerId) &&
            move->BaseAbility->SpecialPowerId == specialIdKey) {
            return calculateSpecialMoveLevelIncrements(*move);
        }
    }
    return 0;
}

// Used for characters other than the active one. It finds the power in the class's move list and
// then the character's own move by id, so it does not depend on BaseAbility being set on that
// move.
std::int64_t SpecialsManager::ClassMoveIncrement(const PlayerCharacter& pc, const std::string& specialIdKey) {
    if (!pc.CharClass) {
        return 0;
    }
    for (const auto& classMove : pc.CharClass->CCMoves()) {
        if (!classMove || IsBlankText(classMove->SpecialPowerId) ||
            classMove->SpecialPowerId != specialIdKey) {
            continue;
        }
        for (const auto& move : pc.moves) {
            if (move && move->MoveId == classMove->KeyId) {
                return calculateSpecialMoveLevelIncrements(*move);
            }
        }
        // The first class move with this power decides; if the character lacks that move the
        // increment is 0 and no further class move is tried.
        return 0;
    }
    return 0;
}

std::int32_t SpecialsManager::GearLevels(const PlayerCharacter& pc, const std::string& specialIdKey) const {
    std::int32_t levels = 0;
    // Gear without a power may carry a blank id, which a blank key would otherwise match.
    if (IsBlankText(specialIdKey)) {
        return levels;
    }
    for (const auto& item : pc.CombinedGearLoadout()) {
        if (TakesSparksAndBolts(item.get()) && item->BaseItem &&
            item->BaseItem->SpecialPowerId == specialIdKey) {
            // Items with the same power add up: two that give 2 and 3 levels make 5.
            levels = WrapAdd32(levels, GearLevelsFromSparks(item->SparksApplied, Config()));
        }
    }
    return levels;
}

void SpecialsManager::Announce(const std::shared_ptr<InstancedSpecialPower>& power) const {
    if (SE_InstancedSpecialPowerUpdated) {
        SE_InstancedSpecialPowerUpdated->Raise(power);
    }
}

// Only logs and changes no level. Powers at level 0 are left out, so two of one kind at levels 2
// and 5 give a warning, while levels 0 and 5 do not.
void SpecialsManager::WarnDoubledKinds(const PlayerCharacterSpecialPowers& powers) const {
    std::map<SpecialPowerType, int> counts;
    for (const auto& power : powers.Powers()) {
        if (power && power->Special && power->CurrentPowerLevel > 0) {
            ++counts[power->Special->PowerType];
        }
    }
    for (const auto& [kind, count] : counts) {
        if (count > 1) {
            Debug::LogWarningFormat("{0} holds {1} special powers of kind {2}; the highest level counts",
                                    powers.PlayerCharacterId, count, static_cast<int>(kind));
        }
    }
}

std::shared_ptr<PlayerCharacterSpecialPowers> SpecialsManager::GetCharacterSpecialPowers(
    const std::string& idKey) {
    const auto active = Active();
    std::shared_ptr<PlayerCharacter> pc;
    // The active character is tried before the party, so its own object receives the powers even
    // if the party holds another with the same key.
    if (active && active->KeyId == idKey) {
        pc = active;
    } else if (const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr) {
        int found = 0;
        for (const auto& candidate : party->AllCharacters()) {
            // The count goes on after the first hit so that duplicates can be reported, but only
            // the first is kept.
            if (candidate && candidate->KeyId == idKey && found++ == 0) {
                pc = candidate;
            }
        }
        if (found > 1) {
            Debug::LogWarningFormat("The party holds {0} characters with the key {1}; the first counts",
                                    found, idKey);
        }
    }
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    // On this return and the next the character keeps the powers it had before.
    if (!pc || !gateway) {
        return nullptr;
    }
    auto powers = gateway->GetBaseSpecialPowers(pc);
    if (!powers) {
        return nullptr;
    }
    // Stored before the announcements below, so a listener that reads the character's powers finds
    // the new set.
    pc->specialPowers = powers;
    const bool isActive = active && powers->PlayerCharacterId == active->KeyId;
    if (isActive) {
        for (const auto& item : pc->CombinedGearLoadout()) {
            if (!TakesSparksAndBolts(item.get()) || !item->BaseItem || !item->BaseItem->SpecialPower) {
                continue;
            }
            const auto& special = item->BaseItem->SpecialPower;
            auto instance = powers->Find(special->IdKey);
            if (!instance) {
                instance = std::make_shared<InstancedSpecialPower>();
                instance->SpecialIdKey = special->IdKey;
                instance->Special = special;
                powers->Powers().push_back(instance);
            }
            // Adds to what is already there, so several items with one power sum up, starting from
            // the value the gateway delivered.
            instance->LevelsFromGear =
                WrapAdd32(instance->LevelsFromGear, GearLevelsFromSparks(item->SparksApplied, Config()));
        }
    }
    // A second pass, because a level can be calculated only once all gear has been counted.
    // Announce runs inside the loop, so a listener must not add entries to this list while it is
    // being walked.
    for (const auto& instance : powers->Powers()) {
        if (!instance) {
            continue;
        }
        const std::int64_t moves = isActive ? ActiveMoveIncrement(*pc, instance->SpecialIdKey)
                                            : ClassMoveIncrement(*pc, instance->SpecialIdKey);
        instance->CalculateLevel(pc->CurrentLevel, moves);
        Announce(instance);
    }
    WarnDoubledKinds(*powers);
    return powers;
}

std::shared_ptr<PlayerCharacterSpecialPowers> SpecialsManager::RebuildActiveCharacterPowers() {
    const auto active = Active();
    return active ? GetCharacterSpecialPowers(active->KeyId) : nullptr;
}

void SpecialsManager::OnMoveLeveled(const std::shared_ptr<InstancedMove>& move) {
    // Both the id and the power record are needed, since RecalculateSpecial may have to build a
    // new entry from the record.
    if (!move || !move->BaseAbility || IsBlankText(move->BaseAbility->SpecialPowerId) ||
        !move->BaseAbility->SpecialPower) {
        return;
    }
    RecalculateSpecial(move->BaseAbility->SpecialPower);
}

void SpecialsManager::RecalculateSpecial(const std::shared_ptr<SpecialPower>& power) {
    const auto active = Active();
    if (!active || !power) {
        return;
    }
    auto& powers = *active->SpecialPowers();
    auto instance = powers.Find(power->IdKey);
    if (!instance) {
        // A move can bring a power the set does not hold yet. The entry is added before the
        // update, so listeners to the announcement can find it in the set.
        instance = std::make_shared<InstancedSpecialPower>();
        instance->SpecialIdKey = power->IdKey;
        instance->Special = power;
        powers.Powers().push_back(instance);
    }
    OnUpdateInstancedSpecial(instance);
}

void SpecialsManager::OnUpdateInstancedSpecial(const std::shared_ptr<InstancedSpecialPower>& power) {
    const auto active = Active();
    if (!active || !power) {
        return;
    }
    const std::int32_t before = power->LevelsFromGear;
    // Set from a fresh count, not added to, so repeated updates do not pile up. It must precede
    // CalculateLevel, which is not passed the gear levels.
    power->LevelsFromGear = GearLevels(*active, power->SpecialIdKey);
    power->CalculateLevel(active->CurrentLevel, ActiveMoveIncrement(*active, power->SpecialIdKey));
    Announce(power);
    // Raised only for a gain: going from 2 to 3 gear levels raises it, while staying at 3 or
    // dropping to 2 leaves just the general announcement.
    if (power->LevelsFromGear > before && SE_GearPowerUpdated) {
        SE_GearPowerUpdated->Raise(power);
    }
}

}  // namespace vr
