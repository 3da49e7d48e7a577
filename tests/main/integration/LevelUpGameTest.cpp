/*
 * Buys one level end to end and judges the result by what was saved. The game is started whole,
 * the active character is given earned XP and gold, and a prestige request is raised as an event.
 * A listener collects the game's answer while frames run, and the character's JSON file is then
 * compared with the expected costs, balance, moves and gear tiers.
 */
#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "characters/records/PlayerCharacter.h"
#include "data/gateway/FirebaseAuth.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/UiDriver.h"
#include "support/ComposedGame.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// A level bought with XP in the game as the executable composes it, read back
// from the files it leaves in a fresh data folder.
TEST(LevelUpGameTest, ABoughtLevelIsSavedWithItsResetAndItsFreshMoves) {
    const fs::path folder = vr::testing::TestFolderPath("vr-levelup-game");
    auto root = vr::testing::StartComposedGame(folder, 3);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();

    engine::AssetRegistry& assets = root->GetEngine().Assets();
    const auto pc =
        assets.Find<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter")->Value;
    ASSERT_NE(pc, nullptr);
    ASSERT_EQ(pc->CurrentLevel, 1);
    // Taken before the request, because the saved move list must have this same size afterwards.
    // The check above zero keeps that comparison from passing on two empty lists.
    const std::size_t classMoves = pc->moves.size();
    ASSERT_GT(classMoves, 0u);
    pc->xPEarned.SetValue(BigInteger(2000));  // level 2 costs 1600
    pc->goldEarned.SetValue(BigInteger(123456));
    std::vector<bool> answers;
    CueEventOfBool responses;
    responses.AddListener([&answers](bool ok) { answers.push_back(ok); });
    BasicGameEventListener<bool> listener;
    listener.GameEvent = assets.Find<GameEventBool>("SE_PrestigeSuccess");
    listener.Event = &responses;
    ASSERT_NE(listener.GameEvent, nullptr);
    listener.GameEvent->RegisterListener(listener);
    assets.Find<GameEvent>("SE_RequestPrestige")->Raise();
    driver.Frames(30);
    listener.GameEvent->UnregisterListener(listener);
    // Comparing the whole vector demands exactly one answer: no answer, a refusal or a second
    // response all fail here.
    ASSERT_EQ(answers, std::vector<bool>{true});

    std::ifstream file(folder / "data" / "Character" / (pc->KeyId + ".json"));
    const nlohmann::json saved = nlohmann::json::parse(file);
    EXPECT_EQ(saved["CurrentLevel"], 2);
    EXPECT_EQ(saved["xpSpent"]["ValueString"], "1600");
    EXPECT_EQ(saved["goldSpent"]["ValueString"], "0");
    // Whole-number division gives 12, and the added 1 makes 13.
    EXPECT_EQ(saved["PPBalance"], 13);  // 123456 / 10000 + 1, no renown
    EXPECT_EQ(saved["moves"].size(), classMoves);
    for (const auto& item : saved["gearLoadout"]) {
        EXPECT_EQ(item["Tier"], 2);
    }
    root.reset();
    fs::remove_all(folder);
}

}  // namespace
}  // namespace vr::test
