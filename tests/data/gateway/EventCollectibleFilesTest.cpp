/*
 * Saves event collectible sets through the player files and loads them back, to check which files
 * on disk count as sets. Each test builds sets of one item with Set, lets the player files write
 * them below the character folder, and then inspects either what Load returns or the folder
 * itself. The found quantity is what tells one save of a set from another, so a test can see
 * whether the current file or its backup was read.
 */
#include "PlayerFileTestSupport.h"

#include "characters/records/CharacterParty.h"
#include "events/records/InstancedEventCollectibles.h"
#include "platform/engine/Files.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

using engine::Files;

class EventCollectibleFilesTest : public PlayerFilesFixture {
protected:
    EventCollectibleFilesTest() {
        CharacterPartyVariable party;
        // The party is dropped when the constructor ends; only what this call leaves in the
        // fixture or on disk can reach the tests.
        files.LoadCharacterParty(party, user);
    }
    std::shared_ptr<InstancedEventCollectibles> Set(const std::string& id, int found) {
        auto set = std::make_shared<InstancedEventCollectibles>();
        set->SetIdKey = id;
        auto item = std::make_shared<InstancedEventCollectible>();
        item->KeyId = "EVC_A";
        item->QuantityFound = found;
        set->items.push_back(item);
        return set;
    }
    std::vector<std::shared_ptr<InstancedEventCollectibles>> Load() {
        std::vector<std::shared_ptr<InstancedEventCollectibles>> sets;
        files.LoadInstancedEventCollectibles(sets, user);
        return sets;
    }
    std::filesystem::path Folder() const { return CharacterFolder() / "evt" / "cols"; }
};

TEST_F(EventCollectibleFilesTest, ADamagedSetFileFallsBackOnItsPreviousSave) {
    files.SaveInstancedEventCollectibles(Set("ECS_Now", 2));
    // The second save leaves 3 in the file and 2 in its backup, so a load that falls back must
    // return 2.
    files.SaveInstancedEventCollectibles(Set("ECS_Now", 3));
    ASSERT_TRUE(Files::FileExists(Files::BackupPathOf(Folder() / "ECS_Now.json")));
    // The text stops inside a string, so it cannot be parsed as JSON.
    Files::WriteText(Folder() / "ECS_Now.json", "{\"SetIdKey\": \"ECS_N");
    const auto sets = Load();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->SetIdKey, "ECS_Now");
    EXPECT_EQ(sets[0]->items[0]->QuantityFound, 2);
    // The damage is reported once even though the load itself still delivers the set.
    EXPECT_EQ(reports.messages.size(), 1u);
}

TEST_F(EventCollectibleFilesTest, BackupsAndDamagedCopiesAreNotReadAsSetsOfTheirOwn) {
    files.SaveInstancedEventCollectibles(Set("ECS_Now", 1));
    files.SaveInstancedEventCollectibles(Set("ECS_Now", 2));
    // The copy holds the whole, readable set, so only its file name can keep it from being loaded
    // as a second one. The backup with quantity 1 must be passed over in the same way.
    Files::WriteText(Folder() / "ECS_Now.json.corrupt", Files::ReadText(Folder() / "ECS_Now.json"));
    const auto sets = Load();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0]->items[0]->QuantityFound, 2);
}

TEST_F(EventCollectibleFilesTest, OnlyIdsOfLettersDigitsUnderscoresAndDashesNameAFile) {
    for (const char* id : {"", "ECS.Now", "..", "a b", "x/y"}) {
        files.SaveInstancedEventCollectibles(Set(id, 1));
    }
    files.SaveInstancedEventCollectibles(Set("ECS_Now-2", 1));
    std::vector<std::string> names;
    // The one valid save above makes sure the folder exists, as the iterator throws on a missing
    // one. It lists subfolders too, so a folder made for "x/y" would show up as an extra name.
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"ECS_Now-2.json"});
}

}  // namespace
}  // namespace vr::testing
