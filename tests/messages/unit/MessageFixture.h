/*
 * Sets up the message manager for tests, with a data source that keeps the history as JSON text in
 * place of a disk file. The fixture fills the shared assets first, then loads the scene and
 * installs the manager. A test adds templates to the catalogue, calls Load, posts through the
 * manager and looks at the result twice: Messages() gives the live list, and the source's Saved()
 * gives what was last written. Server time is moved by changing the clock offset in the player
 * data, so no test has to wait.
 */
#pragma once

#include "app/unit/FakeDataSource.h"
#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/KeyReward.h"
#include "framework/BasicGameEvent.h"
#include "loot/records/TypedRewards.h"
#include "messages/MessagesInstaller.h"
#include "messages/MessagesManager.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr::test {

// Keeps "Messages.json" as text, so a test sees what a restart would read.
class MessageFileSource : public FakeDataSource {
public:
    // Borrowed, not owned. The fixture sets it before it installs the manager, because
    // GetMessageHistory uses it without a null check.
    MessageHistoryVariable* held = nullptr;
    // Empty until the first save; while it is empty, a load returns the held history as it stands.
    std::optional<std::string> file;
    int saves = 0;

    // Replaces the message list inside the held history and returns that same history, so its
    // holder keeps pointing at one object. Text that cannot be read leaves the list as it was.
    std::shared_ptr<MessageHistory> GetMessageHistory(bool) override {
        if (file) {
            if (auto read = engine::RecordJson::FromJson<MessageHistory>(*file)) {
                held->Value()->messages = read->messages;
            }
        }
        return held->Value();
    }
    void SaveMessageHistory(const std::shared_ptr<MessageHistory>& history) override {
        ++saves;
        file = engine::RecordJson::ToJson(*history, true);
    }
    // Parses the text anew, so its messages are other objects than the live ones: compare their
    // fields, not their pointers.
    std::optional<MessageHistory> Saved() const {
        return file ? engine::RecordJson::FromJson<MessageHistory>(*file) : std::nullopt;
    }
};

// The message manager in a scene over a template catalogue, a level-12
// character and a server clock that runs `skew` seconds ahead of the device.
class MessageFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kSkew = 7200;

    MessageFixture() : binder(engine.Assets(), aliases) {
        AddMessagesAliases(aliases);
        // The source reads and fills the same history asset that Messages() shows, so both must
        // use this name.
        source.held = &Asset<MessageHistoryVariable>("SO_MessageHistory");
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &source;
        character->CurrentLevel = 12;
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        engine.LoadScene();
        manager = &InstallMessages(engine, binder, nullptr);
        SetSinceFirstLaunch(90000);
    }
    // Runs before the members are destroyed, so the scene is emptied while the source, the binder
    // and the engine still exist.
    ~MessageFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    FirebasePlayerDataVariable& Player() {
        return Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    }

    // The server clock says the player first launched `since` seconds ago.
    void SetSinceFirstLaunch(std::int64_t since) {
        auto& player = Player();
        // Marks the offset as known; the periodic check waits for this.
        player.ServerTimeOffsetSet = true;
        player.DeviceTimeServerTimeOffset = kSkew;
        // With `since` 90000, the first launch lies 7200 - 90000 = -82800 seconds from device
        // time; the server clock is 7200 ahead, which makes 90000 between them.
        player.Value()->FirstLaunch = DateTimeOffset::UtcNow().AddSeconds(kSkew - since);
    }
    // Moves the server clock on; the first launch stays where it was.
    void Advance(std::int64_t seconds) { Player().DeviceTimeServerTimeOffset += seconds; }
    // Rests on the running device clock, so a value worked out from it earlier can differ by a
    // second or so; tests compare with a tolerance.
    std::int64_t Now() { return Player().RealCurrentTime().ToUnixTimeSeconds(); }

    std::shared_ptr<VrcMessage2> Template(const std::string& id, MessageCategory c, MessageSubCategory s,
                                          MessageTrigger t,
                                          VrcMessage2Type type = VrcMessage2Type::Permanent) {
        auto item = std::make_shared<VrcMessage2>();
        item->IdKey = id;
        item->Version = 1;
        item->Category = c;
        item->SubCategory = s;
        item->Trigger = t;
        item->MessageType = type;
        // The catalogue shares the returned object, so fields a test sets on it afterwards are set
        // in the catalogue too.
        Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->push_back(item);
        return item;
    }
    // Its category, default subcategory and trigger match the defaults of Post(), so a plain
    // Post() finds it.
    std::shared_ptr<VrcMessage2> Notice(const std::string& id,
                                        MessageSubCategory s = MessageSubCategory::Story,
                                        VrcMessage2Type type = VrcMessage2Type::Permanent) {
        return Template(id, MessageCategory::Notification, s, MessageTrigger::Available, type);
    }
    static std::shared_ptr<MessageCategorizer> Key(MessageCategory c, MessageSubCategory s, MessageTrigger t,
                                                   std::string id = {}) {
        auto key = std::make_shared<MessageCategorizer>();
        key->Category = c;
        key->SubCategory = s;
        key->Trigger = t;
        key->MessageId = std::move(id);
        return key;
    }
    void Post(MessageSubCategory s = MessageSubCategory::Story, MessageTrigger t = MessageTrigger::Available,
              std::string id = {}) {
        manager->AddMessageForNotification(Key(MessageCategory::Notification, s, t, std::move(id)));
    }
    // Builds a separate reward at each call, so several keys to one dungeon can be collected one
    // by one.
    std::shared_ptr<RewardHistoryItem> KeyRecord(const std::string& dungeon) {
        auto key = std::make_shared<KeyReward>();
        key->Item = std::make_shared<DungeonKey>();
        key->Item->DungeonId = dungeon;
        key->Item->DisplayNameKey = dungeon + "_Name";
        auto record = std::make_shared<RewardHistoryItem>();
        record->RewardType = RewardType::AccessKey;
        record->SetRewardItem(key);
        return record;
    }
    void Load() { manager->LoadMessageHistory(); }
    // The live list itself: a test can add or clear messages here without going through the
    // manager or causing a save.
    MessageList& Messages() { return source.held->Value()->Messages(); }

    // The aliases and the engine must stay above the binder, which is constructed from both.
    engine::AssetAliases aliases;
    engine::Engine engine;
    engine::AssetBinder binder;
    MessageFileSource source;
    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    MessagesManager* manager = nullptr;
};

}  // namespace vr::test
