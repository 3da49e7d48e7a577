/*
 * Builds a scene in which the hunt and message managers run on in-memory assets, and gives tests
 * the means to fill the catalogue, drive the managers and inspect the result. The constructor
 * fills the shared assets, loads the scene and only then installs the managers. Tests add their
 * catalogue entries afterwards and load the hunt info, directly or through Offer, so that
 * milestone entries are made from them. The party is held both by the fixture and by its named
 * asset, so helpers read what the manager wrote without asking it.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/KeyReward.h"
#include "framework/BasicGameEvent.h"
#include "hunts/HuntManager.h"
#include "hunts/HuntsInstaller.h"
#include "loot/records/RewardHistoryItem.h"
#include "messages/MessagesInstaller.h"
#include "messages/MessagesManager.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr::test {

// Counts the raises of one event while it lives.
template <class... Args>
class Heard {
public:
    // The listener is given its event and its responses before it registers, so a raise always
    // finds it complete. The event must outlive this object, because the destructor uses it again.
    explicit Heard(BasicGameEvent<Args...>* event) : event_(event) {
        responses_.AddListener([this](EventParam<Args>...) { ++count; });
        listener_.GameEvent = event_;
        listener_.Event = &responses_;
        event_->RegisterListener(listener_);
    }
    // Unregisters before the members are destroyed; otherwise the event would keep a listener that
    // no longer exists.
    ~Heard() { event_->UnregisterListener(listener_); }
    // The response captures this and the listener points at this object's responses, so a copy
    // would still refer to the original.
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    int count = 0;

private:
    BasicGameEvent<Args...>* event_;
    ResponseList<Args...> responses_;
    BasicGameEventListener<Args...> listener_;
};

// A gateway that knows a few dungeon keys and counts the party's saves.
class HuntGateway : public FakeDataSource {
public:
    std::map<std::string, std::shared_ptr<DungeonKey>> keys;
    int partySaves = 0;

    engine::Task<std::shared_ptr<DungeonKey>> GetDungeonKeyById(std::string id) override {
        // An unknown id gives a finished task holding null, not a failed one, and callers never
        // have to wait.
        const auto at = keys.find(id);
        return engine::Task<std::shared_ptr<DungeonKey>>::FromResult(at == keys.end() ? nullptr : at->second);
    }
    void SaveCharacterParty(const std::shared_ptr<CharacterParty>&, bool) override { ++partySaves; }
};

// The hunt manager and the message manager in one scene, over a catalogue
// made by each test, a party with one level-1 character, a seeded random
// source and a server clock that is known.
class HuntFixture : public ::testing::Test {
protected:
    // Members are built in declaration order, so engine and aliases exist before the binder that
    // takes them, whatever order is written here.
    HuntFixture() : binder(engine.Assets(), aliases), random(7) {
        AddMessagesAliases(aliases);
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        character->KeyId = "PlayerCharacter1";
        character->CurrentLevel = 1;
        // The same character object is party member and active character, so a level or item
        // changed through the fixture's pointer shows in both.
        party->members.push_back(character);
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        auto config = std::make_shared<VersionConfig>();
        config->HuntConfig.MaxHunts = 5;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = config;
        auto& player = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        player.ServerTimeOffsetSet = true;
        // An hour's offset keeps server and device time clearly apart, so a stamp taken from the
        // wrong clock is off by 3600 seconds.
        player.DeviceTimeServerTimeOffset = 3600;
        // Supplies one message template for a collectible's threshold and one for a finished set,
        // both in the list before the message manager is installed.
        for (const auto& [id, sub, trigger] :
             std::vector<std::tuple<std::string, MessageSubCategory, MessageTrigger>>{
                 {"CollectibleThreshold", MessageSubCategory::Collectible, MessageTrigger::ThresholdMet},
                 {"CollectibleSetComplete", MessageSubCategory::CollectibleSet, MessageTrigger::Complete}}) {
            auto item = std::make_shared<VrcMessage2>();
            item->IdKey = id;
            item->Version = 1;
            item->Category = MessageCategory::Reward;
            item->SubCategory = sub;
            item->Trigger = trigger;
            Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->push_back(item);
        }
        Asset<MessageHistoryVariable>("SO_MessageHistory").Initialized = true;
        engine.LoadScene();
        InstallMessages(engine, binder, nullptr);
        hunts = &InstallHunts(engine, binder, nullptr);
        // The manager now draws from the fixture's generator, so a test that calls random.Seed
        // decides which hunts are picked.
        hunts->RandomSource = &random;
        auto cellar = std::make_shared<DungeonKey>();
        cellar->DungeonId = "DG_Cellar";
        // The only dungeon key the gateway knows unless a test adds more.
        gateway.keys["KEY_Cellar"] = cellar;
    }
    // Clears the scene while all members still exist. The manager points at random, which is
    // declared after engine and would therefore be destroyed before it.
    ~HuntFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        // The same name and type lead to the same asset, which is how tests and managers share
        // state. A misspelt name gives a fresh, empty asset instead of an error.
        return engine.Assets().GetOrCreate<T>(name);
    }

    // The returned pointer is the object in the catalogue, so later changes to it show there as
    // well. Nothing checks for a repeated id.
    std::shared_ptr<Collectible> AddCollectible(const std::string& id, DropRestriction restriction,
                                                WeightRating weight = WeightRating::Base,
                                                const std::string& set = {}, const std::string& where = {}) {
        auto c = std::make_shared<Collectible>();
        c->keyId = id;
        c->displayNameKey = "COL/" + id;
        c->restriction = restriction;
        c->WeightRating = weight;
        c->SetId = set;
        c->RestrictionIdKey = where;
        Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values()->push_back(c);
        return c;
    }
    std::shared_ptr<CollectibleSet> AddSet(const std::string& id, std::vector<CollectibleSetCompleteReward> rewards) {
        auto s = std::make_shared<CollectibleSet>();
        s->KeyId = id;
        s->DisplayNameKey = "COL/Set";
        s->rewards = std::move(rewards);
        Asset<CollectibleSetListVariable>("SO_CollectibleSets").Values()->push_back(s);
        return s;
    }
    // Call this after the last AddCollectible and AddSet, since it links against the collectibles
    // as they are listed at that moment.
    void LinkSets() {
        auto& sets = Asset<CollectibleSetListVariable>("SO_CollectibleSets");
        sets.PopulateDependencies(*Asset<CollectiblesListVariable>("SO_AvailableCollectibles").Values());
    }
    std::shared_ptr<Hunt> AddHunt(const std::string& id, Motivation primary, Motivation secondary,
                                  std::vector<std::pair<std::string, int>> needs = {},
                                  std::vector<HuntReward> prizes = {}) {
        auto h = std::make_shared<Hunt>();
        h->KeyId = id;
        h->DisplayNameKey = "HNT/" + id;
        h->PrimaryMotivation = primary;
        h->SecondaryMotivation = secondary;
        for (const auto& [c, n] : needs) {
            // Only the id and the amount are given; the pointer to the collectible starts out
            // null.
            h->Collectibles.push_back({c, nullptr, n});
        }
        h->Rewards = std::move(prizes);
        Asset<HuntListVariable>("SO_Hunts").Values()->push_back(h);
        return h;
    }
    void AddPrize(const std::string& id, Motivation motivation) {
        auto m = std::make_shared<MotivationCollectible>();
        m->keyId = id;
        m->Motivation = motivation;
        Asset<MotivationCollectiblesListVariable>("SO_MotivationCollectibles").Values()->push_back(m);
    }
    // What quantity means depends on the category: 3 is a level for CharacterLevel, while
    // AllLoadoutRarity takes a rarity cast to int.
    void AddMilestone(const std::string& id, MilestoneCategory category, int quantity) {
        auto m = std::make_shared<Milestone>();
        m->KeyId = id;
        m->Category = category;
        m->Quantity = quantity;
        Asset<MilestoneListVariable>("SO_BaseMilestones").Values()->push_back(m);
    }
    // Despite its name it searches nothing: each call wraps the collectible in a new reward, so no
    // state carries over from one find to the next.
    static std::shared_ptr<CollectibleReward> Find(const std::shared_ptr<Collectible>& c) {
        auto reward = std::make_shared<CollectibleReward>();
        reward->Item = c;
        return reward;
    }
    // Hands the find to the hunt manager instead of writing the counter, so progress and
    // completion of the current hunt follow as in play.
    void Receive(const std::shared_ptr<Collectible>& c, int quantity = 1) {
        auto task = hunts->ProcessCollectibleReward(Find(c), quantity);
        ASSERT_TRUE(task.IsCompleted());
    }
    // Null means the collectible has no counter yet, which differs from a counter at zero. The
    // pointer belongs to the party's entry, so read it again after that list changes.
    const InstancedCollectible* Counter(const std::string& id) const {
        for (const auto& c : party->acquiredCollectibles) {
            if (c && c->KeyId == id) {
                return c.get();
            }
        }
        return nullptr;
    }
    std::vector<std::shared_ptr<InstancedMessage>>& Messages() {
        return Asset<MessageHistoryVariable>("SO_MessageHistory").Value()->Messages();
    }
    // A milestone reached and its offer made.
    void Offer() {
        // Dropping the old entries makes the load create new ones, whose choices have not been
        // generated yet, so Offer can be called repeatedly in one test. The party's
        // huntChoiceOptions are left alone; callers clear them.
        party->milestoneProgress.clear();
        hunts->LoadHuntInfo(nullptr);
        for (const auto& p : party->milestoneProgress) {
            // Set by hand, so a level 1 character gets the offer of a level 3 milestone without
            // its condition being checked.
            p->Completed = true;
        }
        hunts->CheckPartyMilestoneProgress();
    }

    // The order of these members matters: the binder uses the two above it, and destruction runs
    // from the bottom up.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    engine::Random random;
    HuntGateway gateway;
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    // Not owned here: it refers to the manager installed in the scene and must not be used once
    // the scene is cleared.
    HuntManager* hunts = nullptr;
};

}  // namespace vr::test
