/*
 * Pairs catalogue upgrades with the records of what was bought and applies each purchase's effect.
 * ProcessUpgrades rebuilds a character's instanced list, linking each entry to a record held by
 * the party or by the character, depending on the upgrade. AddUpgradeToCharacter raises that
 * record's stacks, then branches on the type: some effects are added to a running total, others
 * are left to listeners or to a later recomputation. GetResourceBuffFromUpgrades reads the links
 * of the instanced list, so ProcessUpgrades must have run for the active character.
 */
#include "buffs/UpgradeBookkeeping.h"

#include "buffs/BuffRules.h"
#include "buffs/CloudBalanceKeeper.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "platform/engine/Asset.h"
#include "progression/ResourceInfoVariable.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

using Records = std::vector<std::shared_ptr<ActivatedUpgrade>>;

std::shared_ptr<ActivatedUpgrade> FirstWithKey(const Records& records, const std::string& key) {
    for (const auto& record : records) {
        if (record && record->UpgradeIdKey == key) {
            return record;
        }
    }
    return nullptr;
}

// The party holds one record per upgrade; a doubled one is reported and the
// first is used, so a purchase still lands.
std::shared_ptr<ActivatedUpgrade> PartyRecord(const Records& records, const std::string& key) {
    const auto count = std::count_if(records.begin(), records.end(),
                                     [&key](const auto& r) { return r && r->UpgradeIdKey == key; });
    if (count > 1) {
        Debug::LogErrorFormat("The party holds {0} records of the upgrade {1}; the first is used", count,
                              key);
    }
    return FirstWithKey(records, key);
}

// Resource speed is the one type whose amount goes into StackMultiplier, so amounts of other
// types, such as a cap raise of 10, are not checked.
void WarnOfClampedAmount(const Upgrade& upgrade, float quantity) {
    if (upgrade.UpgradeType == UpgradeTypes::ResourceSpeed) {
        StackMultiplier::WarnIfClamped(upgrade.IdKey, quantity);
    }
}

}  // namespace

void UpgradeBookkeeping::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_BaseUpgrades", SO_BaseUpgrades);
    b.Field("SO_ResourceInfo_Mana", SO_ResourceInfo_Mana);
    b.Field("SO_ResourceInfo_Stanima", SO_ResourceInfo_Stanima);
    b.Field("SE_InstancedUpgradesUpdated", SE_InstancedUpgradesUpdated);
    b.Field("SE_InstancedUpgradeUpdated", SE_InstancedUpgradeUpdated);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
}

// A null character means the active one. Another character may be passed too; its list is then
// rebuilt without the event, which speaks for the active character only.
void UpgradeBookkeeping::ProcessUpgrades(std::shared_ptr<PlayerCharacter> pc) {
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        pc = active;
    }
    if (!pc) {
        return;
    }
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    pc->instancedUpgrades.clear();
    if (SO_BaseUpgrades) {
        for (const auto& upgrade : *SO_BaseUpgrades->Values()) {
            if (!upgrade) {
                continue;
            }
            auto instanced = std::make_shared<InstancedUpgrade>();
            instanced->Item = upgrade;
            // Without a party its upgrades are still listed, but unlinked, so they count as not
            // bought.
            Records* records = upgrade->AppliesToParty ? (party ? &party->activatedUpgrades : nullptr)
                                                       : &pc->activatedUpgrades;
            if (records) {
                if (const auto record = FirstWithKey(*records, upgrade->IdKey)) {
                    if (record->Stacks > 0) {
                        WarnOfClampedAmount(*upgrade, record->Quantity);
                        instanced->Activated = record;
                    } else {
                        // The loop runs over the catalogue, not over these records, so erasing
                        // here does not disturb it.
                        records->erase(std::find(records->begin(), records->end(), record));
                    }
                }
            }
            pc->instancedUpgrades.push_back(std::move(instanced));
        }
    }
    if (pc == active && SE_InstancedUpgradesUpdated) {
        SE_InstancedUpgradesUpdated->Raise();
    }
}

// The handle is taken by value because the coroutine may be suspended in the BankRolls case: this
// copy, like the local ones of the character and the party, keeps alive the objects that item and
// records refer to. No price is charged here.
engine::Task<void> UpgradeBookkeeping::AddUpgradeToCharacter(std::shared_ptr<InstancedUpgrade> upgrade) {
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!upgrade || !upgrade->Item || !active || (upgrade->Item->AppliesToParty && !party)) {
        Debug::LogWarning("An upgrade was bought without its catalogue entry, a character or the party");
        co_return;
    }
    const Upgrade& item = *upgrade->Item;
    Records& records = item.AppliesToParty ? party->activatedUpgrades : active->activatedUpgrades;
    std::shared_ptr<ActivatedUpgrade> record =
        item.AppliesToParty ? PartyRecord(records, item.IdKey) : FirstWithKey(records, item.IdKey);
    if (!record) {
        record = std::make_shared<ActivatedUpgrade>();
        record->UpgradeIdKey = item.IdKey;
        // Copied once, at the first purchase; later ones raise only the stacks.
        record->Quantity = item.Quantity;
        records.push_back(record);
    }
    record->Stacks = SaturatingAdd32(record->Stacks, 1);
    // Stacks and link are set before the switch, since the stat callback and the event listeners
    // may compute from them.
    upgrade->Activated = record;
    switch (item.UpgradeType) {
        case UpgradeTypes::StatBuff:
            for (BaseStat& stat : active->computedStats) {
                if (stat.Stat == item.UpgradeStat) {
                    if (UpdateStatBuffFromUpgrades) {
                        UpdateStatBuffFromUpgrades(stat);
                    }
                    // Leaves the loop, not the switch; the first entry of that stat is the one
                    // recomputed.
                    break;
                }
            }
            break;
        case UpgradeTypes::ResourceCap: {
            ResourceInfoVariable* resource = item.UpgradeResource == ResourceType::Mana ? SO_ResourceInfo_Mana
                                             : item.UpgradeResource == ResourceType::Stamina
                                                 ? SO_ResourceInfo_Stanima
                                                 : nullptr;
            if (resource && resource->Value) {
                // Adds one purchase's amount rather than amount times stacks, as each purchase
                // raises the maximum by its own share. The fraction is cut off, so 10.9 raises it
                // by 10.
                const std::int32_t amount = ClampToInt32(std::trunc(static_cast<double>(record->Quantity)));
                resource->Value->max = SaturatingAdd32(resource->Value->max, amount);
            }
            if (ResourceUpdatedGameEvent) {
                ResourceUpdatedGameEvent->Raise(item.UpgradeResource);
            }
            break;
        }
        case UpgradeTypes::ResourceSpeed:
            WarnOfClampedAmount(item, record->Quantity);
            if (ResourceUpdatedGameEvent) {
                ResourceUpdatedGameEvent->Raise(item.UpgradeResource);
            }
            break;
        case UpgradeTypes::GameSpeed:
            party->GameSpeedBuff += item.Quantity;
            if (SE_RequestUpdateCurrentTimescale) {
                SE_RequestUpdateCurrentTimescale->Raise();
            }
            break;
        case UpgradeTypes::WYWAExtension:
            // Rounded up, unlike the cap: an amount of 1.2 adds 2.
            party->WYWABuff =
                SaturatingAdd32(party->WYWABuff, CeilToInt32(static_cast<double>(item.Quantity)));
            break;
        case UpgradeTypes::BankRolls:
            if (Balances) {
                // The result is not needed, as a failed write leaves the rolls pending in the
                // keeper. The update event below waits until the attempt is over and is raised
                // whether or not the rolls were stored.
                co_await Balances->AddToRollBank(CeilToInt32(static_cast<double>(item.Quantity)));
            } else {
                Debug::LogError("No cloud balance keeper; the bonus rolls were not added");
            }
            break;
        case UpgradeTypes::AutoEnchant:
            // A switch rather than a sum; a further purchase changes nothing but the stacks.
            party->AutoEnchant = true;
            if (SE_AutoEnchantUpdated) {
                SE_AutoEnchantUpdated->Raise();
            }
            break;
        default:
            break;
    }
    if (SE_InstancedUpgradeUpdated) {
        SE_InstancedUpgradeUpdated->Raise(upgrade);
    }
}

// Party upgrades count too, since the instanced list holds both kinds. Stacks multiply: three of
// 0.2 give 0.8 * 0.8 * 0.8 = 0.512, so each further stack takes off less than the one before. No
// active character gives 1.
float UpgradeBookkeeping::GetResourceBuffFromUpgrades(ResourceType resource) const {
    StackMultiplier factor;
    const std::shared_ptr<PlayerCharacter> active =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (active) {
        for (const auto& upgrade : active->instancedUpgrades) {
            if (upgrade && upgrade->Item && upgrade->Activated && upgrade->Activated->Stacks > 0 &&
                upgrade->Item->UpgradeType == UpgradeTypes::ResourceSpeed &&
                upgrade->Item->UpgradeResource == resource) {
                factor.Add(upgrade->Activated->Quantity, upgrade->Activated->Stacks);
            }
        }
    }
    return factor.Value();
}

}  // namespace vr
