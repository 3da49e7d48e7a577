/*
 * Buys upgrades for a character and for the party and checks what the purchases leave behind:
 * raised caps and buffs, stack records, events, and balances kept for the cloud. An upgrade goes
 * into the catalogue first, ProcessUpgrades then offers it to a character, and a purchase is made
 * from that offer. The bookkeeping and the balance keeper share the fixture's engine, cloud record
 * and gateway. Switching the gateway's storeSucceeds off makes the cloud refuse writes, which
 * brings out how unsaved amounts wait in memory and in the preferences.
 */
#include "BuffsFixture.h"

#include "buffs/CloudBalanceKeeper.h"
#include "buffs/UpgradeBookkeeping.h"
#include "platform/engine/Node.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scene.h"
#include "progression/ResourceInfoVariable.h"
#include "support/TestFolder.h"

#include <filesystem>

namespace vr::test {
namespace {

class UpgradeBookkeepingTest : public BuffsFixture {
protected:
    UpgradeBookkeepingTest() {
        upgrades.Bind(binder);
        // This shared pointer points at the character's own ManaInfo but shares ownership of the
        // whole character, so a change made through the variable is a change to the character.
        Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana").Value =
            std::shared_ptr<ResourceInfo>(character, &character->ManaInfo);
        folder = vr::testing::TestFolderPath("vr-buffs-upgrades");
        // Amounts left pending by an earlier run would otherwise be read back from the same
        // preferences file, so the folder is emptied before the preferences are opened.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        preferences = std::make_unique<engine::Preferences>(folder / "preferences.json");
        engine::Node& node = engine.GetScene().CreateRoot("Balances");
        // The keeper is switched on only once it has its binder and its preferences.
        node.SetActive(false);
        keeper = &node.AddComponent<CloudBalanceKeeper>();
        keeper->Bind(binder);
        // A plain pointer: the fixture keeps ownership of the preferences.
        keeper->Preferences = preferences.get();
        node.SetActive(true);
        upgrades.Balances = keeper;
    }
    ~UpgradeBookkeepingTest() override { std::filesystem::remove_all(folder); }

    // Mana is set whatever the type, so resource upgrades need nothing more. The upgrade is
    // returned for a test to set the rest, such as the stat of a StatBuff.
    std::shared_ptr<Upgrade> AddToCatalogue(const std::string& id, UpgradeTypes type, float quantity,
                                            bool party = false) {
        auto upgrade = std::make_shared<Upgrade>();
        upgrade->IdKey = id;
        upgrade->UpgradeType = type;
        upgrade->Quantity = quantity;
        upgrade->AppliesToParty = party;
        upgrade->UpgradeResource = ResourceType::Mana;
        Asset<UpgradeListVariable>("SO_BaseUpgrades").Values()->push_back(upgrade);
        return upgrade;
    }

    // Finds the offer by its catalogue id, or gives null when the character has none. Offers come
    // from ProcessUpgrades, so a test calls that before it buys.
    std::shared_ptr<InstancedUpgrade> Offered(const PlayerCharacter& pc, const std::string& id) {
        for (const auto& upgrade : pc.instancedUpgrades) {
            if (upgrade->Item->IdKey == id) {
                return upgrade;
            }
        }
        return nullptr;
    }

    void Buy(const std::string& id, int times = 1) {
        for (int i = 0; i < times; ++i) {
            // The offer is looked up anew for each purchase, and one purchase ends before the next
            // begins.
            auto task = upgrades.AddUpgradeToCharacter(Offered(*character, id));
            // The purchase is a task, so the queued work has to run before its completion can be
            // checked.
            Drain();
            EXPECT_TRUE(task.IsCompleted());
        }
    }

    // A run of the game ending: the keeper's memory goes, the preferences stay.
    void SignInAgainWithCloudBank(int bank) {
        // The bank is overwritten before the event is raised, so the keeper meets the cloud's
        // figure and not the one raised in memory by an earlier purchase.
        cloudRecord->BonusRollBank = bank;
        Asset<GameEventBool>("UserAuthenticatedGameEvent").Raise(true);
        Drain();
    }

    UpgradeBookkeeping upgrades;
    CloudBalanceKeeper* keeper = nullptr;
    std::filesystem::path folder;
    std::unique_ptr<engine::Preferences> preferences;
};

TEST_F(UpgradeBookkeepingTest, StacksRaiseCapsAndBuffsWithTheirOwnRounding) {
    AddToCatalogue("UP_ManaCap", UpgradeTypes::ResourceCap, 2.9f);
    AddToCatalogue("UP_Wywa", UpgradeTypes::WYWAExtension, 2.1f, true);
    AddToCatalogue("UP_Speed", UpgradeTypes::GameSpeed, 0.05f, true);
    AddToCatalogue("UP_Auto", UpgradeTypes::AutoEnchant, 1.0f, true);
    upgrades.ProcessUpgrades();
    // Listening starts after ProcessUpgrades, so the lists hold just what the purchases raise.
    Heard<> timescale(Asset<GameEvent>("SE_RequestUpdateCurrentTimescale"));
    Heard<> autoEnchant(Asset<GameEvent>("SE_AutoEnchantUpdated"));

    Buy("UP_ManaCap", 2);
    Buy("UP_Wywa", 2);
    Buy("UP_Speed");
    Buy("UP_Auto");

    // Each stack is cut to a whole number before adding: 2.9 counts as 2, twice, giving 4, where
    // cutting the sum 5.8 would give 5.
    EXPECT_EQ(character->ManaInfo.max, 4);
    // Here each stack is rounded up: 2.1 counts as 3, twice, giving 6, where rounding up the sum
    // 4.2 would give 5.
    EXPECT_EQ(party->WYWABuff, 6);
    EXPECT_FLOAT_EQ(party->GameSpeedBuff, 0.05f);
    EXPECT_TRUE(party->AutoEnchant);
    EXPECT_EQ(timescale.raises.size(), 1u);
    EXPECT_EQ(autoEnchant.raises.size(), 1u);
    // Two stacks of one upgrade share a record, so the character has one, and the party has one
    // for each of its three upgrades.
    EXPECT_EQ(character->activatedUpgrades.size(), 1u);
    EXPECT_EQ(party->activatedUpgrades.size(), 3u);
}

TEST_F(UpgradeBookkeepingTest, APartyStackIsSharedAndAnEmptyRecordIsDroppedAtLoad) {
    AddToCatalogue("UP_Speed", UpgradeTypes::GameSpeed, 0.05f, true);
    AddToCatalogue("UP_Strength", UpgradeTypes::StatBuff, 1.0f)->UpgradeStat = Stat::Str;
    auto other = std::make_shared<PlayerCharacter>();
    other->KeyId = "PlayerCharacter2";
    party->members.push_back(other);
    // This record names its upgrade but is given no stacks. Processing must remove it, and must
    // not link it to the offer either.
    auto empty = std::make_shared<ActivatedUpgrade>();
    empty->UpgradeIdKey = "UP_Strength";
    character->activatedUpgrades.push_back(empty);
    upgrades.ProcessUpgrades(character);
    upgrades.ProcessUpgrades(other);
    EXPECT_TRUE(character->activatedUpgrades.empty());
    EXPECT_EQ(Offered(*character, "UP_Strength")->Activated, nullptr);

    Buy("UP_Speed");
    // The other member was processed before the purchase, so a second pass is made before its
    // offer is checked.
    upgrades.ProcessUpgrades(other);
    ASSERT_NE(Offered(*other, "UP_Speed")->Activated, nullptr);
    // The pointers are compared, not their contents: both offers must lead to the one party
    // record.
    EXPECT_EQ(Offered(*other, "UP_Speed")->Activated, Offered(*character, "UP_Speed")->Activated);
    EXPECT_EQ(Offered(*other, "UP_Speed")->Activated->Stacks, 1);
}

TEST_F(UpgradeBookkeepingTest, SpeedStacksShortenRegenerationWithinItsRange) {
    AddToCatalogue("UP_ManaSpeed", UpgradeTypes::ResourceSpeed, 0.05f);
    upgrades.ProcessUpgrades();
    Buy("UP_ManaSpeed", 3);
    // Stacks multiply: 0.95 x 0.95 x 0.95 is 0.857375, where adding them up would give 0.85.
    EXPECT_NEAR(upgrades.GetResourceBuffFromUpgrades(ResourceType::Mana), 0.857375f, 1e-6);
    // A resource without a speed upgrade keeps the neutral factor 1.
    EXPECT_FLOAT_EQ(upgrades.GetResourceBuffFromUpgrades(ResourceType::Stamina), 1.0f);
    // A quantity above 1 would turn the factor negative, 1 - 1.2 = -0.2, so the result is held at
    // the lower end, 0.01.
    Offered(*character, "UP_ManaSpeed")->Activated->Quantity = 1.2f;
    EXPECT_FLOAT_EQ(upgrades.GetResourceBuffFromUpgrades(ResourceType::Mana), 0.01f);
}

TEST_F(UpgradeBookkeepingTest, BankRollsThatTheCloudRefusesWaitAndAreStoredOnTheNextSignIn) {
    AddToCatalogue("UP_BankRolls", UpgradeTypes::BankRolls, 1.2f, true);
    upgrades.ProcessUpgrades();
    cloudRecord->BonusRollBank = 4;
    gateway.storeSucceeds = false;
    Buy("UP_BankRolls");
    // 1.2 rolls are rounded up to 2. The record in memory rises from 4 to 6 although the store was
    // refused, and the 2 are noted as pending.
    EXPECT_EQ(cloudRecord->BonusRollBank, 6);
    EXPECT_EQ(keeper->PendingRollBank(), 2);
    EXPECT_EQ(preferences->GetString(CloudBalanceKeeper::kPendingRollBankKey), "2");

    // The next sign-in brings the cloud's record, which lacks the two rolls;
    // while it still fails, the pending rolls stay.
    SignInAgainWithCloudBank(4);
    EXPECT_EQ(keeper->PendingRollBank(), 2);
    gateway.storeSucceeds = true;
    SignInAgainWithCloudBank(4);
    // The cloud's 4 and the 2 pending rolls go out as one write of 6. The refused attempts left no
    // entry in this list.
    EXPECT_EQ(gateway.storedRollBanks, (std::vector<int>{6}));
    EXPECT_EQ(keeper->PendingRollBank(), 0);
    // The key itself is removed, not set to zero.
    EXPECT_FALSE(preferences->HasKey(CloudBalanceKeeper::kPendingRollBankKey));

    // Nothing is pending now: a later sign-in stores nothing more.
    SignInAgainWithCloudBank(6);
    EXPECT_EQ(gateway.storedRollBanks.size(), 1u);
}

TEST_F(UpgradeBookkeepingTest, EventKeysThatTheCloudRefusesAreKeptAndAStoredWriteCarriesThem) {
    gateway.storeSucceeds = false;
    auto failed = keeper->AddToEventKeys(3);
    Drain();
    EXPECT_FALSE(failed.Result());
    EXPECT_EQ(keeper->PendingEventKeys(), 3);
    gateway.storeSucceeds = true;
    auto stored = keeper->AddToEventKeys(2);
    Drain();
    EXPECT_TRUE(stored.Result());
    // The 3 kept from the refused write and the 2 new ones go out together as 5.
    EXPECT_EQ(gateway.storedEventKeys, (std::vector<int>{5}));
    EXPECT_EQ(keeper->PendingEventKeys(), 0);
}

}  // namespace
}  // namespace vr::test
