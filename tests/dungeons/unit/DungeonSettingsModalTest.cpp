// The run's settings modal pauses the run it opens over and never leaves it
// frozen, however it is dismissed.

#include "dungeons/unit/DungeonFixture.h"

#include "dungeons/screens/DungeonSettingsModal.h"

namespace vr::test {
namespace {

// Opens the run's settings modal and follows what it does to the engine's time scale and the
// shared combat flag. Pausing sets the scale to zero and clears the flag; resuming sets the flag
// and raises the event that asks for the game speed to be recomputed, which is why the tests count
// raises instead of reading a restored scale.
class DungeonSettingsModalTest : public DungeonFixture {
protected:
    DungeonSettingsModal& Make() {
        engine::Node& node = engine.GetScene().CreateRoot("Settings");
        node.SetActive(false);
        auto& modal = node.AddComponent<DungeonSettingsModal>();
        engine::AssetBinder forModal = binder.ForComponent(modal.TypeName());
        modal.Bind(forModal);
        node.SetActive(true);
        return modal;
    }
    float Scale() { return engine.GetTime().timeScale(); }
    Heard<> speed{Asset<GameEvent>("SE_RequestUpdateCurrentTimescale")};
};

TEST_F(DungeonSettingsModalTest, OpeningPausesAndTheCloseButtonResumes) {
    auto& inCombat = Asset<BoolVariable>("SO_ActivelyInCombat");
    inCombat.Value = true;
    DungeonSettingsModal& modal = Make();
    modal.TogglePause();
    EXPECT_EQ(Scale(), 0.0f);
    EXPECT_FALSE(inCombat.Value);
    modal.XButtonSelected();
    EXPECT_EQ(speed.raises.size(), 1u);
    EXPECT_TRUE(inCombat.Value);
}

TEST_F(DungeonSettingsModalTest, ADismissalOfTheModalThatPausedTheRunResumesIt) {
    DungeonSettingsModal& modal = Make();
    modal.TogglePause();
    ASSERT_EQ(Scale(), 0.0f);
    // Closes without the close button, so the modal itself has to remember that it paused the run.
    modal.Close();
    EXPECT_EQ(speed.raises.size(), 1u) << "the game speed is recomputed";
    EXPECT_TRUE(Asset<BoolVariable>("SO_ActivelyInCombat").Value);
}

TEST_F(DungeonSettingsModalTest, OpeningOverARunAlreadyPausedResumesAndItsDismissalChangesNothing) {
    // The scale is already zero, so the toggle resumes and raises once. The modal then holds no
    // pause of its own, and closing it must leave the count at 1.
    engine.GetTime().setTimeScale(0.0f);
    DungeonSettingsModal& modal = Make();
    modal.TogglePause();
    EXPECT_EQ(speed.raises.size(), 1u);
    modal.Close();
    EXPECT_EQ(speed.raises.size(), 1u);
}

}  // namespace
}  // namespace vr::test
