/*
 * Builds the world the progression tests run in: an engine with a loaded scene, shared assets
 * under the names the tested code looks up, and records made by hand. A test changes the records
 * or configs through the helpers, then raises an event or calls a component, and reads the same
 * records back. The character and party are held by both the fixture and their assets, so a change
 * made through one is seen through the other.
 */
#pragma once

#include "buffs/records/CharacterBoost.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "gear/records/GearLootTableItem.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "framework/BasicGameEvent.h"
#include "framework/ResponseList.h"
#include "support/EventRecorder.h"
#include "support/CharacterBoosts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vr::test {

// Args are the event's parameter types; each raise is kept in `raises` as a tuple of them, so
// Recorder<> suits an event without parameters.
template <class... Args>
using Recorder = vr::testing::EventRecorder<Args...>;

// An engine with its shared assets, a class and race, a party and an active
// character whose computed list holds one record per stat.
class ProgressionFixture : public ::testing::Test {
protected:
    ProgressionFixture() : binder(engine.Assets(), aliases) {
        engine.LoadScene();
        charClass = std::make_shared<CharacterClass>();
        charClass->KeyId = "Warrior";
        race = std::make_shared<Race>();
        race->KeyId = "Human";
        character = NewCharacter("PlayerCharacter1");
        party = std::make_shared<CharacterParty>();
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<VersionConfigVariable>("SO_VersionConfig").Value = std::make_shared<VersionConfig>();
        Asset<DropConfigVariable>("SO_DropConfig").Value = std::make_shared<DropConfig>();
        Asset<CombatConfigVariable>("SO_CombatConfig").Value = std::make_shared<CombatConfig>();
    }
    // This body runs before any member is destroyed, so the scene is emptied while the engine,
    // binder and records still exist.
    ~ProgressionFixture() override { engine.GetScene().Clear(); }

    // An unknown name makes a new asset instead of failing, so a name here must match the tested
    // code's letter for letter.
    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    std::shared_ptr<PlayerCharacter> NewCharacter(const std::string& key) {
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = key;
        pc->CurrentLevel = 1;
        pc->CharClass = charClass;
        pc->CharRace = race;
        for (const Stat stat : AllStats) {
            pc->computedStats.emplace_back(stat);
        }
        return pc;
    }

    VersionConfig& Version() { return *Asset<VersionConfigVariable>("SO_VersionConfig").Value; }
    DropConfig& Drop() { return *Asset<DropConfigVariable>("SO_DropConfig").Value; }

    // The reference points into computedStats and goes stale if that vector grows. A stat without
    // a record throws, so a wrong setup fails the test at once.
    static BaseStat& Record(PlayerCharacter& pc, Stat stat) {
        for (BaseStat& record : pc.computedStats) {
            if (record.Stat == stat) {
                return record;
            }
        }
        throw std::runtime_error("no such stat");
    }

    static std::shared_ptr<InstancedItem> Item(Rarity rarity, Stat stat, std::int64_t amount) {
        auto item = std::make_shared<InstancedItem>();
        item->Rarity = rarity;
        item->appliedStats.emplace_back(stat, amount, 0);
        return item;
    }

    // The amount counts once per level: 0.1 at level 3 raises a value by 0.3, a factor of 1.3.
    static void GiveBoost(PlayerCharacter& pc, BoostType type, float amount, std::int32_t level) {
        vr::testing::GiveCharacterBoost(pc, type, amount, level);
    }

    static std::shared_ptr<AbilityMove> MoveDefinition(const std::string& key, std::int32_t baseSecs,
                                                       ResourceType resource = ResourceType::Mana) {
        auto move = std::make_shared<AbilityMove>();
        move->KeyId = key;
        move->BaseSecsToLevel = baseSecs;
        move->RequiredResource = resource;
        return move;
    }

    // The node stays inactive until the component is bound, so nothing that runs on activation
    // meets unbound assets.
    template <class C>
    C& AddComponent(const std::string& name) {
        engine::Node& node = engine.GetScene().CreateRoot(name);
        node.SetActive(false);
        C& component = node.AddComponent<C>();
        component.Bind(binder);
        node.SetActive(true);
        return component;
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    // Declared after the engine and the aliases because members are built in declaration order and
    // the binder takes both.
    engine::AssetBinder binder;
    std::shared_ptr<CharacterClass> charClass;
    std::shared_ptr<Race> race;
    std::shared_ptr<PlayerCharacter> character;
    std::shared_ptr<CharacterParty> party;
};

}  // namespace vr::test
