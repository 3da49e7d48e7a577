/*
 * Exercises the grant of store bundles and the rules around it: item quantities are written into
 * the party, the player, the chest pools and the event, and the returned outcome tells which items
 * were granted, which records changed and what to announce. The fixture owns those records and
 * lends their addresses to the grant targets, so a test clears or sets one target to see an item
 * skipped or let through. Further tests cover the texts and pictures of the store's cards, the
 * record that removes ads, and the purchase ledger across a restart, a damaged file and an
 * interrupted save. The last tests read the packaged products and hold real bundles to the same
 * rules.
 */
#include "store/IAPGrant.h"

#include "buffs/records/BoostType.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/InventoryPotion.h"
#include "buffs/records/Potion.h"
#include "characters/records/CharacterParty.h"
#include "chests/records/AutoChestPicture.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/VaultreachFileManager.h"
#include "events/records/PlayerEvent.h"
#include "platform/engine/RecordJson.h"
#include "store/PurchaseLedger.h"
#include "store/records/StoreHolders.h"
#include "store/screens/ProductModals.h"
#include "store/screens/StoreParts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace vr {
namespace {

// Wraps the items in a product with a fixed id, as these tests look at the items and not at which
// product brought them. The list is taken by value and moved on.
IAPProduct Bundle(std::vector<IAPItem> items) {
    IAPProduct p;
    p.IdKey = "B";
    p.items = std::move(items);
    return p;
}

// Targets hold plain pointers to the members declared beside them, so a grant writes straight into
// the fixture's records and a test can read them back without a lookup. GoogleTest builds a new
// fixture for each test, so no balance carries over from one to the next.
class GrantTest : public ::testing::Test {
protected:
    void SetUp() override {
        targets.party = &party;
        targets.player = &player;
        targets.royal = &royal;
        targets.gacha = &gacha;
        // The instanced potion and the potion the party member holds share the id PT_Might, so a
        // grant of that id finds a match on both sides. Changing one id without the other would
        // turn the potion tests into tests of the skipped case.
        auto potion = std::make_shared<InstancedPotion>();
        auto item = std::make_shared<Potion>();
        item->IdKey = "PT_Might";
        potion->Item = item;
        potions.push_back(potion);
        targets.potions = &potions;
        // Accepts a hero by race alone and ignores the class, so "Elf" passes with whatever class
        // the item names and "Orc" is refused.
        targets.heroExists = [](const std::string& race, const std::string&) { return race == "Elf"; };
        auto pc = std::make_shared<PlayerCharacter>();
        held = std::make_shared<InventoryPotion>();
        held->PotionIdKey = "PT_Might";
        // Starts at 1 and not 0, so a grant of 3 that ends at 4 proves the stacks were added to
        // rather than overwritten.
        held->Stacks = 1;
        pc->inventoryPotions.push_back(held);
        party.members.push_back(pc);
    }

    CharacterParty party;
    FirebasePlayerData player;
    PartyChests royal;
    GachaChests gacha;
    std::vector<std::shared_ptr<InstancedPotion>> potions;
    std::shared_ptr<InventoryPotion> held;
    GrantTargets targets;
};

TEST_F(GrantTest, BoostsAreSetOrAddedAsTheirTypeSays) {
    // The same bundle is granted twice to tell boosts that are set from boosts that add up. Damage
    // stays one entry of 3 and gold stays at factor 2 whatever its quantity of 7, while stamina
    // speed goes 0.25 + 0.25 = 0.5 and game speed 0.1 + 0.1 = 0.2.
    const IAPProduct p = Bundle({{IAPItemType::DamageBoost, "", "", 3}, {IAPItemType::DoubleGold, "", "", 7},
                                 {IAPItemType::StaminaSpeedMod, "", "", 25}, {IAPItemType::GameSpeed, "", "", 10}});
    AddIAPProductToAccount(p, targets);
    AddIAPProductToAccount(p, targets);
    // Asserted rather than expected, because the next line reads element 0 and would run past an
    // empty list.
    ASSERT_EQ(party.purchBoosts.size(), 1u);
    EXPECT_FLOAT_EQ(party.purchBoosts[0].Amount, 3.0f);
    EXPECT_FLOAT_EQ(party.GoldDropFactor, 2.0f);
    EXPECT_FLOAT_EQ(party.StaminaSpeedBuff, 0.5f);
    EXPECT_FLOAT_EQ(party.GameSpeedBuff, 0.2f);
}

TEST_F(GrantTest, CurrenciesChestsAndRollsReachTheirRecords) {
    // One item for each of eight types with nothing granted beforehand, so each field below must
    // equal its item's own quantity.
    const IAPProduct p = Bundle({{IAPItemType::Element, "", "", 500}, {IAPItemType::Everlerium, "", "", 7},
                                 {IAPItemType::Chest, "", "", 2}, {IAPItemType::BankRoll, "", "", 3},
                                 {IAPItemType::AutoChests, "", "", 4}, {IAPItemType::StaminaCap, "", "", 20},
                                 {IAPItemType::ManaCap, "", "", 5}, {IAPItemType::WYWABuff, "", "", 2}});
    const GrantOutcome out = AddIAPProductToAccount(p, targets);
    EXPECT_EQ(party.elementEarned.Value(), BigInteger(500));
    EXPECT_EQ(party.EverleriumEarned, 7);
    // A quantity of 2 becomes two chest records, not one record with a count.
    ASSERT_EQ(royal.RoyalChests().size(), 2u);
    EXPECT_EQ(royal.RoyalChests()[0]->DropTableId, "RoyalChestPurchaseDrop");
    EXPECT_EQ(royal.RoyalChests()[0]->Category, ChestCategory::Party);
    EXPECT_EQ(player.BonusRollBank, 3);
    // Rolls and royal chests are kept outside the party record, so the outcome flags them
    // separately for whoever has to save.
    EXPECT_TRUE(out.rollBank && out.royalChests);
    EXPECT_EQ(party.AutoChestCount, 4);
    EXPECT_TRUE(party.HasOwnedAutoChests);
    EXPECT_EQ(party.StaminaCapBuff, 20);
    EXPECT_EQ(party.ManaCapBuff, 5);
    EXPECT_EQ(party.WYWABuff, 2);
    // The list has one entry per granted item, whatever its quantity: eight items give eight
    // entries although they hold hundreds of units.
    EXPECT_EQ(out.granted.size(), 8u);
}

TEST_F(GrantTest, PotionsGoToTheirHoldersAndUnknownOnesAreSkipped) {
    // The second id matches neither the catalogue list nor a held potion, so it has to drop out
    // without stopping the first.
    const IAPProduct p = Bundle({{IAPItemType::Potion, "PT_Might", "", 3}, {IAPItemType::Potion, "PT_Nothing", "", 3}});
    const GrantOutcome out = AddIAPProductToAccount(p, targets);
    EXPECT_EQ(held->Stacks, 4);
    // One potion that reached its holder is enough to raise the flag, even with another skipped in
    // the same bundle.
    EXPECT_TRUE(out.potions);
    EXPECT_EQ(out.granted.size(), 1u);
}

TEST_F(GrantTest, EventChestsAndKeysAreGrantedOutsideAnEventAndBoostsNeedOne) {
    // The same bundle is granted three times under changing event conditions, and the totals build
    // up: 2 chests and 5 keys each time, the boost just in the third round.
    const IAPProduct p = Bundle({{IAPItemType::EventChest, "", "", 2}, {IAPItemType::EventKey, "", "", 5},
                                 {IAPItemType::EventChestBoost, "", "", 1}});
    // No current and no previous event: the chests come without a table, the keys are kept.
    GrantOutcome out = AddIAPProductToAccount(p, targets);
    ASSERT_EQ(gacha.Chests().size(), 2u);
    EXPECT_EQ(gacha.Chests()[0]->DropTableId, "");
    EXPECT_EQ(player.EventKeyBalance, 5);
    // The boost is missing from the list because there is no player event to write it to. Chests
    // and keys have homes outside the event record and go through.
    EXPECT_EQ(out.granted, (std::vector<IAPItemType>{IAPItemType::EventChest, IAPItemType::EventKey}));
    EXPECT_FALSE(out.eventBoosts);
    // After an event, its table; during one, the boost too.
    targets.gachaTableId = "PreviousTable";
    // Adds chests 2 and 3 behind the first two, so index 2 below is the first chest of this round.
    AddIAPProductToAccount(p, targets);
    EXPECT_EQ(gacha.Chests()[2]->DropTableId, "PreviousTable");
    PlayerEvent event;
    // The event is a local of this test, so the pointer is good just for the grants made before
    // the test returns.
    targets.playerEvent = &event;
    targets.hasCurrentEvent = true;
    targets.gachaTableId = "EventTable";
    out = AddIAPProductToAccount(p, targets);
    // Three rounds of two chests make six, and index 4 is the first of the third round. The keys
    // come to 3 x 5 = 15 in the same way.
    ASSERT_EQ(gacha.Chests().size(), 6u);
    EXPECT_EQ(gacha.Chests()[4]->DropTableId, "EventTable");
    EXPECT_EQ(player.EventKeyBalance, 15);
    EXPECT_FLOAT_EQ(event.EventChestBoost, 1.0f);
    // A chest boost alone is written too, or it would be lost on the next load.
    EXPECT_TRUE(out.eventBoosts);
}

TEST_F(GrantTest, HeroesOfUnknownRacesAreSkippedAndAutoEnchantOnlySetsItsFlagWhenActive) {
    // For a hero the item's id names the class and the next field the race. Both heroes share a
    // class, so the race alone decides which one is skipped.
    const IAPProduct heroes = Bundle({{IAPItemType::Hero, "Paladin", "Elf", 1}, {IAPItemType::Hero, "Paladin", "Orc", 1}});
    // SetUp leaves the hero maker unset, so a test that grants heroes supplies its own. Joining
    // race and class into the key shows the arguments arrive in that order: "Elf" + "Paladin"
    // gives "ElfPaladin".
    targets.createHero = [](const std::string& race, const std::string& heroClass) {
        auto hero = std::make_shared<PlayerCharacter>();
        hero->KeyId = race + heroClass;
        return hero;
    };
    const GrantOutcome out = AddIAPProductToAccount(heroes, targets);
    ASSERT_EQ(out.heroes.size(), 1u);
    EXPECT_EQ(out.heroes[0]->KeyId, "ElfPaladin");
    const IAPProduct enchant = Bundle({{IAPItemType::AutoEnchant, "", "", 1}});
    AddIAPProductToAccount(enchant, targets);
    EXPECT_TRUE(party.AutoEnchant);
    EXPECT_TRUE(party.HasAutoEnchant());
    // The second grant finds the upgrade already active and must not list it again, so the count
    // of activated upgrades stays at 1.
    AddIAPProductToAccount(enchant, targets);
    EXPECT_EQ(party.activatedUpgrades.size(), 1u);
}

// Every item type the catalogue may hold has its row: granted with every
// target at hand, a type without one would be skipped with a warning.
TEST_F(GrantTest, EveryItemTypeIsGrantedByItsRow) {
    PlayerEvent event;
    targets.playerEvent = &event;
    targets.hasCurrentEvent = true;
    targets.createHero = [](const std::string&, const std::string&) { return std::make_shared<PlayerCharacter>(); };
    // Walks the enum by number from Element to DamageBoost, so it relies on the values between
    // them being contiguous. A type added after DamageBoost is not reached until the upper bound
    // is moved.
    for (int type = static_cast<int>(IAPItemType::Element); type <= static_cast<int>(IAPItemType::DamageBoost);
         ++type) {
        const auto itemType = static_cast<IAPItemType>(type);
        // A potion needs an id the fixture holds, or it would be skipped and fail the check. The
        // other types get the class name, which the hero item needs.
        const std::string id = itemType == IAPItemType::Potion ? "PT_Might" : "Paladin";
        // The records are not reset between rounds, so balances pile up. That does no harm here,
        // as the check reads just the list of granted types, which is new for each call.
        const GrantOutcome out = AddIAPProductToAccount(Bundle({{itemType, id, "Elf", 2}}), targets);
        EXPECT_EQ(out.granted, std::vector<IAPItemType>{itemType}) << "item type " << type;
    }
}

// The results announce each changed balance once, in item order, with the
// resource or boost it touched; the saves follow the items actually granted.
TEST_F(GrantTest, ABundleAnnouncesEachChangeOnceAndSavesOnlyWhatItsGrantedItemsTouch) {
    // Two elements of 5 and 7 sit apart in the bundle, with a potion nobody holds near the end.
    // Six items therefore lead to four notices: the elements share one and the potion gets none.
    const IAPProduct p = Bundle({{IAPItemType::Element, "", "", 5},
                                 {IAPItemType::StaminaCap, "", "", 1},
                                 {IAPItemType::Element, "", "", 7},
                                 {IAPItemType::GameSpeed, "", "", 10},
                                 {IAPItemType::Potion, "PT_Nothing", "", 1},
                                 {IAPItemType::Chest, "", "", 1}});
    const GrantOutcome out = AddIAPProductToAccount(p, targets);
    EXPECT_EQ(party.elementEarned.Value().ToString(), "12");
    // The order is that of each change's first appearance, so the element notice comes first
    // although a second element follows later. A stamina cap names its resource without an event
    // of its own, and a game speed names both its event and its boost.
    const std::vector<GrantNotice> expected{
        {GrantEvent::ElementBalance, std::nullopt, std::nullopt},
        {GrantEvent::None, ResourceType::Stamina, std::nullopt},
        {GrantEvent::Timescale, std::nullopt, BoostType::GameSpeed},
        {GrantEvent::RoyalChests, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(out.notices, expected);
    EXPECT_TRUE(out.royalChests);
    EXPECT_FALSE(out.potions) << "the unknown potion was skipped, so no character file is saved for it";
    EXPECT_FALSE(out.rollBank || out.eventKeys || out.eventBoosts || out.gachaChests);
    // Without its pool a chest is not granted, and not announced.
    targets.royal = nullptr;
    const GrantOutcome none = AddIAPProductToAccount(Bundle({{IAPItemType::Chest, "", "", 1}}), targets);
    EXPECT_TRUE(none.granted.empty());
    EXPECT_TRUE(none.notices.empty());
    EXPECT_FALSE(none.royalChests);
}

TEST(StorePartsTest, ChipTextsErrorTitlesAndCountdowns) {
    const auto tr = [](const std::string& term) {
        if (term == "abbrseconds") return std::string("{[s]}s");
        if (term == "abbrminutes") return std::string("{[m]}m");
        return "<" + term + ">";
    };
    EXPECT_EQ(*ChipText({IAPItemType::Element, "", "", 12}, tr), "12");
    EXPECT_EQ(*ChipText({IAPItemType::StaminaCap, "", "", 5}, tr), "+5<Cap>");
    EXPECT_EQ(*ChipText({IAPItemType::GameSpeed, "", "", 25}, tr), "+25% <Game Speed>");
    EXPECT_EQ(*ChipText({IAPItemType::DoubleXP, "", "", 1}, tr), "1x <xInDrops>");
    // A hero's text is made of two translated terms, race before class, and leaves out the
    // quantity.
    EXPECT_EQ(*ChipText({IAPItemType::Hero, "Paladin", "Elf", 1}, tr), "<RCE/RCE_Elf> <CLS/CLS_Paladin>");
    // No text is an empty optional, not an empty string, so a caller has to test it before
    // reading.
    EXPECT_FALSE(ChipText({IAPItemType::NoAds, "", "", 1}, tr).has_value());
    // The goods a card would otherwise show without their amount.
    EXPECT_EQ(*ChipText({IAPItemType::StaminaSpeedMod, "", "", 25}, tr), "+25% <ChipSpeed>");
    EXPECT_EQ(*ChipText({IAPItemType::ManaSpeedMod, "", "", 25}, tr), "+25% <ChipSpeed>");
    EXPECT_EQ(*ChipText({IAPItemType::BankRoll, "", "", 3}, tr), "3");
    EXPECT_EQ(*ChipText({IAPItemType::WYWABuff, "", "", 2}, tr), "+2<ChipAwayHours>");
    // A hero's chip shows the hero, other goods their type's icon.
    EXPECT_EQ(ChipIcon({IAPItemType::Hero, "Paladin", "Elf", 1}), "Elf Paladin Male");
    EXPECT_EQ(ChipIcon({IAPItemType::Element, "", "", 500}), "Gem Green");
    // Codes 4 and 1 share a title. Codes without one, such as 8 and -1, give an empty optional
    // instead of a fallback text.
    EXPECT_EQ(*ErrorTitleTerm(4), "Canceled");
    EXPECT_EQ(*ErrorTitleTerm(1), "Canceled");
    EXPECT_EQ(*ErrorTitleTerm(5), "Failed");
    EXPECT_FALSE(ErrorTitleTerm(8).has_value());
    EXPECT_FALSE(ErrorTitleTerm(-1).has_value());
    // 59 seconds is below a minute, so the larger parts stay empty rather than showing zeros. 65
    // seconds is 1 minute and 5 seconds, and its minute is padded to "01m".
    const RemainingParts parts = RemainingTimeParts(59, tr);
    EXPECT_EQ(parts.s, "59s");
    EXPECT_TRUE(parts.d.empty() && parts.h.empty() && parts.m.empty());
    EXPECT_EQ(RemainingTimeParts(65, tr).m, "01m");
    // Game data may name only catalogue sprites.
    EXPECT_FALSE(IsCatalogueSprite("../secret"));
    EXPECT_FALSE(IsCatalogueSprite("flags/x"));
    EXPECT_FALSE(IsCatalogueSprite(""));
}

TEST(StorePartsTest, ShownItemsKeepOnlyTheFirstPotion) {
    IAPProduct p;
    // Of two potions and a hero, two items are shown by default, since the second potion is
    // dropped. Passing false brings the count down to one.
    p.items = {{IAPItemType::Potion, "a"}, {IAPItemType::Potion, "b"}, {IAPItemType::Hero, "Paladin", "Elf"}};
    EXPECT_EQ(ShownItems(p).size(), 2u);
    EXPECT_EQ(ShownItems(p, false).size(), 1u);
}

TEST(NoAdsTest, OnlyABoughtNoAdsRecordRemovesTheAds) {
    PlayerIAPDataVariable data;
    EXPECT_FALSE(data.HasNoAds());
    auto record = std::make_shared<IAPPurchase>();
    record->IdKey = "NoAds";
    // The data keeps a shared pointer to this record, so the change made to it further down is
    // seen without adding it again.
    data.Value()->Purchases().push_back(record);
    EXPECT_FALSE(data.HasNoAds());
    // The purchase date is what counts as bought. A record with the right id and no date left the
    // ads in place one line earlier.
    record->PurchasedDates().push_back(DateTimeOffset::FromUnixTimeMilliseconds(1000));
    EXPECT_TRUE(data.HasNoAds());
}

TEST(PurchaseLedgerTest, GrantedTransactionsSurviveARestartAndADamagedFile) {
    const auto folder = std::filesystem::path(VR_BINARY_DIR) / "test-store-ledger";
    // Clears what an aborted earlier run may have left, since old transactions in the folder would
    // make the checks pass by themselves.
    std::filesystem::remove_all(folder);
    {
        // The inner block ends this ledger's life, so the next one can know the transactions just
        // from the disk.
        PurchaseLedger ledger(folder);
        ledger.Load();
        ledger.Add("T1");
        ledger.Add("T2");
    }
    PurchaseLedger again(folder);
    again.Load();
    EXPECT_TRUE(again.Holds("T1"));
    EXPECT_TRUE(again.Holds("T2"));
    // The stream is a temporary that truncates the file and closes it at the end of the statement,
    // so the damage is complete on disk before the next ledger loads. T2 is not checked
    // afterwards, because the backup is one add behind.
    std::ofstream(again.File()) << "{ torn";
    PurchaseLedger damaged(folder);
    damaged.Load();
    EXPECT_TRUE(damaged.Holds("T1"));  // from the backup, which holds the first add
    // The damaged file is set aside under a new name rather than lost when the backup takes over.
    EXPECT_TRUE(std::filesystem::exists(again.File().string() + ".corrupt"));
    std::filesystem::remove_all(folder);
}

TEST(PurchaseLedgerTest, AGrantCutShortAfterItsJournalIsInTheLedgerWhenItIsRead) {
    const auto folder = std::filesystem::path(VR_BINARY_DIR) / "test-store-ledger-journal";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "tmp");
    // A kill just after the grant's group journal was renamed into place: the
    // ledger file does not hold the grant yet, the journal does.
    std::ofstream(folder / ".saves-in-progress.json")
        << R"({"files":[{"path":"Purchases/Granted.json","text":"{\"Granted\":[\"T3\"]}",)"
        << R"("keepBackup":true,"remove":false}]})";
    // The file manager must know the folder before the ledger loads, as it is the one that finds
    // the journal there and completes the interrupted group of saves.
    VaultreachFileManager::Instance().SetFolders(folder, folder / "tmp");
    PurchaseLedger ledger(folder);
    ledger.Load();
    EXPECT_TRUE(ledger.Holds("T3")) << "a re-delivered purchase would be granted again";
    // A journal left in place would be played again at a later start, so it has to be gone once
    // its files are written.
    EXPECT_FALSE(std::filesystem::exists(folder / ".saves-in-progress.json"));
    // The file manager is shared by the whole test program, so its folders are reset before this
    // one is deleted.
    VaultreachFileManager::Instance().SetFolders({}, {});
    std::filesystem::remove_all(folder);
}

}  // namespace
// The packaged products file is one object keyed by product id; read as the value of one key.
struct Products {
    std::map<std::string, IAPProduct> all;
    // The name given here must equal the key that PackagedProducts wraps around the file's text,
    // or the map would stay empty.
    template <class V>
    void Fields(V& v) {
        v("all", all);
    }
};

// Reads the products as they are shipped. The result is optional, and the tests assert it before
// they walk the map.
std::optional<Products> PackagedProducts() {
    std::ifstream in(std::filesystem::path(VR_ASSETS_DIR) / "cloud-seed" / "CoreData" / "v1" / "Monetization" /
                     "IAPProductsV2.json");
    std::stringstream text;
    text << in.rdbuf();
    // Wrapping the text turns {"A": ...} into {"all": {"A": ...}}, so the record reader finds the
    // product map under a named field.
    return engine::RecordJson::FromJson<Products>("{\"all\": " + text.str() + "}");
}

// Every packaged product with an event boost, bought by a player whose record
// holds no boost yet, makes the rule that applies the boost multiply by the
// factor its line advertises ("×{[x]}" with the item's quantity).
TEST_F(GrantTest, EveryPackagedEventBoostActsByTheFactorItAdvertises) {
    const auto products = PackagedProducts();
    ASSERT_TRUE(products);
    int boosts = 0;
    for (const auto& [id, product] : products->all) {
        for (const IAPItem& item : product.items) {
            if (item.ItemType != IAPItemType::EventKeyBoost && item.ItemType != IAPItemType::EventChestBoost) {
                continue;
            }
            ++boosts;
            // A new event for each boost item, so the factor comes from one purchase and not from
            // the products checked before it.
            PlayerEvent event;
            targets.playerEvent = &event;
            targets.hasCurrentEvent = true;
            // Grants the whole product, not just the item at hand. A bundle with a key boost and a
            // chest boost is thus bought twice, each time on its own fresh event.
            AddIAPProductToAccount(product, targets);
            const float boost =
                item.ItemType == IAPItemType::EventKeyBoost ? event.EventKeyBoost : event.EventChestBoost;
            EXPECT_GT(EventBoostFactor(boost), 1) << id << ": the boost bought does nothing";
            EXPECT_EQ(EventBoostFactor(boost), item.Quantity) << id;
        }
    }
    // Guards against a loop that found nothing to check, which would otherwise pass.
    EXPECT_GE(boosts, 2) << "the key bundle sells a key and a chest boost";
}

// A chip that says how much of a good a bundle holds shows the good's
// picture beside it: an amount alone ("10") tells a player nothing.
TEST(StorePartsTest, EveryPackagedChipWithATextShowsAPicture) {
    const auto products = PackagedProducts();
    ASSERT_TRUE(products);
    const auto sprites = std::filesystem::path(VR_ASSETS_DIR) / "sprites";
    int chips = 0;
    for (const auto& [id, product] : products->all) {
        for (const IAPItem* item : ShownItems(product)) {
            // Returning the term itself is enough here, since the test asks whether a chip has a
            // text and not how it reads.
            const auto text = ChipText(*item, [](const std::string& term) { return term; });
            if (!text || text->empty()) {
                continue;
            }
            ++chips;
            const std::string icon = ChipIcon(*item);
            // Either file format will do. The name has no ending, so each candidate is tried with
            // its own.
            EXPECT_TRUE(std::filesystem::exists(sprites / (icon + ".svg")) ||
                        std::filesystem::exists(sprites / (icon + ".png")))
                << id << ": the chip \"" << *text << "\" of item type " << static_cast<int>(item->ItemType)
                << " shows no picture (\"" << icon << "\")";
        }
    }
    // Without a lower bound the test would pass on a catalogue whose chips had all lost their
    // texts.
    EXPECT_GE(chips, 20);
    // The auto-open charges look as they do on the fights' panel.
    EXPECT_EQ(ChipIcon({IAPItemType::AutoChests, "", "", 10}), kAutoChestPicture);
}

}  // namespace vr
