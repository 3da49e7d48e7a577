// The rewards modal drawn with the packaged theme: the longest refusal
// banner keeps inside its box over the grid.

#include "combat/screens/CombatWidgetFixture.h"
#include "dungeons/DungeonsInstaller.h"
#include "dungeons/records/PartyDungeons.h"
#include "dungeons/screens/DungeonRewardsModal.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Builds the modal with a long refusal text, shows the banner, runs two frames and takes a shot.
// It then measures the text at its fitted font size and compares the result with the banner's
// rectangle, so both the picture and the numbers come from the same layout.
class DungeonRewardsModalLookTest : public CombatWidgetFixture {};

TEST_F(DungeonRewardsModalLookTest, TheRefusalBannerKeepsItsTextInsideItsBox) {
    AddDungeonAliases(aliases);
    terms.table["DGN/DGN_Complete"] = "Dungeon Complete!";
    terms.table["DGN/DGN_Collect"] = "Collect";
    // A long German sentence stands in for the term, as it needs more room than the short texts
    // above.
    terms.table["REW/REW_EnchantsFull"] = "Deine Verzauberungen sind voll. Schaffe Platz oder verkaufe.";
    auto record = std::make_shared<PartyDungeonInfo>();
    record->DungeonIdKey = "DG_A";
    const ModalTemplate<DungeonRewardsModal> rewards = MakeDungeonRewardsModalTemplate(engine.GetScene(), binder);
    DungeonRewardsModal& modal = *rewards.Instantiate();
    modal.Dungeon = record;
    modal.UpdateVisual();
    modal.SetHeaderText("DGN/DGN_Complete");
    modal.RenderContents(&canvas);
    modal.RedeemFailedText->SetTerm("REW/REW_EnchantsFull");
    modal.RedeemFailedView->SetActive(true);
    driver.Frames(2);
    Shot("dungeon-rewards-refused");

    const ui::Text& text = *modal.RedeemFailedText->GetNode().GetComponent<ui::Text>();
    const ui::RectF box = text.GetNode().GetComponent<ui::RectTransform>()->rect();
    // Measures at the fitted size, not the authored one: text that shrinks to fit passes, text
    // that still overflows at its smallest size fails.
    const ui::SizeF drawn = measurer->Measure(text.text(), text.FittedFontSize(), text.bold(), false, box.w);
    EXPECT_LE(drawn.w, box.w);
    EXPECT_LE(drawn.h, box.h);
}

}  // namespace
}  // namespace vr::test
