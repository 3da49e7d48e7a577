/*
 * Applies the items of a bought product to the player's records. AddIAPProductToAccount looks up
 * each item's rule in kRules and runs its grant function, which changes the records reached
 * through GrantTargets. When that returns true, the rule's save bits and notice are merged into
 * the GrantOutcome. The code here writes no files and raises no events itself; the outcome tells
 * the caller what to save and announce.
 */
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

// Limits how many chest records one item can create: a quantity of 5,000 adds 1,000, and zero or
// less adds none.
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

// What a row makes the grant save besides the party file, which every grant saves.
enum Saves : unsigned {
    // Sets no bit, so a rule with it turns on none of the outcome's save flags. The others are
    // separate powers of two, so a rule can combine them with | and the grant loop can test each
    // with &.
    kPartyOnly = 0,
    kCharacters = 1,
    kRoyalChests = 2,
    kGachaChests = 4,
    kRollBank = 8,
    kEventKeys = 16,
    kEventBoosts = 32,
};

// Changes the records for one item; false when the item is skipped (nothing changed).
using ItemGrant = bool (*)(const IAPProduct& product, const IAPItem& item, GrantTargets& t, CharacterParty& party,
                           GrantOutcome& out);

// One row of kRules. The grant is a plain function pointer, so a lambda in the table cannot
// capture; whatever it needs has to arrive through its arguments.
struct ItemRule {
    IAPItemType type;
    unsigned saves;
    GrantNotice notice;
    ItemGrant grant;
};

GrantNotice Plain(GrantEvent event) {
    return {event, std::nullopt, std::nullopt};
}
GrantNotice Resource(ResourceType type) {
    return {GrantEvent::None, type, std::nullopt};
}
// A boost notice can carry an event as well: GameSpeed names its boost type and also asks for the
// Timescale event.
GrantNotice Boost(BoostType type, GrantEvent event = GrantEvent::None) {
    return {event, std::nullopt, type};
}

// Checks the id against the catalogue before touching a record; a missing catalogue counts as an
// unknown potion. The full quantity then goes to every matching stack in the party, so with a
// quantity of 5 two characters holding the potion gain 5 each.
bool GrantPotion(const IAPProduct&, const IAPItem& item, GrantTargets& t, CharacterParty& party, GrantOutcome&) {
    const bool known = t.potions && std::any_of(t.potions->begin(), t.potions->end(), [&](const auto& p) {
                           return p && p->Item && p->Item->IdKey == item.ItemId;
                       });
    if (!known) {
        engine::Log::Warning("Store: no potion " + item.ItemId + "; the item is skipped");
        return false;
    }
    for (const auto& pc : party.AllCharacters()) {
        // For a null character the conditional yields an empty list. Otherwise it yields a copy of
        // the list, but the entries are pointers, so the new Stacks value still lands on the
        // character's own record.
        for (const auto& held : pc ? pc->inventoryPotions : decltype(pc->inventoryPotions){}) {
            if (held && held->PotionIdKey == item.ItemId) {
                held->Stacks += item.Quantity;
            }
        }
    }
    return true;
}

// Activates the upgrade only if the party lacks it, so a repeated grant adds no second entry; the
// item counts as granted either way.
bool GrantAutoEnchant(const IAPProduct&, const IAPItem&, GrantTargets& t, CharacterParty& party, GrantOutcome& out) {
    if (party.HasAutoEnchant()) {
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
        // One activation record is shared by the character's upgrade and the party's list, so a
        // later change to it shows in both. Without a matching upgrade on the active character,
        // the fixed id is used and only the party's list receives it.
        auto activated = std::make_shared<ActivatedUpgrade>();
        activated->UpgradeIdKey = upgrade && upgrade->Item ? upgrade->Item->IdKey : "AutoEnchant";
        activated->Stacks = 1;
        if (upgrade) {
            upgrade->Activated = activated;
        } else {
            engine::Log::Warning("Store: the active character holds no auto-enchant upgrade; the "
                                 "party's is activated on its own");
        }
        party.activatedUpgrades.push_back(activated);
        // Null when the active character had no such upgrade, so readers of the outcome have to
        // allow for that.
        out.autoEnchantUpgrade = upgrade;
    }
    party.AutoEnchant = true;
    return true;
}

// OptionId carries the race and ItemId the hero class. heroExists is optional, and without it the
// pair goes unchecked; createHero is required. The new hero is handed over in the outcome and is
// not added to the party here.
bool GrantHero(const IAPProduct& product, const IAPItem& item, GrantTargets& t, CharacterParty&, GrantOutcome& out) {
    if (t.heroExists && !t.heroExists(item.OptionId, item.ItemId)) {
        engine::Log::Error(fmt::format("Store: no race \"{}\" or hero class \"{}\"; the hero of {} is skipped",
                                       item.OptionId, item.ItemId, product.IdKey));
        return false;
    }
    if (!t.createHero) {
        engine::Log::Error("Store: no hero can be made for " + product.IdKey + "; the hero is skipped");
        return false;
    }
    auto hero = t.createHero(item.OptionId, item.ItemId);
    if (!hero) {
        engine::Log::Error("Store: the hero of " + product.IdKey + " could not be created");
        return false;
    }
    out.heroes.push_back(std::move(hero));
    return true;
}

bool GrantEventBoost(const IAPProduct& product, const IAPItem& item, GrantTargets& t, CharacterParty&,
                     GrantOutcome&) {
    if (!t.playerEvent) {
        engine::Log::Warning("Store: no event record for the boost of " + product.IdKey + "; the item is skipped");
        // A false return leaves the item out of the outcome altogether.
        return false;
    }
    (item.ItemType == IAPItemType::EventKeyBoost ? t.playerEvent->EventKeyBoost : t.playerEvent->EventChestBoost) +=
        static_cast<float>(item.Quantity);
    return true;
}

// Sets the damage boost instead of adding to it: a held 10 and an item of 25 give 25, not 35. The
// party keeps one Damage entry, made on first use.
bool GrantDamageBoost(const IAPProduct&, const IAPItem& item, GrantTargets&, CharacterParty& party, GrantOutcome&) {
    auto& boosts = party.purchBoosts;
    auto found = std::find_if(boosts.begin(), boosts.end(),
                              [](const InstancedPartyBoost& b) { return b.BoostType == BoostType::Damage; });
    if (found == boosts.end()) {
        boosts.push_back(InstancedPartyBoost{BoostType::Damage, 0.0f});
        // push_back may move the vector's storage, which invalidates found, so it is taken again
        // from the new end.
        found = boosts.end() - 1;
    }
    found->Amount = static_cast<float>(item.Quantity);
    return true;
}

// Returns true so that the item still appears in the granted list and its notice, if any, is
// reported.
bool Nothing(const IAPProduct&, const IAPItem&, GrantTargets&, CharacterParty&, GrantOutcome&) {
    return true;
}

using T = IAPItemType;
using P = const IAPProduct&;
using I = const IAPItem&;
using G = GrantTargets&;
using C = CharacterParty&;
using O = GrantOutcome&;

// Every item type's grant, in one place.
const ItemRule kRules[] = {
    {T::Element, kPartyOnly, Plain(GrantEvent::ElementBalance),
     [](P, I i, G, C c, O) {
         c.elementEarned.SetValue(c.elementEarned.Value() + BigInteger(i.Quantity));
         return true;
     }},
    {T::Everlerium, kPartyOnly, Plain(GrantEvent::SparksBalance),
     [](P, I i, G, C c, O) {
         c.EverleriumEarned += i.Quantity;
         return true;
     }},
    {T::Potion, kCharacters, Plain(GrantEvent::Potions), GrantPotion},
    {T::StaminaCap, kPartyOnly, Resource(ResourceType::Stamina),
     [](P, I i, G, C c, O) {
         c.StaminaCapBuff += i.Quantity;
         return true;
     }},
    {T::StaminaSpeedMod, kPartyOnly, Resource(ResourceType::Stamina),
     [](P, I i, G, C c, O) {
         // Speed quantities are whole percents: 25 adds 0.25. ManaSpeedMod and GameSpeed are
         // scaled in the same way.
         c.StaminaSpeedBuff += static_cast<float>(i.Quantity) / 100.0f;
         return true;
     }},
    {T::ManaCap, kPartyOnly, Resource(ResourceType::Mana),
     [](P, I i, G, C c, O) {
         c.ManaCapBuff += i.Quantity;
         return true;
     }},
    {T::ManaSpeedMod, kPartyOnly, Resource(ResourceType::Mana),
     [](P, I i, G, C c, O) {
         c.ManaSpeedBuff += static_cast<float>(i.Quantity) / 100.0f;
         return true;
     }},
    {T::GameSpeed, kPartyOnly, Boost(BoostType::GameSpeed, GrantEvent::Timescale),
     [](P, I i, G, C c, O) {
         c.GameSpeedBuff += static_cast<float>(i.Quantity) / 100.0f;
         return true;
     }},
    {T::WYWABuff, kPartyOnly, {},
     [](P, I i, G, C c, O) {
         c.WYWABuff += i.Quantity;
         return true;
     }},
    {T::BankRoll, kRollBank, {},
     [](P p, I i, G t, C, O) {
         // The roll bank sits on the player record, not the party, so this row needs that record
         // and sets its own save bit.
         if (!t.player) {
             engine::Log::Error("Store: no player record for the banked rolls of " + p.IdKey);
             return false;
         }
         t.player->BonusRollBank += i.Quantity;
         return true;
     }},
    {T::AutoChests, kPartyOnly, Plain(GrantEvent::AutoChests),
     [](P, I i, G, C c, O) {
         c.AutoChestCount += i.Quantity;
         // Set along with the count and not cleared by any grant here.
         c.HasOwnedAutoChests = true;
         return true;
     }},
    {T::AutoEnchant, kPartyOnly, Plain(GrantEvent::AutoEnchant), GrantAutoEnchant},
    // The purchase record is the no-ads mark; the grant changes nothing else.
    {T::NoAds, kPartyOnly, Plain(GrantEvent::NoAds), Nothing},
    {T::AdditionalInventory, kPartyOnly, {}, Nothing},
    {T::Chest, kRoyalChests, Plain(GrantEvent::RoyalChests),
     [](P p, I i, G t, C, O) {
         if (!t.royal) {
             engine::Log::Error("Store: no royal chest pool for the chests of " + p.IdKey);
             return false;
         }
         // Royal chests use a fixed drop table, while event chests take theirs from the targets.
         AddChests(t.royal->RoyalChests(), i.Quantity, ChestCategory::Party, "RoyalChestPurchaseDrop");
         return true;
     }},
    {T::Hero, kPartyOnly, {}, GrantHero},
    {T::DoubleGold, kPartyOnly, Boost(BoostType::GoldDrops),
     [](P, I, G, C c, O) {
         // Adds a flat 1 and ignores the quantity: a factor of 1 becomes 2, and a second grant
         // makes it 3, not 4. DoubleXP works the same way.
         c.GoldDropFactor += 1.0f;
         return true;
     }},
    {T::DoubleXP, kPartyOnly, Boost(BoostType::XPDrops),
     [](P, I, G, C c, O) {
         c.XPDropFactor += 1.0f;
         return true;
     }},
    {T::EventKey, kEventKeys, {},
     [](P, I i, G t, C, O) {
         if (!t.player) {
             return false;
         }
         t.player->EventKeyBalance += i.Quantity;
         return true;
     }},
    {T::EventChest, kGachaChests, Plain(GrantEvent::EventChests),
     [](P p, I i, G t, C, O) {
         if (!t.gacha) {
             engine::Log::Error("Store: no event chest pool for the chests of " + p.IdKey);
             return false;
         }
         AddChests(t.gacha->Chests(), i.Quantity, ChestCategory::Gacha, t.gachaTableId);
         return true;
     }},
    // Either boost writes both, so a chest boost alone is not lost on the next load.
    {T::EventKeyBoost, kEventBoosts, {}, GrantEventBoost},
    {T::EventChestBoost, kEventBoosts, {}, GrantEventBoost},
    {T::DamageBoost, kPartyOnly, Boost(BoostType::Damage), GrantDamageBoost},
};

// A linear search that returns the first match, so a second row for the same type would never be
// reached. Null means the type has no row.
const ItemRule* RuleOf(IAPItemType type) {
    for (const ItemRule& rule : kRules) {
        if (rule.type == type) {
            return &rule;
        }
    }
    return nullptr;
}

}  // namespace

// An unknown type gives the same empty notice as a row that has nothing to announce.
GrantNotice GrantNoticeOf(IAPItemType type) {
    const ItemRule* rule = RuleOf(type);
    return rule ? rule->notice : GrantNotice{};
}

// Most grants add to what is already there, so calling this twice for one purchase pays it out
// twice. Without a party nothing is changed and the outcome comes back empty.
GrantOutcome AddIAPProductToAccount(const IAPProduct& product, GrantTargets& t) {
    GrantOutcome out;
    if (!t.party) {
        engine::Log::Error("Store: no party to grant " + product.IdKey + " to");
        return out;
    }
    for (const IAPItem& item : product.Items()) {
        const ItemRule* rule = RuleOf(item.ItemType);
        if (!rule) {
            engine::Log::Warning(fmt::format("Store: {} holds an item of unknown type {}; skipped", product.IdKey,
                                             static_cast<int>(item.ItemType)));
            continue;
        }
        // A skipped item does not stop the rest, and items granted before it stay granted; the
        // granted list shows which ones went through.
        if (!rule->grant(product, item, t, *t.party, out)) {
            continue;
        }
        // Each flag is joined with its earlier value, so a later item cannot switch off a save
        // that an earlier one needs.
        out.potions = out.potions || (rule->saves & kCharacters) != 0;
        out.royalChests = out.royalChests || (rule->saves & kRoyalChests) != 0;
        out.gachaChests = out.gachaChests || (rule->saves & kGachaChests) != 0;
        out.rollBank = out.rollBank || (rule->saves & kRollBank) != 0;
        out.eventKeys = out.eventKeys || (rule->saves & kEventKeys) != 0;
        out.eventBoosts = out.eventBoosts || (rule->saves & kEventBoosts) != 0;
        // The granted list gets one entry per item, repeats included, while equal notices are kept
        // once: StaminaCap with StaminaSpeedMod gives two entries and a single Stamina notice.
        // Empty notices, such as that of WYWABuff, are left out.
        out.granted.push_back(item.ItemType);
        if (rule->notice != GrantNotice{} &&
            std::find(out.notices.begin(), out.notices.end(), rule->notice) == out.notices.end()) {
            out.notices.push_back(rule->notice);
        }
    }
    return out;
}

}  // namespace vr
