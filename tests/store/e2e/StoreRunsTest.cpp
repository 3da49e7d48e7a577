// Runs of the real executable, headless, on a fresh data folder: the bundles
// page with its cards and the no-ads panel, a bundle bought (goods in the
// saved files, the purchase under the player's node, the results modal), a
// cancelled and a badly signed purchase (nothing granted), the game killed
// between a granted purchase and the store's confirmation and started again
// (the goods exactly once), the Enchanted Bundle bought (gone from the offers,
// also after a restart), a replayed receipt after the device's ledger is
// gone (paid once, by the server's record, also after such a kill), a once-only bundle bought with a
// deferred payment (charged once), a hero bought from the hero page, one
// bought during an event dungeon run (the run is fled and counted), one
// hired from a full party's hero slot through the hire-a-hero modal, and the
// merchant's footer row sliding the store from page to page, and the store's
// titles in a language chosen later.

#include "support/CloudDatabaseFile.h"
#include "support/DungeonRunFolder.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;
using vr::testing::ReadText;

class StoreRunsTest : public vr::testing::GameRunFolder {
protected:
    StoreRunsTest() : GameRunFolder("vr-store-runs") { Options = "--seed 5"; }

    std::string PartyElement() const {
        return ReadJson(data / "Character" / "PlayerCharacterParty.json")["elementEarned"]["ValueString"];
    }

    // The paths below the player's purchase records in the local cloud.
    std::vector<std::string> CloudPaths(const std::string& prefix) const {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2((data / "cloud" / "database.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            sqlite3_close(db);
            return out;
        }
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "select path from nodes where path like ?1 order by path", -1, &statement, nullptr);
        const std::string pattern = prefix + "%";
        sqlite3_bind_text(statement, 1, pattern.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }

    std::string PlayerNode() const {
        return "Players/" + ReadJson(data / "cloud" / "auth.json")["userId"].get<std::string>() + "/IAPData/";
    }

    std::size_t PurchasesOf(const std::string& product) const {
        return CloudPaths(PlayerNode() + product + "/Purchases/").size();
    }

    // The element chest's grant is whole on the disk: its goods, its ledger
    // entry, and no journal left that a start would replay over what a test
    // then changes (a ledger removed comes back from an unfinished group).
    bool ElementChestGrantSaved() const {
        const fs::path ledger = data / "Purchases" / "Granted.json";
        const fs::path partyFile = data / "Character" / "PlayerCharacterParty.json";
        return fs::exists(ledger) && ReadText(ledger).find("LT1") != std::string::npos &&
               ReadText(partyFile).find("\"2510\"") != std::string::npos &&
               !fs::exists(data / ".saves-in-progress.json");
    }

    // The server's record says the transaction's goods were saved on the device.
    bool ServerHoldsTheGrant(const std::string& transaction) const {
        return CloudPaths("IAPTransactions/" + transaction + "/grantedAt").size() == 1;
    }

    // A reinstall, cleared data or a tampered device: the receipt comes back,
    // the ledger does not. The start that follows pays nothing.
    std::string RemoveTheLedgerAndReplay() {
        const fs::path ledger = data / "Purchases" / "Granted.json";
        fs::remove(ledger);
        fs::remove(ledger.string() + ".backup");
        const std::string log = Run("store-replay");
        EXPECT_NE(log.find("before; nothing is paid again"), std::string::npos);
        EXPECT_EQ(PartyElement(), "2510");
        EXPECT_EQ(PurchasesOf("ElementChest"), 1u);
        EXPECT_TRUE(ReadJson(data / "purchasing" / "store.json")["unconfirmed"].empty());
        return log;
    }

    void ExpectNoCrashReports() const {
        const fs::path reports = data / "cloud" / "crash-reports.jsonl";
        EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
    }
};

TEST_F(StoreRunsTest, ABundleIsBoughtOnceACancelAndABadSignatureGrantNothing) {
    const std::string log = Run("store-buy");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    // 10 to start with, 1200 from the starter bundle; the pouch was cancelled, then refused.
    EXPECT_EQ(PartyElement(), "1210");
    const auto royal = ReadJson(data / "Character" / "pcs" / "pcs.json")["purchasedChests"];
    ASSERT_EQ(royal.size(), 2u);
    EXPECT_EQ(royal[0]["DropTableId"], "RoyalChestPurchaseDrop");
    EXPECT_EQ(PurchasesOf("StarterBundle"), 1u);
    EXPECT_EQ(PurchasesOf("ElementPouch"), 0u);
    EXPECT_EQ(PurchasesOf("NoAds"), 1u);
    // The store keeps nothing unconfirmed and owns the no-ads product.
    const auto store = ReadJson(data / "purchasing" / "store.json");
    EXPECT_TRUE(store["unconfirmed"].empty()) << store.dump();
    ASSERT_EQ(store["owned"].size(), 1u);
    EXPECT_EQ(store["owned"][0]["productId"], "NoAds");
    const auto granted = ReadJson(data / "Purchases" / "Granted.json")["Granted"];
    EXPECT_EQ(granted.size(), 2u) << granted.dump();
    EXPECT_NE(log.find("was refused; nothing is granted"), std::string::npos);
    for (const char* shot : {"store-bundles.png", "store-detail.png", "store-results.png", "store-canceled.png",
                             "store-bad-signature.png", "store-no-ads-bought.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

TEST_F(StoreRunsTest, APurchaseKilledBeforeTheStoreConfirmedItIsGrantedExactlyOnceAfterARestart) {
    // Killed once the goods and the ledger are both on the disk (one save group).
    const bool killed = RunUntilThenKill("store-kill-before-confirm", [&] { return ElementChestGrantSaved(); });
    ASSERT_TRUE(killed);
    // Paid and granted, not yet confirmed: the store still holds it.
    const auto held = ReadJson(data / "purchasing" / "store.json");
    ASSERT_EQ(held["unconfirmed"].size(), 1u) << held.dump();
    EXPECT_EQ(PartyElement(), "2510");

    const std::string log = Run("store-after-restart");
    EXPECT_NE(log.find("was granted before"), std::string::npos);
    EXPECT_EQ(PartyElement(), "2510");
    EXPECT_EQ(PurchasesOf("ElementChest"), 1u);
    EXPECT_TRUE(ServerHoldsTheGrant("LT1")) << "told at the restart if the kill came first";
    const auto store = ReadJson(data / "purchasing" / "store.json");
    EXPECT_TRUE(store["unconfirmed"].empty()) << store.dump();
    ExpectNoCrashReports();
}

// Granted and confirmed, the receipt comes back (the store keeps it as one put
// back in its queue) on a device whose ledger is gone: the server's record
// says it was paid, so nothing is paid again, however often it comes.
TEST_F(StoreRunsTest, AReplayedReceiptWithTheDevicesLedgerRemovedIsPaidOnce) {
    Run("store-buy-held");
    ASSERT_EQ(PartyElement(), "2510");
    ASSERT_TRUE(ServerHoldsTheGrant("LT1"));
    ASSERT_EQ(ReadJson(data / "purchasing" / "store.json")["unconfirmed"].size(), 1u);
    RemoveTheLedgerAndReplay();
    EXPECT_TRUE(fs::exists(root / "store-held-bought.png"));
    EXPECT_TRUE(fs::exists(root / "store-replayed.png"));
    ExpectNoCrashReports();
}

// Killed once the goods are saved and the server holds their grant, before the
// store heard of it, on a device whose ledger is then removed: paid once.
TEST_F(StoreRunsTest, AReceiptKilledBeforeTheStoreConfirmedItIsPaidOnceWithTheDevicesLedgerRemoved) {
    ASSERT_TRUE(RunUntilThenKill("store-kill-before-confirm",
                                 [&] { return ElementChestGrantSaved() && ServerHoldsTheGrant("LT1"); }));
    ASSERT_EQ(ReadJson(data / "purchasing" / "store.json")["unconfirmed"].size(), 1u);
    RemoveTheLedgerAndReplay();
    ExpectNoCrashReports();
}

TEST_F(StoreRunsTest, AOnceOnlyBundleWithADeferredPaymentIsChargedOnceAndLeavesTheStore) {
    const std::string log = Run("store-once-only");
    EXPECT_EQ(PartyElement(), "1210");
    EXPECT_EQ(PurchasesOf("StarterBundle"), 1u);
    const auto granted = ReadJson(data / "Purchases" / "Granted.json")["Granted"];
    EXPECT_EQ(granted.size(), 1u) << granted.dump();
    for (const char* shot : {"store-once-only-pending.png", "store-once-only-bought.png", "store-once-only-gone.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

// The Enchanted Bundle leaves the offers once bought (a second purchase would
// charge for an upgrade the party holds), and stays gone after a restart.
TEST_F(StoreRunsTest, TheEnchantedBundleLeavesTheStoreOnceBoughtAndAfterARestart) {
    Run("store-enchanted");
    const auto party = ReadJson(data / "Character" / "PlayerCharacterParty.json");
    EXPECT_TRUE(party["AutoEnchant"].get<bool>());
    EXPECT_EQ(party["AutoChestCount"], 10);
    Run("store-enchanted-after-restart");
    EXPECT_EQ(PurchasesOf("EnchantedBundle"), 1u);
    EXPECT_EQ(ReadJson(data / "Purchases" / "Granted.json")["Granted"].size(), 1u);
    for (const char* shot : {"store-enchanted-results.png", "store-enchanted-gone.png", "store-enchanted-restarted.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

// The event bundle's deferred payment lands while the game is closed; the next start registers the
// event bundles only once the events load, and then delivers and grants it once.
TEST_F(StoreRunsTest, ADeferredEventBundlePaymentIsDeliveredOnceAfterARestartDuringTheEvent) {
    const fs::path store = data / "purchasing" / "store.json";
    ASSERT_TRUE(RunUntilThenKill("store-event-bundle-deferred", [&] {
        return fs::exists(store) && ReadText(store).find("EventKeyBundle") != std::string::npos;
    }));
    const std::string uid = ReadJson(data / "cloud" / "auth.json")["userId"];
    const auto keys = [&] {
        return vr::testing::ReadCloudDatabase(data / "cloud")["Players"][uid]["EventKeyBalance"].get<int>();
    };
    const int before = keys();
    const std::string log = Run("store-event-bundle-after-restart");
    EXPECT_EQ(keys(), before + 5);
    EXPECT_EQ(PurchasesOf("EventKeyBundle"), 1u);
    EXPECT_EQ(ReadJson(data / "Purchases" / "Granted.json")["Granted"].size(), 1u);
    EXPECT_TRUE(ReadJson(store)["unconfirmed"].empty()) << ReadText(store);
    EXPECT_TRUE(fs::exists(root / "store-event-bundle-delivered.png"));
    ExpectNoCrashReports();
}

// The merchant's footer row slides the store's section from page to page, each
// counted and its header shown; a card bought there is granted once, and after a
// restart the row works again from a page reached through the sub-menu.
TEST_F(StoreRunsTest, TheMerchantsFooterButtonsSlideTheStoreFromPageToPage) {
    const std::string log = Run("store-merchant");
    for (const char* page : {"AdsScreen", "CharacterBundlesScreen", "RollsScreen", "BundlesScreen"}) {
        EXPECT_NE(log.find(std::string("MOVING TO Merchant ") + page), std::string::npos) << page;
    }
    const std::string analytics = ReadText(data / "cloud" / "analytics.jsonl");
    EXPECT_NE(analytics.find("MerchFooter_AdsScreen"), std::string::npos);
    EXPECT_NE(analytics.find("MerchFooter_RollsScreen"), std::string::npos);
    EXPECT_EQ(PartyElement(), "2510");
    EXPECT_EQ(PurchasesOf("ElementChest"), 1u);

    const std::string restarted = Run("store-merchant-after-restart");
    EXPECT_NE(restarted.find("MOVING TO Merchant AdsScreen"), std::string::npos);
    EXPECT_EQ(PartyElement(), "2510");
    for (const char* shot : {"store-merchant-bundles.png", "store-merchant-sliding.png", "store-merchant-ads.png",
                             "store-merchant-heroes.png", "store-merchant-rolls.png", "store-merchant-bought.png",
                             "store-merchant-restarted.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

// The store lists its products in the language the player picks, at once
// and after a restart: no card keeps the title of the language it was first
// drawn in.
TEST_F(StoreRunsTest, TheStoresTitlesFollowALanguageChosenLaterAndAfterARestart) {
    const std::string log = Run("store-french");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const std::string restarted = Run("store-french-after-restart");
    EXPECT_EQ(restarted.find("no text for the term"), std::string::npos);
    for (const char* shot : {"store-french.png", "store-french-detail.png", "store-french-restarted.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    ExpectNoCrashReports();
}

TEST_F(StoreRunsTest, AHeroBoughtOnTheHeroPageJoinsTheParty) {
    Run("store-hero");
    std::size_t heroes = 0;
    for (const auto& entry : fs::directory_iterator(data / "Character" / "Heroes")) {
        if (entry.path().extension() == ".json") {
            const auto hero = ReadJson(entry.path());
            EXPECT_EQ(hero["CharClassKeyId"], "Paladin");
            ++heroes;
        }
    }
    EXPECT_EQ(heroes, 1u);
    EXPECT_EQ(PurchasesOf("HeroElfPaladin"), 1u);
    EXPECT_TRUE(fs::exists(root / "store-hero-bought.png"));
    ExpectNoCrashReports();
}

// A party of five: the chooser's last slot hires a hero. It opens the hire-a-hero modal on the first race;
// an elf bought there closes the modal and the chooser and joins as the party's sixth hero.
TEST_F(StoreRunsTest, AFullPartysHeroSlotOpensTheHireModalAndItsHeroIsBoughtOnce) {
    Run("store-consent");
    nlohmann::json first = ReadJson(CharacterFile());
    const char* names[] = {"Bryn", "Cato", "Dara", "Eld"};
    for (int i = 0; i < 4; ++i) {
        first["KeyId"] = "PlayerCharacter" + std::to_string(i + 2);
        first["DisplayName"] = names[i];
        std::ofstream(CharacterFile("PlayerCharacter" + std::to_string(i + 2) + ".json")) << first.dump();
    }
    nlohmann::json party = ReadJson(CharacterFile("PlayerCharacterParty.json"));
    party["ActivePlayerCharacterId"] = "";  // the chooser opens at the start
    std::ofstream(CharacterFile("PlayerCharacterParty.json")) << party.dump();

    Run("store-hire");
    std::size_t heroes = 0;
    for (const auto& entry : fs::directory_iterator(data / "Character" / "Heroes")) {
        if (entry.path().extension() == ".json") {
            EXPECT_EQ(ReadJson(entry.path())["CharRaceKeyid"], "Elf");
            ++heroes;
        }
    }
    EXPECT_EQ(heroes, 1u);
    EXPECT_EQ(PurchasesOf("HeroElfPaladin"), 1u);
    EXPECT_TRUE(fs::exists(root / "store-hire-modal.png"));
    ExpectNoCrashReports();
}

// A hero bought while an event dungeon run fights: the run is fled (and
// counted), the game leaves combat and the new hero is the active one.
class StoreEventRunTest : public vr::testing::DungeonRunFolder {
protected:
    StoreEventRunTest() : DungeonRunFolder("vr-store-event-run", "CurrentEventDungeon.json") {}
};

TEST_F(StoreEventRunTest, AHeroBoughtDuringAnEventRunLeavesTheRunFledAndCounted) {
    SetBossHitPoints(100000);
    const std::string log = Play("store-hero-event-run");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    EXPECT_FALSE(fs::exists(RunFile()));
    const nlohmann::json database = vr::testing::ReadCloudDatabase(data / "cloud");
    int fled = 0;
    for (const auto& [id, event] : database["Events"].items()) {
        const nlohmann::json players = event.value("Players", nlohmann::json::object());
        for (const auto& [uid, record] : players.items()) {
            const nlohmann::json dungeons = record.value("Pds", nlohmann::json::object());
            for (const auto& [dungeon, counts] : dungeons.items()) {
                fled += counts.value("Fled", 0);
                EXPECT_EQ(counts.value("Runs", 0), 0) << "the fled run paid nothing";
            }
        }
    }
    EXPECT_EQ(fled, 1) << database["Events"].dump();
    const auto party = ReadJson(data / "Character" / "PlayerCharacterParty.json");
    EXPECT_EQ(party["ActivePlayerCharacterId"].get<std::string>().rfind("PlayerCharacter", 0), std::string::npos)
        << "the bought hero is active: " << party["ActivePlayerCharacterId"];
    for (const char* shot : {"store-event-run-before.png", "store-event-run-hero.png", "store-event-run-left.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

}  // namespace
}  // namespace vr::test
