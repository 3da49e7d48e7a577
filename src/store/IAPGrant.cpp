#include "store/IAPGrant.h"

#include "buffs/records/ActivatedUpgrade.h"
#include "buffs/records/BoostType.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/InstancedUpgrade.h"
#include "buffs/records/InventoryPotion.h"
#include "buffs/records/Potion.h"
#include "buffs/records/Upgrade.h"
#include "characters/records/CharacterParty.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "data/gateway/FirebasePlayerData.h"
#include "events/records/PlayerEvent.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <algorithm>

namespace vr {

namespace {

constexpr int kMostChestsPerItem = 1000;

void AddChests(std::vector<std::shared_ptr<PurchasedChest>>& pool, int count, ChestCategory category,
               const std::string& table) {
    for (int i = 0; i < std::min(count, kMostChestsPerItem); ++i) {
        auto chest = std::make_shared<PurchasedChest>();
        chest->Category = category;
        chest->DropTableId = table;
        pool.push_back(std::move(chest));
    }
}

}  // namespace

GrantOutcome AddIAPProductToAccount(const IAPProduct& product, GrantTargets& t) {
    GrantOutcome out;
    CharacterParty* party = t.party;
    if (!party) {
        engine::Log::Error("Store: no party to grant " + product.IdKey + " to");
        return out;
    }
    for (const IAPItem& item : product.Items()) {
        const int q = item.Quantity;
        switch (item.ItemType) {
            case IAPItemType::Element:
                party->elementEarned.SetValue(party->elementEarned.Value() + BigInteger(q));
                break;
            case IAPItemType::Everlerium: party->EverleriumEarned += q; break;
            case IAPItemType::Potion: {
                const bool known = t.potions && std::any_of(t.potions->begin(), t.potions->end(), [&](const auto& p) {
                                       return p && p->Item && p->Item->IdKey == item.ItemId;
                                   });
                if (!known) {
                    engine::Log::Warning("Store: no potion " + item.ItemId + "; the item is skipped");
                    continue;
                }
                for (const auto& pc : party->AllCharacters()) {
                    for (const auto& held : pc ? pc->inventoryPotions : decltype(pc->inventoryPotions){}) {
                        if (held && held->PotionIdKey == item.ItemId) {
                            held->Stacks += q;
                        }
                    }
                }
                out.potions = true;
                break;
            }
            case IAPItemType::StaminaCap: party->StaminaCapBuff += q; break;
            case IAPItemType::StaminaSpeedMod: party->StaminaSpeedBuff += static_cast<float>(q) / 100.0f; break;
            case IAPItemType::ManaCap: party->ManaCapBuff += q; break;
            case IAPItemType::ManaSpeedMod: party->ManaSpeedBuff += static_cast<float>(q) / 100.0f; break;
            case IAPItemType::GameSpeed: party->GameSpeedBuff += static_cast<float>(q) / 100.0f; break;
            case IAPItemType::WYWABuff: party->WYWABuff += q; break;
            case IAPItemType::BankRoll:
                if (!t.player) {
                    engine::Log::Error("Store: no player record for the banked rolls of " + product.IdKey);
                    continue;
                }
                t.player->BonusRollBank += q;
                out.rollBank = true;
                break;
            case IAPItemType::AutoChests:
                party->AutoChestCount += q;
                party->HasOwnedAutoChests = true;
                break;
            case IAPItemType::AutoEnchant:
                if (party->HasAutoEnchant()) {
                    engine::Log::Info("REPORTED HAS AUTOENCHANT");
                } else {
                    std::shared_ptr<InstancedUpgrade> upgrade;
                    if (t.active) {
                        for (const auto& u : t.active->instancedUpgrades) {
                            if (u && u->Item && u->Item->UpgradeType == UpgradeTypes::AutoEnchant) {
                                upgrade = u;
                                break;
                            }
                        }
                    }
                    auto activated = std::make_shared<ActivatedUpgrade>();
                    activated->UpgradeIdKey = upgrade && upgrade->Item ? upgrade->Item->IdKey : "AutoEnchant";
                    activated->Stacks = 1;
                    if (upgrade) {
                        upgrade->Activated = activated;
                    } else {
                        engine::Log::Warning("Store: the active character holds no auto-enchant upgrade; the "
                                             "party's is activated on its own");
                    }
                    party->activatedUpgrades.push_back(activated);
                    out.autoEnchantUpgrade = upgrade;
                }
                party->AutoEnchant = true;
                break;
            case IAPItemType::NoAds:
            case IAPItemType::AdditionalInventory: break;
            case IAPItemType::Chest:
                if (t.royal) {
                    AddChests(t.royal->RoyalChests(), q, ChestCategory::Party, "RoyalChestPurchaseDrop");
                    out.royalChests = true;
                }
                break;
            case IAPItemType::Hero:
                if (t.heroExists && !t.heroExists(item.OptionId, item.ItemId)) {
                    engine::Log::Error(fmt::format("Store: no race \"{}\" or hero class \"{}\"; the hero of {} is "
                                                   "skipped",
                                                   item.OptionId, item.ItemId, product.IdKey));
                    continue;
                }
                if (t.createHero) {
                    auto hero = t.createHero(item.OptionId, item.ItemId);
                    if (!hero) {
                        engine::Log::Error("Store: the hero of " + product.IdKey + " could not be created");
                        continue;
                    }
                    out.heroes.push_back(std::move(hero));
                }
                break;
            case IAPItemType::DoubleGold: party->GoldDropFactor += 1.0f; break;
            case IAPItemType::DoubleXP: party->XPDropFactor += 1.0f; break;
            case IAPItemType::EventKey:
                if (!t.player) {
                    continue;
                }
                t.player->EventKeyBalance += q;
                out.eventKeys = true;
                break;
            case IAPItemType::EventChest:
                if (t.gacha) {
                    AddChests(t.gacha->Chests(), q, ChestCategory::Gacha, t.gachaTableId);
                    out.gachaChests = true;
                }
                break;
            case IAPItemType::EventKeyBoost:
            case IAPItemType::EventChestBoost:
                if (!t.playerEvent) {
                    engine::Log::Warning("Store: no event record for the boost of " + product.IdKey +
                                         "; the item is skipped");
                    continue;
                }
                (item.ItemType == IAPItemType::EventKeyBoost ? t.playerEvent->EventKeyBoost
                                                             : t.playerEvent->EventChestBoost) +=
                    static_cast<float>(q);
                // Either boost is written, so a chest boost alone is not lost on the next load.
                out.eventBoosts = true;
                break;
            case IAPItemType::DamageBoost: {
                auto& boosts = party->purchBoosts;
                auto found = std::find_if(boosts.begin(), boosts.end(),
                                          [](const InstancedPartyBoost& b) { return b.BoostType == BoostType::Damage; });
                if (found == boosts.end()) {
                    boosts.push_back(InstancedPartyBoost{BoostType::Damage, 0.0f});
                    found = boosts.end() - 1;
                }
                found->Amount = static_cast<float>(q);
                break;
            }
            default:
                engine::Log::Warning(fmt::format("Store: {} holds an item of unknown type {}; skipped", product.IdKey,
                                                 static_cast<int>(item.ItemType)));
                continue;
        }
        out.granted.push_back(item.ItemType);
    }
    return out;
}

}  // namespace vr
