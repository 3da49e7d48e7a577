// The store manager between the local purchasing service and a receipt
// check the test answers: what is granted, shown and told to the store.

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventHolders.h"
#include "framework/BasicGameEvent.h"
#include "platform/cloud/Auth.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/cloud/LocalCloud.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/WallClock.h"
#include "platform/purchasing/LocalPurchasingService.h"
#include "store/StoreInstaller.h"
#include "store/VaultreachIAPManager.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace vr::test {
namespace {

using purchasing::PurchaseOutcome;

// Builds a product whose store id is derived from its own, so "Gold" is sold as "com.t.Gold". Its
// one item is an amount of element, which lets a test read a grant from a single balance.
std::shared_ptr<IAPProduct> Product(const std::string& id, int element) {
    auto p = std::make_shared<IAPProduct>();
    p->IdKey = id;
    p->storeProductIds = {{"com.t." + id, IAPStoreType::GooglePlay}};
    p->items = {IAPItem{IAPItemType::Element, "", "", element}};
    return p;
}

// Drives a purchase through the real manager and the local purchasing service while the test plays
// the server. A request goes to the store, the delivered receipt waits in verdicts for an answer,
// and an accepted one is granted, written to the ledger, reported and then confirmed to the store.
// The lists of results, errors and answers show what the player and the listeners were told.
class StoreManagerTest : public ::testing::Test {
protected:
    StoreManagerTest() : binder(engine.Assets(), aliases) {
        AddStoreAliases(aliases);
        // Each test has a folder named after it, so state files and ledgers of different tests do
        // not meet. A parameterised test has a slash in its name and gets a nested folder.
        folder = std::filesystem::path(VR_BINARY_DIR) / "test-store-manager" /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(folder);
        // The shared assets are filled before the manager is bound and activated, so it finds the
        // data source, the party and the catalogue in place.
        engine.Assets().GetOrCreate<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        engine.Assets().GetOrCreate<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        auto& catalogue = *engine.Assets().GetOrCreate<IAPProductListVariable>("SO_IAPProductsList").Values();
        catalogue = {Product("Gold", 100), Product("Gems", 7)};
        purchasing::LocalPurchasingOptions options;
        // The store keeps its purchases in this file. A second service opened over the same file
        // takes them up again, as a restarted game would.
        options.stateFile = folder / "store.json";
        options.signingKey = "0123456789abcdef0123456789abcdef";
        options.listing["com.t.Gold"] = {{{"en", "Gold"}}, {}, "$1"};
        options.listing["com.t.Gems"] = {{{"en", "Gems"}}, {}, "$2"};
        service = std::make_unique<purchasing::LocalPurchasingService>(std::move(options));
        engine.LoadScene();
        engine::Node& node = engine.GetScene().CreateRoot("VaultreachIAPManager");
        // Kept inactive until the service, the ledger and the callbacks below are set, as
        // activation starts the manager's work with them.
        node.SetActive(false);
        manager = &node.AddComponent<VaultreachIAPManager>();
        engine::AssetBinder own = binder.ForComponent(manager->TypeName());
        manager->Bind(own);
        manager->Service = service.get();
        manager->Ledger = std::make_unique<PurchaseLedger>(folder);
        // Leaves each check unanswered and queues its completion source, so a test decides when
        // and how the server replies. The size of the queue also tells how many receipts were sent
        // for checking.
        manager->ValidateReceipt = [this](std::string, std::string) {
            verdicts.emplace_back();
            return verdicts.back().GetTask();
        };
        // Answers at once that the server now holds the grant, which lets the manager confirm the
        // purchase. Tests about a lost report replace this callback.
        manager->RecordGrant = [this](std::string productId, std::string) {
            reports.push_back(productId);
            engine::TaskCompletionSource<ReceiptVerdict> told;
            told.SetResult(ReceiptVerdict::AlreadyGranted);
            return told.GetTask();
        };
        // Notes the product's id instead of building a modal. The null return means no view is
        // shown.
        manager->MakeResultsModal = [this](const std::shared_ptr<IAPProduct>& p) -> IModalView* {
            results.push_back(p ? p->IdKey : "");
            return nullptr;
        };
        // Writes the product and its failure code as one string, for example "Gold:3", or "none"
        // when the error belongs to no known product.
        manager->MakeErrorModal = [this](const std::shared_ptr<IAPProduct>& p) -> IModalView* {
            errors.push_back(p ? p->IdKey + ":" + std::to_string(p->PurchaseFailureReason) : "none");
            return nullptr;
        };
        node.SetActive(true);
        auto& success = engine.Assets().GetOrCreate<GameEventIAPProduct>("SE_IAPPurchaseSuccess");
        successListener.GameEvent = &success;
        // Records the success event as "Gold:true" or "Gold:false", so the order and the outcome
        // of several purchases can be compared in one list.
        successResponses.AddListener([this](const std::shared_ptr<IAPProduct>& p, bool ok) {
            answers.push_back((p ? p->IdKey : std::string("none")) + (ok ? ":true" : ":false"));
        });
        successListener.Event = &successResponses;
        success.RegisterListener(successListener);
    }
    // The listener is a member and the event outlives this body, so it is unregistered first.
    // Clearing the scene then ends the manager before the service and the ledger's folder go away.
    ~StoreManagerTest() override {
        engine.Assets().GetOrCreate<GameEventIAPProduct>("SE_IAPPurchaseSuccess").UnregisterListener(successListener);
        engine.GetScene().Clear();
        std::filesystem::remove_all(folder);
    }

    // The order matters: the store delivers first, then the optional hook runs, and the engine's
    // frame comes last, so what both produced can be handled within the same frame.
    void Frame() {
        service->OnFrame();
        if (onFrame) {
            onFrame();
        }
        engine.Frame(1.0f / 60.0f);
    }
    // The arrival of the purchase records is what starts the store, and one frame completes the
    // start. Catalogue entries a test needs from the beginning must be added before this call.
    void Ready() {
        engine.Assets().GetOrCreate<GameEvent>("SE_FirebaseIAPDataUpdated").Raise();
        Frame();
        ASSERT_TRUE(manager->IsInitialized());
    }
    // Asks for the purchase the way a store card does, through the shared request event, and gives
    // the store one frame to deliver.
    void Buy(const std::string& id) {
        engine.Assets().GetOrCreate<GameEventString>("SE_RequestIAPPurchase").Raise(id);
        Frame();
    }
    // Answers the oldest waiting check. The source is taken out of the list before its result is
    // set, because the code that continues may queue a new check. Two frames leave room for the
    // grant and for the steps that follow it.
    void Answer(ReceiptVerdict verdict) {
        auto waiting = std::move(verdicts.front());
        verdicts.erase(verdicts.begin());
        waiting.SetResult(verdict);
        Frame();
        Frame();
    }
    // Ends the oldest check with an exception, which is no verdict at all: the manager cannot know
    // whether the server recorded the purchase.
    void LoseAnswer() {
        auto waiting = std::move(verdicts.front());
        verdicts.erase(verdicts.begin());
        waiting.SetException(std::make_exception_ptr(std::runtime_error("no answer")));
        Frame();
    }
    std::string Element() { return party->elementEarned.Value().ToString(); }
    // The transaction of the last purchase the store delivered.
    std::string listenerTransaction() {
        // Searches the store's log backwards for the newest line that starts with "Paid " and
        // returns what follows its last space. A line "Paid X T9" would give "T9", and a log
        // without such a line gives an empty string.
        const auto& ledger = service->Ledger();
        for (auto it = ledger.rbegin(); it != ledger.rend(); ++it) {
            if (it->rfind("Paid ", 0) == 0) {
                return it->substr(it->rfind(' ') + 1);
            }
        }
        return "";
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    FakeDataSource gateway;
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    std::filesystem::path folder;
    std::unique_ptr<purchasing::LocalPurchasingService> service;
    // The node in the scene owns the component, so this pointer is good until the scene is
    // cleared.
    VaultreachIAPManager* manager = nullptr;
    // Oldest first, in the order the manager asked.
    std::vector<engine::TaskCompletionSource<ReceiptVerdict>> verdicts;
    // The products whose grant the server was told of.
    std::vector<std::string> reports;
    // Empty in the plain tests. A derived fixture puts its server's update here so that it runs
    // once per frame.
    std::function<void()> onFrame;
    std::vector<std::string> results;
    std::vector<std::string> errors;
    std::vector<std::string> answers;
    CueEventOfIAPProduct successResponses;
    GameEventIAPProductListener successListener;
};

TEST_F(StoreManagerTest, ARequestBeforeTheStoreIsReadyShowsTheErrorWithoutAProduct) {
    Buy("Gold");
    // The error names no product, because the request is refused before the store is up.
    EXPECT_EQ(errors, std::vector<std::string>{"none"});
    EXPECT_EQ(answers, std::vector<std::string>{"none:false"});
    // The store must not have been asked to buy. The size is tested first, as reading the last
    // line of an empty log would be undefined.
    EXPECT_TRUE(service->Ledger().size() == 0 || service->Ledger().back().rfind("InitiatePurchase", 0) != 0);
}

TEST_F(StoreManagerTest, AnAcceptedReceiptGrantsSavesWithTheLedgerAndConfirms) {
    Ready();
    Buy("Gold");
    ASSERT_EQ(verdicts.size(), 1u);
    EXPECT_EQ(Element(), "0");  // nothing before the server's word
    // One answer sets off the whole chain: 100 element, one ledger entry, a saved party, a report
    // to the server, and at last the confirmation that leaves nothing open with the store.
    Answer(ReceiptVerdict::Accepted);
    EXPECT_EQ(Element(), "100");
    EXPECT_EQ(manager->Ledger->Size(), 1u);
    EXPECT_NE(std::find(gateway.calls.begin(), gateway.calls.end(), "SaveCharacterParty"), gateway.calls.end());
    EXPECT_EQ(reports, std::vector<std::string>{"Gold"});
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
    EXPECT_EQ(results, std::vector<std::string>{"Gold"});
    EXPECT_EQ(answers, std::vector<std::string>{"Gold:true"});
}

TEST_F(StoreManagerTest, ARefusedReceiptGrantsNothingAndShowsTheError) {
    Ready();
    Buy("Gold");
    Answer(ReceiptVerdict::Invalid);
    EXPECT_EQ(Element(), "0");
    EXPECT_EQ(manager->Ledger->Size(), 0u);
    // A refusal is a real verdict, so it ends the purchase with an error and a false answer, and
    // the ledger gets no entry that could block a later purchase.
    EXPECT_EQ(errors, std::vector<std::string>{"Gold:3"});
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(answers, std::vector<std::string>{"Gold:false"});
}

TEST_F(StoreManagerTest, AnUnreachableValidatorLeavesThePurchaseWithTheStore) {
    Ready();
    Buy("Gold");
    auto waiting = std::move(verdicts.front());
    verdicts.clear();
    // Unlike a refusal, this must not end the purchase. It stays unconfirmed and no error is
    // shown, since the money is paid and the goods are still owed.
    waiting.SetException(std::make_exception_ptr(std::runtime_error("offline")));
    Frame();
    EXPECT_EQ(Element(), "0");
    EXPECT_EQ(service->UnconfirmedCount(), 1u);
    EXPECT_TRUE(errors.empty());
    // The store delivers it again and the check succeeds then.
    service->RestoreTransactions();
    Frame();
    Answer(ReceiptVerdict::Accepted);
    EXPECT_EQ(Element(), "100");
}

TEST_F(StoreManagerTest, ADeliveryAgainNeverGrantsTwice) {
    Ready();
    // The store ignores the confirmation for now, as if the game had died just before it arrived,
    // so a purchase already granted stays open and can be delivered again.
    service->HoldConfirmations(true);
    Buy("Gold");
    Answer(ReceiptVerdict::Accepted);
    ASSERT_EQ(service->UnconfirmedCount(), 1u);
    service->HoldConfirmations(false);
    service->RestoreTransactions();
    Frame();
    EXPECT_TRUE(verdicts.empty());  // the ledger answers it, without the server
    EXPECT_EQ(Element(), "100");
    // The second delivery pays nothing but still has to confirm the purchase, or the store would
    // deliver it at each start.
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
}

TEST_F(StoreManagerTest, AReceiptTheServerGrantedBeforeIsNotPaidAgainWithoutTheDevicesLedger) {
    Ready();
    service->HoldConfirmations(true);
    Buy("Gold");
    Answer(ReceiptVerdict::Accepted);
    ASSERT_EQ(Element(), "100");
    // A reinstall or cleared data: the ledger is gone, the store delivers the receipt again.
    std::filesystem::remove(manager->Ledger->File());
    // The backup has to go as well, because loading falls back to it when the main file cannot be
    // used.
    std::filesystem::remove(manager->Ledger->File().string() + ".backup");
    // Reading again from the empty folder makes the ledger in memory forget the transaction, as a
    // new installation would.
    manager->Ledger->Load();
    service->HoldConfirmations(false);
    service->RestoreTransactions();
    Frame();
    ASSERT_EQ(verdicts.size(), 1u);
    // The verdict says the goods were paid before. The balance stays at 100 and no second result
    // is shown, yet the purchase is confirmed and its transaction noted.
    Answer(ReceiptVerdict::AlreadyGranted);
    EXPECT_EQ(Element(), "100");
    EXPECT_EQ(results, std::vector<std::string>{"Gold"});
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
    // Known from now on without asking the server.
    EXPECT_TRUE(manager->Ledger->Holds(listenerTransaction()));
}

TEST_F(StoreManagerTest, AKillBetweenTheServersRecordAndTheSaveIsGrantedOnceWhenTheServerSaysItIsOwed) {
    Ready();
    Buy("Gold");
    ASSERT_EQ(verdicts.size(), 1u);
    // The server records the purchase, and its answer is lost (a kill, the network).
    LoseAnswer();
    // A second ledger over the same folder shows what a restarted game would read, apart from what
    // the running manager has in memory.
    PurchaseLedger restarted(folder);
    restarted.Load();
    EXPECT_FALSE(restarted.Holds(listenerTransaction()));
    // A report before the goods are saved would make the server call the purchase granted, and the
    // player would never receive it.
    EXPECT_TRUE(reports.empty());
    manager->Ledger->Load();
    service->RestoreTransactions();
    Frame();
    ASSERT_EQ(verdicts.size(), 1u);
    // The server repeats Accepted because no grant was reported to it, so paying now is the first
    // payment.
    Answer(ReceiptVerdict::Accepted);
    EXPECT_EQ(Element(), "100");
    EXPECT_TRUE(manager->Ledger->Holds(listenerTransaction()));
    // A further delivery is answered from the ledger: no new check is queued and the balance stays
    // at 100.
    service->RestoreTransactions();
    Frame();
    EXPECT_TRUE(verdicts.empty());
    EXPECT_EQ(Element(), "100");
}

// Until the server holds the grant, the store keeps the purchase: a report
// cut off by a kill or the network is made again at the next delivery,
// from the device's ledger, without paying again.
TEST_F(StoreManagerTest, AGrantTheServerWasNotToldOfStaysWithTheStoreAndIsToldAtTheNextDelivery) {
    Ready();
    // Holds the reports open, so the test can look at the moment between the saved grant and the
    // server's word.
    std::vector<engine::TaskCompletionSource<ReceiptVerdict>> told;
    manager->RecordGrant = [&](std::string productId, std::string) {
        reports.push_back(productId);
        told.emplace_back();
        return told.back().GetTask();
    };
    Buy("Gold");
    Answer(ReceiptVerdict::Accepted);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(Element(), "100");
    EXPECT_EQ(service->UnconfirmedCount(), 1u) << "not confirmed before the server is told";
    // The report fails after the goods were paid. The purchase must stay with the store, as its
    // next delivery is the occasion to report again.
    told[0].SetException(std::make_exception_ptr(std::runtime_error("offline")));
    Frame();
    EXPECT_EQ(service->UnconfirmedCount(), 1u);
    service->RestoreTransactions();
    Frame();
    EXPECT_TRUE(verdicts.empty()) << "the ledger answers it";
    ASSERT_EQ(told.size(), 2u);
    // The second report gets through, and now the store may forget the purchase. Two reports for
    // one payment are expected, so the server has to accept a repeated one.
    told[1].SetResult(ReceiptVerdict::AlreadyGranted);
    Frame();
    EXPECT_EQ(Element(), "100");
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
    EXPECT_EQ(reports, (std::vector<std::string>{"Gold", "Gold"}));
}

// Killed after the server recorded the purchase and before its goods were
// saved, the next start no longer offers the product (a once-only bundle the
// server now counts as bought, an offer retired since): the store still holds
// the purchase and delivers it, because the game registers every product it
// sells, and its goods are granted once.
TEST_F(StoreManagerTest, APurchaseOfAProductNoLongerOfferedIsDeliveredAndGrantedAfterARestart) {
    Ready();
    Buy("Gold");
    ASSERT_EQ(verdicts.size(), 1u);
    LoseAnswer();
    const std::string transaction = listenerTransaction();

    // The next start: a store over the same file, the product out of the offers.
    manager->SO_IAPProductsList->WithId("Gold")->Deprecated = true;
    // Switched off before the service is exchanged and on again afterwards, so the manager goes
    // through its start with the new one.
    manager->GetNode().SetActive(false);
    purchasing::LocalPurchasingOptions options;
    // The same state file as the first service, which is how the unconfirmed purchase reaches the
    // new one.
    options.stateFile = folder / "store.json";
    options.signingKey = "0123456789abcdef0123456789abcdef";
    options.listing["com.t.Gold"] = {{{"en", "Gold"}}, {}, "$1"};
    options.listing["com.t.Gems"] = {{{"en", "Gems"}}, {}, "$2"};
    auto restarted = std::make_unique<purchasing::LocalPurchasingService>(std::move(options));
    manager->Service = restarted.get();
    manager->Ledger->Load();
    manager->GetNode().SetActive(true);
    engine.Assets().GetOrCreate<GameEvent>("SE_FirebaseIAPDataUpdated").Raise();
    // Steps the new service by hand, because Frame() would still drive the old one. The loop stops
    // at the first delivered receipt and gives up after five frames.
    for (int i = 0; i < 5 && verdicts.empty(); ++i) {
        restarted->OnFrame();
        engine.Frame(1.0f / 60.0f);
    }
    ASSERT_EQ(verdicts.size(), 1u) << "the held purchase is delivered";
    EXPECT_TRUE(std::none_of(manager->SO_QualifiedIAPs->Values()->begin(), manager->SO_QualifiedIAPs->Values()->end(),
                             [](const auto& p) { return p->IdKey == "Gold"; }))
        << "and the product is not offered";
    auto waiting = std::move(verdicts.front());
    verdicts.clear();
    // Recorded by the server and never reported granted: still owed.
    waiting.SetResult(ReceiptVerdict::Accepted);
    // One pass of the store and one of the engine carry the answer through grant, ledger, report
    // and confirmation.
    restarted->OnFrame();
    engine.Frame(1.0f / 60.0f);
    EXPECT_EQ(Element(), "100");
    EXPECT_TRUE(manager->Ledger->Holds(transaction));
    EXPECT_EQ(restarted->UnconfirmedCount(), 0u);
    // The new service is a local and is destroyed before the fixture's destructor runs, so the
    // manager is given back the one that outlives it.
    manager->Service = service.get();
}

// The hero a bundle brings is made inside the grant's group of saves and
// before the ledger holds the transaction: a kill leaves the hero, the goods
// and the ledger on the disk together, or none of them.
TEST_F(StoreManagerTest, ABundlesHeroIsMadeInTheGrantsSaveGroupBeforeTheLedgerHoldsIt) {
    auto race = std::make_shared<Race>();
    race->KeyId = "Elf";
    auto heroClass = std::make_shared<HeroClass>();
    heroClass->KeyId = "Paladin";
    // The race and the class must be known under the ids in the bundle's hero item, so that the
    // request can carry the records themselves.
    engine.Assets().GetOrCreate<RaceListVariable>("SO_Races").Values()->push_back(race);
    engine.Assets().GetOrCreate<HeroClassListVariable>("SO_HeroClasses").Values()->push_back(heroClass);
    auto bundle = Product("HeroElfPaladin", 50);
    bundle->items.push_back(IAPItem{IAPItemType::Hero, "Paladin", "Elf", 1});
    manager->SO_IAPProductsList->Values()->push_back(bundle);
    // The place where the manager expects the finished hero. The recorder below fills it in the
    // role of the code that creates heroes.
    auto& made = engine.Assets().GetOrCreate<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_NewInactiveCharacter");
    vr::testing::EventRecorder<std::shared_ptr<Race>, std::shared_ptr<HeroClass>> created(
        engine.Assets().GetOrCreate<GameEventOfRaceAndHeroClass>("SE_RequestCreateHero"));
    // These start at values opposite to the expected ones, so the test fails if the request is
    // never raised.
    int groupsOpen = 0;
    bool ledgerHeld = true;
    std::string elementThen;
    // Runs inside the raise, in the middle of the grant, and captures the open save groups, the
    // ledger and the balance at that moment. After the grant the order of these steps could no
    // longer be seen.
    created.onRaise = [&] {
        groupsOpen = gateway.openGroups;
        ledgerHeld = manager->Ledger->Size() > 0;
        elementThen = Element();
        made.Value = std::make_shared<PlayerCharacter>();
    };
    Ready();
    Buy("HeroElfPaladin");
    Answer(ReceiptVerdict::Accepted);
    ASSERT_EQ(created.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(created.raises[0]), race);
    EXPECT_EQ(std::get<1>(created.raises[0]), heroClass);
    EXPECT_EQ(groupsOpen, 1) << "the hero is saved in the grant's group";
    EXPECT_FALSE(ledgerHeld) << "the ledger is written after the hero";
    EXPECT_EQ(elementThen, "50") << "in item order, after the bundle's element";
    EXPECT_EQ(manager->Ledger->Size(), 1u);
    // The group must be closed again, or later saves would be held inside it.
    EXPECT_EQ(gateway.openGroups, 0);
    EXPECT_EQ(Element(), "50");
}

// The purchase records arrive several times while the store starts: it is
// started once, so a purchase it holds unconfirmed is delivered once.
TEST_F(StoreManagerTest, TheStoreIsStartedOnceWhileItsFirstStartIsUnderWay) {
    auto& updated = engine.Assets().GetOrCreate<GameEvent>("SE_FirebaseIAPDataUpdated");
    // Two records arrive before the store has had a frame, and a third after it. Starting again on
    // each would make the store deliver an open purchase more than once.
    updated.Raise();
    updated.Raise();
    Frame();
    updated.Raise();
    Frame();
    ASSERT_TRUE(manager->IsInitialized());
    const auto& calls = service->Ledger();
    // Counts log lines by their beginning, so details that may follow the word do not matter.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Initialize", 0) == 0; }),
              1)
        << ::testing::PrintToString(calls);
}

TEST_F(StoreManagerTest, ADoubleTapOnADeferredPurchaseChargesOnce) {
    Ready();
    // Queued before the request, as the store takes the outcome when the purchase is made. The
    // payment stays pending for some frames and then completes.
    service->QueueOutcome(PurchaseOutcome::PendingThenCompleted);
    Buy("Gold");
    EXPECT_TRUE(manager->SO_IAPProductsList->WithId("Gold")->PurchaseInFlight);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    // The second tap comes while the first purchase is still in flight and must be stopped before
    // it reaches the store.
    Buy("Gold");
    const auto paid = [&] {
        const auto& ledger = service->Ledger();
        return std::count_if(ledger.begin(), ledger.end(), [](const std::string& l) { return l.rfind("Paid ", 0) == 0; });
    };
    EXPECT_EQ(paid(), 1);
    // Waits for the delivery without fixing its exact frame. The limit of 100 turns a delivery
    // that never comes into a failure instead of an endless loop.
    for (int i = 0; i < 100 && verdicts.empty(); ++i) {
        Frame();
    }
    ASSERT_EQ(verdicts.size(), 1u);
    Answer(ReceiptVerdict::Accepted);
    EXPECT_EQ(Element(), "100");
    EXPECT_EQ(paid(), 1);
    // Cleared once the purchase is settled, or the product could not be bought again in this
    // session.
    EXPECT_FALSE(manager->SO_IAPProductsList->WithId("Gold")->PurchaseInFlight);
}

TEST_F(StoreManagerTest, ADeliveryOfAProductTheCatalogueLacksIsKeptAndDeliveredOnceItArrives) {
    Ready();
    auto& catalogue = *manager->SO_IAPProductsList->Values();
    // Gems is the second and last product, so the pop_back further down removes exactly this one.
    // The copy of the pointer keeps it alive until it is put back.
    const auto gems = catalogue[1];
    Buy("Gems");
    ASSERT_EQ(verdicts.size(), 1u);
    LoseAnswer();
    // The next start: the catalogue has not delivered the product yet.
    catalogue.pop_back();
    service->RestoreTransactions();
    Frame();
    EXPECT_TRUE(verdicts.empty());
    // The delivery is neither refused nor sent for a check. It waits in the manager, as an error
    // here would drop a purchase that was paid for.
    EXPECT_EQ(manager->WaitingDeliveries(), 1u);
    EXPECT_TRUE(errors.empty());
    catalogue.push_back(gems);
    // New purchase records are the signal to try the waiting deliveries again, now that the
    // catalogue knows the product.
    engine.Assets().GetOrCreate<GameEvent>("SE_FirebaseIAPDataUpdated").Raise();
    Frame();
    ASSERT_EQ(verdicts.size(), 1u);
    Answer(ReceiptVerdict::Accepted);
    EXPECT_EQ(Element(), "7");
    EXPECT_EQ(manager->WaitingDeliveries(), 0u);
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
}

TEST_F(StoreManagerTest, TheEnchantedBundleLeavesTheOffersOnThePassAfterItsGrant) {
    auto enchanted = Product("EnchantedBundle", 0);
    // Replaces the element item that Product() adds, leaving the upgrade as the bundle's single
    // good.
    enchanted->items = {IAPItem{IAPItemType::AutoEnchant, "", "", 1}};
    manager->SO_IAPProductsList->Values()->push_back(enchanted);
    Ready();
    auto& qualified = *manager->SO_QualifiedIAPs->Values();
    // Compares pointers, so it finds this very product and not another with the same id.
    const auto offered = [&] { return std::find(qualified.begin(), qualified.end(), enchanted) != qualified.end(); };
    // Linked by hand: the test's listing does not sell it.
    enchanted->CueProduct = std::make_shared<purchasing::Product>();
    enchanted->CueProduct->definition = {"EnchantedBundle", "com.t.EnchantedBundle"};
    enchanted->CueProduct->availableToPurchase = true;
    // Runs the qualification by hand, because the link to the store's product was made after the
    // store had started.
    manager->ProcessIAPGates();
    ASSERT_TRUE(offered());
    // Grants directly under a made-up transaction, as the purchase itself is not what this test is
    // about. The offers are looked at a frame later, when the next pass has seen the upgrade.
    EXPECT_TRUE(manager->GrantPaidPurchase(enchanted, "T-enchant"));
    Frame();
    EXPECT_TRUE(party->HasAutoEnchant());
    EXPECT_FALSE(offered()) << "no second charge for an upgrade the party holds";
}

TEST_F(StoreManagerTest, TwoPurchasesCompletingInOneFrameBothShowTheirResults) {
    Ready();
    // Both requests are raised before a frame runs, so the two receipts are open at once and their
    // verdicts arrive in the same frame.
    engine.Assets().GetOrCreate<GameEventString>("SE_RequestIAPPurchase").Raise("Gold");
    engine.Assets().GetOrCreate<GameEventString>("SE_RequestIAPPurchase").Raise("Gems");
    Frame();
    ASSERT_EQ(verdicts.size(), 2u);
    verdicts[0].SetResult(ReceiptVerdict::Accepted);
    verdicts[1].SetResult(ReceiptVerdict::Accepted);
    Frame();
    Frame();
    // 100 + 7, so neither grant overwrote the other. The results keep the order of the requests.
    EXPECT_EQ(Element(), "107");
    EXPECT_EQ(results, (std::vector<std::string>{"Gold", "Gems"}));
    EXPECT_EQ(answers, (std::vector<std::string>{"Gold:true", "Gems:true"}));
}

TEST_F(StoreManagerTest, FailuresNeverGrantAndADuplicateAsksTheStoreToDeliverAgain) {
    Ready();
    service->QueueOutcome(PurchaseOutcome::ExistingPending);
    Buy("Gold");
    service->QueueOutcome(PurchaseOutcome::Duplicate);
    // Two failures in a row, shown as codes 1 and 6. Neither reaches the receipt check, and after
    // the duplicate the last entry in the store's log is the request to deliver again.
    Buy("Gold");
    EXPECT_EQ(Element(), "0");
    EXPECT_EQ(errors, (std::vector<std::string>{"Gold:1", "Gold:6"}));
    const auto& ledger = service->Ledger();
    EXPECT_EQ(ledger.back(), "RestoreTransactions");
    EXPECT_TRUE(verdicts.empty());
}

// Each input of the qualification besides the purchase records, changed
// after the store is up: the "Gems" offer follows it on that change alone,
// with no purchase record arriving.
struct QualificationInput;

// Holds the "Gems" offer back by one condition and then lifts just that condition. The parameter
// type is declared ahead of this class because its functions take the fixture as their argument.
class StoreRequalifyTest : public StoreManagerTest, public ::testing::WithParamInterface<QualificationInput> {
public:
    // One minute before the end of a server day.
    static constexpr std::int64_t kDayEnd = 1'800'057'600;
    StoreRequalifyTest() {
        // The day's end is 20,834 whole days of 86,400 seconds, and the clock starts 60 seconds
        // before it. Moving it on by more than a minute thus crosses into the next day.
        clockSeconds = kDayEnd - 60;
        // The clock reads this member each time, so a test moves time by assigning to it. Frames
        // alone do not advance it.
        engine::WallClock::Follow(0, [this] { return static_cast<double>(clockSeconds); });
        auto& time = engine.Assets().GetOrCreate<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        time.Value();
        // Marks the server's time as known and gives the events the same record, so both judge
        // dates by the clock set above.
        time.ServerTimeOffsetSet = true;
        events().SO_FirebasePlayerData = &time;
    }
    // The clock is shared by the whole program and its function refers to this fixture, so the
    // system clock is put back before the fixture is gone.
    ~StoreRequalifyTest() override { engine::WallClock::UseSystem(); }
    DungeonEventListVariable& events() { return engine.Assets().GetOrCreate<DungeonEventListVariable>("SO_DungeonEvents"); }
    IAPProduct& Gems() { return *manager->SO_IAPProductsList->WithId("Gems"); }
    void Raise(const char* event) { engine.Assets().GetOrCreate<GameEvent>(event).Raise(); }
    // Being on the qualified list is not enough: the product must also be linked to one the store
    // sells, or it could not be bought.
    bool Offered() {
        const auto offer = manager->SO_QualifiedIAPs->WithId("Gems");
        return offer && offer->CueProduct;
    }
    using StoreManagerTest::Frame;
    using StoreManagerTest::party;
    std::int64_t clockSeconds = 0;
};

// One row of the table: a name for the test, a step that holds the offer back and a step that
// releases it. The first runs before the store starts, the second afterwards.
struct QualificationInput {
    const char* name;
    std::function<void(StoreRequalifyTest&)> before;  // the offer held back
    std::function<void(StoreRequalifyTest&)> change;  // the input that lets it through
};

void PrintTo(const QualificationInput& input, std::ostream* out) {
    *out << input.name;
}

TEST_P(StoreRequalifyTest, AnOfferFollowsAChangeOfEachInputOfItsQualification) {
    GetParam().before(*this);
    Ready();
    Frame();
    ASSERT_FALSE(Offered());
    GetParam().change(*this);
    // 90 frames are one and a half seconds, enough for a check that does not run in each frame. In
    // the day case the clock jumps from 60 s before the day's end to 20 s after it, past the
    // offer's opening at 10 s.
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    EXPECT_TRUE(Offered());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, StoreRequalifyTest,
    ::testing::Values(
        QualificationInput{"Renown",
                           [](StoreRequalifyTest& t) {
                               // The gate asks for renown around 100, which the new party lacks.
                               // The change sets 101, just above it.
                               t.Gems().Gates().push_back({IAPGateType::Renown, "", 100, 0});
                           },
                           [](StoreRequalifyTest& t) {
                               t.party->Renown = 101;
                               t.Raise("SE_RenownUpdated");
                           }},
        // Restarted during an event, the events arrive after the purchase records.
        QualificationInput{"TheEvents", [](StoreRequalifyTest& t) { t.Gems().IAPType = IAPType::EventBundle; },
                           [](StoreRequalifyTest& t) {
                               // The event runs from an hour before the day's end to a day after
                               // it, so the clock, one minute before that end, lies inside.
                               auto event = std::make_shared<DungeonEvent>();
                               event->IdKey = "Harvest";
                               event->StartSec = StoreRequalifyTest::kDayEnd - 3600;
                               event->EndSec = StoreRequalifyTest::kDayEnd + 86400;
                               t.events().Values()->push_back(event);
                               t.Raise("SE_DungeonEventsUpdated");
                           }},
        QualificationInput{"TheParty",
                           [](StoreRequalifyTest& t) {
                               t.Gems().Gates().push_back({IAPGateType::Renown, "", 100, 0});
                           },
                           [](StoreRequalifyTest& t) {
                               // The same kind of gate as in the renown case, but announced by the
                               // party's loading alone. The offer has to follow that event too,
                               // without a renown update.
                               t.party->Renown = 500;
                               t.Raise("SE_PartyAndCharacterLoaded");
                           }},
        // An offer that opens with the next day, the clock simply running on.
        QualificationInput{"TheDay",
                           [](StoreRequalifyTest& t) { t.Gems().AvailableDateSeconds = StoreRequalifyTest::kDayEnd + 10; },
                           [](StoreRequalifyTest& t) { t.clockSeconds = StoreRequalifyTest::kDayEnd + 20; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The store manager against the local back end's receipt check: whatever
// the device loses (its ledger, an answer, the moment between two steps),
// a purchase is paid exactly once, by the server's record.
class StoreOnTheServerTest : public StoreManagerTest {
public:  // the loss table's steps reach in
    StoreOnTheServerTest() {
        const auto seed = folder / "seed";
        // Creates the missing folders first, as opening a file for writing does not make them.
        const auto write = [&](const std::filesystem::path& file, const std::string& text) {
            std::filesystem::create_directories(file.parent_path());
            std::ofstream(file) << text;
        };
        // The version named here selects the folder the products are read from, so it must match
        // the "v1" in the next path.
        write(seed / "AppVersions.json", R"({"Android": {"DefaultDataVersion": "v1"}})");
        write(seed / "CoreData" / "v1" / "Monetization" / "IAPProductsV2.json",
              R"({"Gold": {"storeProductIds": [{"StoreId": "com.t.Gold", "StoreType": 1}]},
                  "Gems": {"storeProductIds": [{"StoreId": "com.t.Gems", "StoreType": 1}]}})");
        cloud::LocalCloudOptions options;
        options.DataFolder = folder / "server";
        options.SeedFolder = seed;
        // The same key the base fixture gives to the purchasing service, since the server has to
        // check receipts signed with it.
        options.ReceiptKey = "0123456789abcdef0123456789abcdef";
        server = std::make_unique<cloud::LocalCloud>(std::move(options));
        // From here on each Frame() also lets the server work, between the store's step and the
        // engine's.
        onFrame = [this] { server->Update(); };
        // The server's functions are called as a signed-in user, so the sign-in is driven to its
        // end before a test begins.
        auto signedIn = server->GetAuth().SignInAnonymouslyAsync();
        for (int i = 0; i < 5 && !signedIn.IsCompleted(); ++i) {
            Frame();
        }
        // Replaces the hand-answered check of the base with a call to the server, so the verdict
        // comes from its own record of the transaction. The wrapper can lose the answer on the way
        // back.
        manager->ValidateReceipt = [this](std::string productId, std::string receipt) {
            auto answer = ValidateReceiptWith(server->GetFunctions(), std::move(productId), std::move(receipt));
            return LoseIf(loseValidations, std::move(answer));
        };
        manager->RecordGrant = [this](std::string productId, std::string receipt) {
            auto answer = RecordGrantWith(server->GetFunctions(), std::move(productId), std::move(receipt));
            return LoseIf(loseReports, std::move(answer));
        };
    }
    // Runs before the base's destructor. The callbacks go first because they reach into the
    // server, then the server itself, and draining the main thread afterwards clears what was
    // still queued for it.
    ~StoreOnTheServerTest() override {
        onFrame = nullptr;
        manager->ValidateReceipt = nullptr;
        manager->RecordGrant = nullptr;
        server.reset();
        engine::MainThread::Get().Drain();
    }

    // The server did the work; its answer never came back.
    static engine::Task<ReceiptVerdict> Lost(engine::Task<ReceiptVerdict> answer) {
        // Waits for the real answer before throwing, so the server has already written its record.
        // Throwing first would test a request that never arrived, which is a different loss.
        co_await answer;
        throw std::runtime_error("the answer was lost");
    }
    // The answer, or its loss while `count` asks more are to be lost.
    static engine::Task<ReceiptVerdict> LoseIf(int& count, engine::Task<ReceiptVerdict> answer) {
        // This is a plain function and not a coroutine, so the counter is lowered during the call
        // and the reference is not kept. With a count of 2, two calls lose their answers and the
        // third gets through.
        if (count > 0) {
            --count;
            return Lost(std::move(answer));
        }
        return answer;
    }
    void Frames(int count = 10) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // The device's ledger gone (a reinstall, cleared data, a tampered device).
    void RemoveTheLedger() {
        // Removes the file and its backup and then loads, so neither the disk nor the memory
        // remembers a transaction.
        std::filesystem::remove(manager->Ledger->File());
        std::filesystem::remove(manager->Ledger->File().string() + ".backup");
        manager->Ledger->Load();
    }
    bool ServerHoldsTheGrant(const std::string& transaction) {
        // Reads the mark straight from the server's database instead of trusting the manager's
        // view. A read that fails or does not finish within five frames counts as not granted.
        auto read = server->GetDatabase().GetReference("IAPTransactions/" + transaction + "/granted").GetValueAsync();
        for (int i = 0; i < 5 && !read.IsCompleted(); ++i) {
            Frame();
        }
        return read.IsCompletedSuccessfully() && read.Result().AsBool();
    }

    std::unique_ptr<cloud::LocalCloud> server;
    // How many of the next answers are to be lost, counted separately for checks and for reports.
    int loseValidations = 0;
    int loseReports = 0;
};

// One row of the loss table. The first step sets up losses during the purchase itself, the second
// damages the device once the first delivery has been dealt with.
struct DeviceLoss {
    const char* name;
    std::function<void(StoreOnTheServerTest&)> before;  // before the purchase
    std::function<void(StoreOnTheServerTest&)> after;   // after its first delivery was answered
};

void PrintTo(const DeviceLoss& loss, std::ostream* out) {
    *out << loss.name;
}

class StoreDeviceLossTest : public StoreOnTheServerTest, public ::testing::WithParamInterface<DeviceLoss> {};

TEST_P(StoreDeviceLossTest, APurchaseIsPaidOnceWhateverTheDeviceLoses) {
    Ready();
    // The store keeps the receipt as if it were put back in its queue.
    service->HoldConfirmations(true);
    GetParam().before(*this);
    // The first delivery gets ten more frames to run through check, grant and report, so the loss
    // that follows hits a known state.
    Buy("Gold");
    Frames();
    GetParam().after(*this);
    // Started again, and again: the store delivers the receipt each time.
    for (int start = 0; start < 3; ++start) {
        // Loading from the disk stands for a restart. When two reports are lost, the one after the
        // grant and the one at the first start fail and the second start's arrives, so three
        // rounds leave one to spare.
        manager->Ledger->Load();
        service->RestoreTransactions();
        Frames();
    }
    // The balance must be exactly one payment, although the receipt was delivered up to four times
    // by now.
    EXPECT_EQ(Element(), "100");
    EXPECT_TRUE(ServerHoldsTheGrant(listenerTransaction()));
    EXPECT_TRUE(manager->Ledger->Holds(listenerTransaction()));
    service->HoldConfirmations(false);
    // With confirmations let through again, one more delivery has to close the purchase without
    // paying for it a second time.
    service->RestoreTransactions();
    Frames();
    EXPECT_EQ(service->UnconfirmedCount(), 0u);
    EXPECT_EQ(Element(), "100");
}

INSTANTIATE_TEST_SUITE_P(
    Losses, StoreDeviceLossTest,
    ::testing::Values(
        DeviceLoss{"Nothing", [](StoreOnTheServerTest&) {}, [](StoreOnTheServerTest&) {}},
        DeviceLoss{"TheLedgerAfterTheGrant", [](StoreOnTheServerTest&) {},
                   [](StoreOnTheServerTest& t) { t.RemoveTheLedger(); }},
        // Once the ledger is gone, the server's "granted" never reaches the device and the receipt is sent again.
        DeviceLoss{"TheLedgerThenTheServersAnswer", [](StoreOnTheServerTest&) {},
                   [](StoreOnTheServerTest& t) {
                       // The ledger goes first, so the next delivery has to ask the server. That
                       // answer is the one lost, and the delivery after it has to ask again.
                       t.RemoveTheLedger();
                       t.loseValidations = 1;
                   }},
        // A kill between the server's record and the save of the goods.
        DeviceLoss{"TheServersAcceptance", [](StoreOnTheServerTest& t) { t.loseValidations = 1; },
                   [](StoreOnTheServerTest&) {}},
        // A kill between the save of the goods and the server's hearing of it.
        DeviceLoss{"TheReportOfTheGrant", [](StoreOnTheServerTest& t) { t.loseReports = 2; },
                   [](StoreOnTheServerTest&) {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vr::test
