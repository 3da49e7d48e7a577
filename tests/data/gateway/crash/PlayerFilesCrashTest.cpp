/*
 * Forks a child that saves the player's files again and again, kills it with SIGKILL after a
 * random delay, then loads the files in the parent. Each save stamps one rising number into its
 * records, so a loaded number tells which save a file came from. The two processes share only the
 * data folder: what the child changes in its copied memory is lost, and the parent works out the
 * next number from what it loads.
 */
#include "data/gateway/VaultreachFileManager.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/gateway/PlayerFileTestSupport.h"
#include "loot/records/RewardHistory.h"
#include "messages/records/MessageHistory.h"
#include "platform/engine/Files.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace vr {
namespace {

using engine::Files;
using engine::RecordJson;

// Two hundred kills in all, in four shards of their own data folders and
// schedules, so a busy machine runs them side by side.
constexpr int kRounds = 50;
constexpr int kShards = 4;

// One save of everything, every record carrying the generation.
void SaveGeneration(VaultreachFileManager& files, long g) {
    const std::string mark = std::to_string(g);
    // These are separate saves, so a kill between them can leave the first character at 8 and the
    // rest at 7. The test therefore compares each file only with its own past.
    for (const char* key : {"PlayerCharacter0", "PlayerCharacter1"}) {
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = key;
        pc->DisplayName = mark;
        // Enough gear that a save takes a while and a kill can land inside it.
        for (int i = 0; i < 40; ++i) {
            pc->inventory.push_back(std::make_shared<InstancedItem>());
            pc->inventory.back()->IdKey = mark;
        }
        files.SavePlayerCharacter(pc);
    }
    auto party = std::make_shared<CharacterParty>();
    party->KeyId = "PlayerCharacterParty.json";
    party->ActivePlayerCharacterId = mark;
    files.SaveCharacterParty(party);
    auto rewards = std::make_shared<RewardHistory>();
    rewards->historyItems.push_back(std::make_shared<RewardHistoryItem>());
    rewards->historyItems[0]->SourceId = mark;
    files.SaveRewardHistory(rewards);
    auto messages = std::make_shared<MessageHistory>();
    messages->messages.push_back(std::make_shared<InstancedMessage>());
    messages->messages[0]->IdKey = mark;
    files.SaveMessageHistory(messages);
}

class PlayerFilesCrashTest : public testing::PlayerFilesFixture, public ::testing::WithParamInterface<int> {
protected:
    // The generations the store loads now; every load must succeed without a report.
    std::vector<long> LoadedGenerations() {
        std::vector<long> found;
        for (const char* key : {"PlayerCharacter0", "PlayerCharacter1"}) {
            auto pc = files.LoadPlayerCharacter(CharacterFolder() / (std::string(key) + ".json"), user);
            // A missing character gives -1 and one whose items carry another mark than its name
            // gives -2. Both lie below every saved generation, so the comparison with an earlier
            // one fails.
            found.push_back(pc ? std::stol(pc->DisplayName) : -1);
            for (const auto& item : pc ? pc->inventory : std::vector<std::shared_ptr<InstancedItem>>{}) {
                if (item->IdKey != pc->DisplayName) {
                    found.back() = -2;
                }
            }
        }
        CharacterPartyVariable party;
        files.LoadCharacterParty(party, user);
        found.push_back(std::stol(party.Value->ActivePlayerCharacterId));
        RewardHistoryVariable rewards;
        files.LoadRewardHistory(rewards, user);
        // An empty history makes at(0) throw, and text without a number makes stol throw, so a
        // lost record ends the test with an exception instead of a sentinel.
        found.push_back(std::stol(rewards.Value()->historyItems.at(0)->SourceId));
        MessageHistoryVariable messages;
        files.LoadMessageHistory(messages, user);
        found.push_back(std::stol(messages.Value()->messages.at(0)->IdKey));
        return found;
    }
};

TEST_P(PlayerFilesCrashTest, KilledSaverLeavesEveryFileWholeAndLoadable) {
    CharacterPartyVariable first;
    files.LoadCharacterParty(first, user);
    const auto started = std::chrono::steady_clock::now();
    // Saved before the first fork, so even a kill at delay 0 finds a number in each file.
    SaveGeneration(files, 1);
    // The measured time scales the kill delays: a save of 4000 microseconds draws them from 0 up
    // to about 12000, before, inside or after the child's first saves.
    const int saveMicros =
        std::max<int>(50, static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(
                                               std::chrono::steady_clock::now() - started)
                                               .count()));

    engine::Random schedule(20261218 + static_cast<unsigned>(GetParam()));
    std::vector<long> last = LoadedGenerations();
    long next = 2;
    int roundsThatSaved = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                // Has no end of its own: the child must never return into the test runner it
                // inherited, so it leaves by the kill or by _exit.
                for (long g = next;; ++g) {
                    SaveGeneration(files, g);
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "saver failed: %s\n", error.what());
                ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(schedule.Range(0, 3 * saveMicros)));
        ::kill(child, SIGKILL);
        // Waiting also ensures that the child is gone before the parent reads, so no write
        // overlaps the loads.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself with status " << status;

        const std::vector<long> now = LoadedGenerations();
        ASSERT_TRUE(reports.messages.empty()) << "round " << round << ": " << reports.messages.front();
        for (std::size_t i = 0; i < now.size(); ++i) {
            ASSERT_GE(now[i], last[i]) << "round " << round << ", file " << i << " is torn or went back";
        }
        // With all files at 6, a kill after the first character's save gives 7, 6, 6, 6, 6: newest
        // is 7, the round counts, and the next child starts at 8. A kill before any save changes
        // nothing and adds 0.
        long newest = 0;
        for (long g : now)
            newest = std::max(newest, g);
        roundsThatSaved += newest > *std::max_element(last.begin(), last.end()) ? 1 : 0;
        last = now;
        next = newest + 1;
    }
    // Of 50 rounds, at least 6 must have brought a new generation to disk.
    EXPECT_GT(roundsThatSaved, kRounds / 10) << "too few kills landed after a save; the test proved little";
}

INSTANTIATE_TEST_SUITE_P(Shards, PlayerFilesCrashTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace vr
