/*
 * Shared ground for the buffs tests: it loads an engine scene and fills the shared assets with a
 * party, its active character, a cloud record and a storage contract that records balance writes.
 * Code under test finds these through the binder, so a test changes the members here and observes
 * the effects on the same objects. Event listeners are created just before the action of interest,
 * which keeps setup raises out of their counts.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace vr::test {

// Keeps one tuple of arguments per raise in raises, so tests can compare both the count and the
// contents.
template <class... Args>
using Heard = vr::testing::EventRecorder<Args...>;

// A storage contract whose cloud balance writes succeed or fail on demand.
class BalanceDataSource : public FakeDataSource {
public:
    // When false, both balance writes report failure and record nothing.
    bool storeSucceeds = true;
    std::vector<int> storedRollBanks;
    std::vector<int> storedEventKeys;
    // The event key write is not handed a record, so it reads the balance from here; the fixture
    // points this at cloudRecord.
    std::shared_ptr<FirebasePlayerData> record;

    engine::Task<bool> UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData> data) override {
        if (storeSucceeds && data) {
            storedRollBanks.push_back(data->BonusRollBank);
        }
        return engine::Task<bool>::FromResult(storeSucceeds);
    }
    engine::Task<bool> UpdateEventKeyBalance(std::int64_t, bool) override {
        if (storeSucceeds && record) {
            storedEventKeys.push_back(record->EventKeyBalance);
        }
        return engine::Task<bool>::FromResult(storeSucceeds);
    }
};

// An engine with its shared assets, a party with one active character and
// a storage contract.
class BuffsFixture : public ::testing::Test {
protected:
    BuffsFixture() : binder(engine.Assets(), aliases) {
        engine.LoadScene();
        character = std::make_shared<PlayerCharacter>();
        character->KeyId = "PlayerCharacter1";
        for (const Stat stat : AllStats) {
            character->computedStats.emplace_back(stat);
        }
        party = std::make_shared<CharacterParty>();
        // The party member and the active character are one object, so a change made through
        // either is seen through both.
        party->members.push_back(character);
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        cloudRecord = std::make_shared<FirebasePlayerData>();
        cloudRecord->UID = "player-1";
        gateway.record = cloudRecord;
        Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").SetValue(cloudRecord);
    }
    ~BuffsFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    // Runs posted continuations until none is left.
    void Drain() {
        // Runs a fixed ten frames, 0.16 seconds of engine time in all; work that waits longer
        // needs further calls.
        for (int i = 0; i < 10; ++i) {
            engine.Frame(0.016f);
        }
    }

    // The binder is built from the engine's assets and the aliases, so both must stay declared
    // before it.
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    BalanceDataSource gateway;
    std::shared_ptr<FirebasePlayerData> cloudRecord;
    std::shared_ptr<PlayerCharacter> character;
    std::shared_ptr<CharacterParty> party;
};

}  // namespace vr::test
