/*
 * Gives loot tests a working loot part over in-memory assets, plus a way to hear the events it
 * raises. The constructor binds the redemption part, loads the scene, puts the character, party
 * and limits into named assets and only then installs the loot. Tests build reward records with
 * the static helpers, hand them to the redemption part and read the results back from the
 * character, the party, the history asset and the fake gateway. State is shared through asset
 * names, so a test and the code under test must use the same name to meet on one object.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "framework/BasicGameEvent.h"
#include "loot/LootInstaller.h"
#include "loot/RewardRedemption.h"
#include "loot/RewardsManager.h"
#include "loot/records/DropConfig.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vr::test {

// Counts and keeps every raise of one event while it lives.
template <class... Args>
class Heard {
public:
    // The event must outlive this object, because the destructor goes back to it to unregister.
    // Both ends of the listener are set before it is registered, so a raise finds the recording
    // lambda already in place.
    explicit Heard(BasicGameEvent<Args...>* event) : event_(event) {
        responses_.AddListener([this](EventParam<Args>... args) {
            raises.emplace_back(args...);
            if (then) {
                then();
            }
        });
        listener_.GameEvent = event_;
        listener_.Event = &responses_;
        event_->RegisterListener(listener_);
    }
    // The listener points at responses_ inside this object, so it has to leave the event before
    // that member is gone.
    ~Heard() { event_->UnregisterListener(listener_); }
    // A copy would carry a lambda that still records into the first object and a listener that
    // still points at its responses_.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;

    std::size_t count() const { return raises.size(); }
    // Decayed types keep an argument passed by reference as a value. A shared pointer is kept as a
    // pointer, so later changes to its object show here too. For Heard<> each entry is an empty
    // tuple and only the count tells anything.
    std::vector<std::tuple<std::decay_t<Args>...>> raises;
    // Runs at each raise, after it is recorded.
    std::function<void()> then;

private:
    BasicGameEvent<Args...>* event_;
    ResponseList<Args...> responses_;
    BasicGameEventListener<Args...> listener_;
};

// The loot part as the game puts it together: the rewards manager and the
// milestones in the scene, the tracker's redemption part bound to the same
// assets, over one active character (level 10) and a party. Inventory room 3,
// enchant room 2, history cap 50.
class LootFixture : public ::testing::Test {
protected:
    // The binder is built from engine and aliases, which is why both are declared before it below.
    LootFixture() : binder(engine.Assets(), aliases) {
        engine::AssetBinder forTracker = binder.ForComponent("PlayerCharacterTracker");
        redemption.Bind(forTracker);
        engine.LoadScene();
        // The source holds the gateway by address, so saves made through it land in this fixture's
        // fake, where tests read calls and openGroups.
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        character->KeyId = "PlayerCharacter1";
        character->CurrentLevel = 10;
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        auto config = std::make_shared<VersionConfig>();
        config->InventoryConfig.BaseInventoryMax = 3;
        config->InventoryConfig.BaseEnchantsMax = 2;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = config;
        auto drops = std::make_shared<DropConfig>();
        drops->RewardHistoryItemMax = 50;
        Asset<DropConfigVariable>("SO_DropConfig").Value = drops;
        installed = std::make_unique<LootInstalled>(InstallLoot(engine, binder, redemption));
    }
    // This body runs before the members are destroyed, so the scene is emptied while the assets,
    // gateway and redemption part still exist.
    ~LootFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }
    GameEvent* Event(const std::string& name) { return &Asset<GameEvent>(name); }

    RewardsManager& Rewards() { return installed->Rewards; }
    // The reference leads into the asset's own vector, so a test sees records arrive without
    // fetching the list again.
    std::vector<std::shared_ptr<RewardHistoryItem>>& History() {
        return Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems;
    }
    // Hands out the installed config itself; changing a limit through it changes the value held in
    // the asset.
    VersionConfig& Config() { return *Asset<VersionConfigVariable>("SO_VersionConfig").Value; }

    // The source defaults to Dungeon. It matters to redemption, as renown from an AdWatch is not
    // added to the party.
    template <class R>
    static std::shared_ptr<RewardHistoryItem> Record(RewardType type, std::shared_ptr<R> reward,
                                                     DropSource source = DropSource::Dungeon) {
        auto record = std::make_shared<RewardHistoryItem>();
        record->RewardType = type;
        record->Source = source;
        record->SetRewardItem(std::move(reward));
        return record;
    }
    // Works for reward types with an Amount field; the caller must pair R with the matching
    // RewardType, since nothing here checks it.
    template <class R>
    static std::shared_ptr<RewardHistoryItem> Amount(RewardType type, int amount,
                                                     DropSource source = DropSource::Dungeon) {
        auto reward = std::make_shared<R>();
        reward->Amount = amount;
        return Record(type, reward, source);
    }
    // A fresh UniqueId for each call keeps two pieces of the same sword apart, both as items and
    // as records.
    static std::shared_ptr<RewardHistoryItem> Gear(int level = 1) {
        auto reward = std::make_shared<GearReward>();
        reward->Item->IdKey = "GR_IronSword";
        reward->Item->UniqueId = NewRewardGuid();
        reward->Item->Level = level;
        return Record(RewardType::Gear, reward);
    }
    static std::shared_ptr<RewardHistoryItem> Enchant(int amount) {
        auto reward = std::make_shared<EnchantReward>();
        reward->Item = std::make_shared<InstancedEnchantItem>(Stat::HP, amount);
        return Record(RewardType::Enchant, reward);
    }
    static std::shared_ptr<RewardHistoryItem> Key(const std::string& dungeon) {
        auto reward = std::make_shared<KeyReward>();
        reward->Item->DungeonId = dungeon;
        return Record(RewardType::AccessKey, reward);
    }
    // Copies the vector but shares the records, so a test can still check Redeemed() on its own
    // pointers after handing the list in.
    static ListRef<std::shared_ptr<RewardHistoryItem>> List(
        std::vector<std::shared_ptr<RewardHistoryItem>> items) {
        return std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(std::move(items));
    }
    // Tops the inventory up to count instead of adding count items: with 2 held, FillInventory(3)
    // adds one, and FillInventory(1) does nothing.
    void FillInventory(std::size_t count) {
        while (character->inventory.size() < count) {
            auto item = std::make_shared<InstancedItem>();
            item->UniqueId = NewRewardGuid();
            character->inventory.push_back(item);
        }
    }
    std::string Gold() const { return character->goldEarned.Value().ToString(); }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    FakeDataSource gateway;
    RewardRedemption redemption;
    std::unique_ptr<LootInstalled> installed;
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
};

}  // namespace vr::test
