/*
 * Puts the dungeon fight screen together in code and maps the field names its parts bind onto
 * shared assets. The builder hangs each part under one inactive root, stores a handle to it in the
 * view, then binds the view and switches the root on. Enemy widgets and the result banner are left
 * as factory functions, because they depend on an enemy or a result that is not known yet; the
 * board calls the enemy one in OnEnemyUpdated. The alias table lets parts that use different field
 * names meet on one event, separately for three kinds of fight.
 */
#include "combat/screens/DungeonFightView.h"

#include "app/PageParts.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/CharacterAnimController.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/DungeonFightViewParts.h"
#include "combat/screens/DungeonGameBoard.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/PartyMemberHPGauge.h"
#include "combat/screens/VictoryDefeatModal.h"
#include "common/Debug.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/DungeonRunState.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "progression/records/StatRules.h"

namespace vr {

using namespace fight_view_parts;

namespace {

// The enemy bar ends at 4 + 112 = 116, just above this, and the party area is worked out from the
// board's bottom edge at 120 + 330 = 450. Moving the board therefore moves the pawns, but not the
// strips and plates placed below with plain numbers.
constexpr float kBoardTop = 120.0f;
constexpr float kBoardWidth = DungeonGameBoard::kWidth;

// Keeps a text as opaque as the picture it is written on.
class FadeWith : public engine::Component {
public:
    engine::Handle<ui::Image> source;
    engine::Handle<ui::Text> text;

protected:
    // Only the alpha is copied, so the text keeps its own colour. Nothing happens unless both
    // handles are still valid.
    void LateUpdate() override {
        if (source && text) {
            text->color.a = source->color.a;
        }
    }
};

}  // namespace

using page_parts::PlaceFromTop;

// The returned reference is to a component on a new node under parent, so it is good only as long
// as that node lives. The scope selects the set of field names to bind with;
// AddDungeonFightAliases registers three such prefixes.
DungeonFightView& BuildDungeonFightView(engine::Node& parent, engine::AssetBinder& gameBinder,
                                        const std::string& scope) {
    engine::AssetBinder binder = gameBinder.ForComponent(scope);
    // The tiles request their cell sets from this same animation store in
    // DungeonTileWidget::LoadCellAnimations, so the registration comes before any tile exists.
    if (ui::UiSystem* ui = ui::UiSystem::Of(parent.GetScene().GetEngine())) {
        RegisterBoardCellAnimations(ui->Animations());
    }
    engine::Node& root = parent.AddChild("DungeonFightView");
    // Off while it is put together, so every part starts listening bound.
    root.SetActive(false);
    root.AddComponent<ui::RectTransform>().Stretch();
    auto& view = root.AddComponent<DungeonFightView>();

    engine::Node& barPlace = root.AddChild("EnemyBarPlace");
    PlaceFromTop(barPlace, 4, 520, 112);
    view.EnemyBar = &BuildEnemyHealthBar(barPlace, binder);

    engine::Node& boardPlace = root.AddChild("BoardPlace");
    PlaceFromTop(boardPlace, kBoardTop, kBoardWidth, 300);
    DungeonGameBoard& board = BuildDungeonGameBoard(boardPlace, binder);
    view.GameBoard = &board;
    // The board builder leaves this factory unset, and OnEnemyUpdated makes no widget without it.
    // The lambda is kept by the board, so it holds its own copy of the binder and reaches the view
    // through a handle that is tested at each call.
    board.EnemyWidgetPrefab = [binder, v = engine::Handle<DungeonFightView>(&view)](
                                  engine::Node& location, std::shared_ptr<InstancedNpcCharacter> enemy) mutable
        -> EnemyWidget& {
        // Looked up before the call below, which moves the enemy pointer away. Without a view, an
        // enemy or a chosen character the icon name is simply empty.
        const BaseNpcCharacter* chosen = v && enemy ? v->ChosenCharacter(*enemy) : nullptr;
        EnemyWidget& widget =
            BuildEnemyWidget(location, binder, std::move(enemy), chosen ? chosen->IconName : std::string());
        // The widget asks the view again at every call instead of keeping the record found above,
        // so it follows a later change of the view's answer.
        widget.ChosenCharacter = [v](const InstancedNpcCharacter& e) -> const BaseNpcCharacter* {
            return v ? v->ChosenCharacter(e) : nullptr;
        };
        // The event names are the widget's own constants, so the controller raises exactly the
        // names the widget defines.
        widget.ActiveEnemyAnimator->SetController(
            BattleController(-40.0f, EnemyWidget::kAttackLandedEvent, EnemyWidget::kDeathCompleteEvent, ""));
        return widget;
    };

    engine::Node& progress = root.AddChild("ProgressText");
    // Starts at 124, 4 below the board's top edge, so the strip lies over the board and not above
    // it.
    PlaceFromTop(progress, 124, 520, 30);
    auto& strip = progress.AddComponent<ui::Image>();
    strip.skin = ui::ImageSkin::Plain;
    strip.color = {0.04f, 0.04f, 0.06f, 0.6f};
    strip.raycastTarget = false;
    engine::Node& progressLabel = progress.AddChild("Label");
    // Between the plates the fight lays over the strip's ends (the auto chests, the settings button); a long
    // room name shrinks there instead of running under them.
    progressLabel.AddComponent<ui::RectTransform>().Stretch({165, 0}, {-165, 0});
    // The label is 520 - 165 - 165 = 190 wide. With wrapping off, the text has the range from size
    // 18 down to 12 to fit that width.
    auto& progressText = progressLabel.AddComponent<ui::Text>();
    progressText.SetFontSize(18);
    progressText.minFontSize = 12;
    progressText.wrap = false;
    view.ProgressText = &progressLabel.AddComponent<ui::LocalizedText>();
    view.ProgressText->SetTerm("VRC/VRC_DungeonProgressComplete");

    // The pawns stand on the board's lower left, their formation points in the party area's own space, scaled up
    // with it.
    engine::Node& party = root.AddChild("PartyArea");
    // The size is divided by the scale because the whole rect is scaled up again below, so the
    // area covers the board's width by 200 on screen. With a scale of 2, for example, it would be
    // 270 by 100 here and 540 by 200 as drawn.
    auto& partyRect = PlaceFromTop(party, PartyAreaTop(kBoardTop + DungeonGameBoard::kHeight, kPartyScale, kPawnSize),
                                   kBoardWidth / kPartyScale, 200 / kPartyScale, kPartyCentreX);
    partyRect.SetLocalScale({kPartyScale, kPartyScale});
    // The index ties things together: pawn i takes formation point i, gets i as its sprite
    // location and becomes entry i of PartyAnimators. AnimatorLocs must therefore hold at least
    // kPartyPawns points. Pawns start hidden.
    for (int i = 0; i < kPartyPawns; ++i) {
        CharacterAnimController& pawn = BuildCharacterAnimController(party, binder, "Pawn " + std::to_string(i));
        if (auto* rt = pawn.GetNode().GetComponent<ui::RectTransform>()) {
            rt->SetSizeDelta({kPawnSize, kPawnSize});
            rt->SetAnchoredPosition(view.AnimatorLocs()[static_cast<std::size_t>(i)]);
        }
        pawn.CurrentSpriteLocation = static_cast<SpriteLocation>(i);
        pawn.GetNode().SetActive(false);
        view.PartyAnimators.emplace_back(&pawn);
    }

    engine::Node& cards = root.AddChild("PartyGauges");
    PlaceFromTop(cards, 598, 540, 176);
    for (int i = 0; i < kPartyPawns; ++i) {
        PartyMemberHPGauge& card =
            BuildPartyMemberHPGauge(cards, binder, ("PartyMemberHPGauge " + std::to_string(i)).c_str());
        if (auto* rt = card.GetNode().GetComponent<ui::RectTransform>()) {
            // Cards step by 107.5 from a margin of 2: card 0 stands at 2, card 1 at 109.5, card 2
            // at 217. They are stored in the same order as the pawns.
            rt->SetAnchoredPosition({2.0f + static_cast<float>(i) * 107.5f, 0});
        }
        view.PartyMemberGauges.emplace_back(&card);
    }

    engine::Node& bannerPlace = root.AddChild("BannerPlace");
    view.BannerPlace = &PlaceFromTop(bannerPlace, 180, 440, 180);
    // Called with the place to build in and the outcome. The label is added as a child of the
    // banner's node, so it goes away together with the banner.
    view.VictoryDefeatModalPrefab = [binder](engine::Node& place, bool didWin) mutable -> VictoryDefeatModal& {
        VictoryDefeatModal& banner = BuildVictoryDefeatModal(place, binder, didWin);
        engine::Node& label = banner.GetNode().AddChild("BannerText");
        label.AddComponent<ui::RectTransform>().Stretch();
        auto& text = label.AddComponent<ui::Text>();
        text.SetFontSize(44);
        text.SetBold(true);
        text.wrap = false;
        // Starts fully transparent; FadeWith then raises the alpha along with the banner's
        // picture, so the word cannot show before the picture does.
        text.color = {1, 1, 1, 0};
        label.AddComponent<ui::LocalizedText>().SetTerm(didWin ? "VRC/VRC_Victory" : "VRC/VRC_Defeat");
        auto& fade = label.AddComponent<FadeWith>();
        fade.source = banner.ModalImage;
        fade.text = &text;
        return banner;
    };

    // Over the board's upper half, under the enemy's bar: the boss's party move as it acts.
    engine::Node& partyMove = root.AddChild("PartyMoveText");
    // Covers 160 to 208 from the top, inside the board's 120 to 450.
    PlaceFromTop(partyMove, 160, 500, 48);
    auto& plate = partyMove.AddComponent<ui::Image>();
    plate.skin = ui::ImageSkin::Plain;
    plate.color = {0.35f, 0.05f, 0.05f, 0.85f};
    plate.raycastTarget = false;
    engine::Node& partyMoveLabel = partyMove.AddChild("Label");
    partyMoveLabel.AddComponent<ui::RectTransform>().Stretch({8, 0}, {-8, 0});
    auto& partyMoveText = partyMoveLabel.AddComponent<ui::Text>();
    partyMoveText.SetFontSize(26);
    partyMoveText.minFontSize = 14;
    partyMoveText.SetBold(true);
    partyMoveText.wrap = false;
    partyMoveText.alignment = ui::TextAlign::MiddleCenter;
    partyMoveText.raycastTarget = false;
    view.PartyMoveLocalize = &partyMoveLabel.AddComponent<ui::LocalizedText>();
    view.PartyMoveLocalize->SetTerm("Blank");
    view.PartyMoveText = &partyMoveText;
    // Only the plate's node is switched off. The view holds handles to the text and its localizer,
    // so showing a move means setting the term and turning the parent node on.
    partyMove.SetActive(false);

    view.Bind(binder);
    root.SetActive(true);
    return view;
}

// Several fields may point to one asset: SE_EnemyAttackLanded and SE_DungeonEnemyAttackLanded both
// lead to SE_DungeonEnemyAttackLanded, so a part raising one is heard by a part listening to the
// other. The field strings are matched as text and must stay spelled as the parts bind them.
void AddDungeonFightAliases(engine::AssetAliases& aliases) {
    // field → the asset the game's fight meets through; the sample's fight
    // and the tower's have each of them under "SampleFight/" and "TowerFight/".
    static const std::pair<const char*, const char*> kFightAssets[] = {
        {"SO_CurrentEnemy", "SO_CurrentEnemy"},
        {"SE_EnemyUpdated", "SE_EnemyUpdated"},
        {"SE_RequestEnemyAttack", "SE_RequestEnemyAttack"},
        {"SE_OnPlayerAttackLanded", "SE_OnPlayerAttackLanded"},
        {"SE_SpecialPowerExecuted", "SE_SpecialPowerExecuted"},
        {"SO_DungeonCurrentDefender", "SO_DungeonCurrentDefender"},
        {"SE_EnemyAttackFactorUpdated", "SE_EnemyAttackFactorUpdated"},
        {"SE_EnemyDefenseFactorUpdated", "SE_EnemyDefenseFactorUpdated"},
        {"SE_DungeonPartyMemberAFUpdated", "SE_DungeonPartyMemberAFUpdated"},
        {"SE_DungeonMemberAFUpdated", "SE_DungeonPartyMemberAFUpdated"},
        {"SE_DungeonPartyMmeberDFUpdated", "SE_DungeonPartyMmeberDFUpdated"},
        {"SE_DungeonMemberDFUpdated", "SE_DungeonPartyMmeberDFUpdated"},
        {"SE_DungeonPlayerAttackLanded", "SE_DungeonPlayerAttackLanded"},
        {"SE_DungeonEnemyAttackLanded", "SE_DungeonEnemyAttackLanded"},
        {"SE_EnemyAttackLanded", "SE_DungeonEnemyAttackLanded"},
        {"SE_DungeonEnemyDeathAnimCompleted", "SE_DungeonEnemyDeathAnimCompleted"},
        {"SE_DungeonEnemyDeathAnimComplete", "SE_DungeonEnemyDeathAnimCompleted"},
        {"SE_EnemyDeathAnimComplete", "SE_DungeonEnemyDeathAnimCompleted"},
        {"SE_TileAnimComplete", "SE_TileAnimComplete"},
        {"SE_DungeonTileAnimationsComplete", "SE_TileAnimComplete"},
        {"SE_RequestShowEnemyInfo", "SE_RequestShowEnemyInfo"},
        {"SE_RequestResetEnemyInfo", "SE_RequestResetEnemyInfo"},
        // The banner's picture answers and its hand-off stay inside the fight:
        // it is shown on the fight, not through the modal system.
        {"SE_RequestLoadSprite", "DungeonFight/SE_RequestLoadSprite"},
        {"SE_RequestLoadSpriteResponse", "DungeonFight/SE_RequestLoadSpriteResponse"},
        {"SE_RemoveCurrentModal", "DungeonFight/SE_BannerDone"},
    };
    // Each row gives three aliases. The row for SE_EnemyDeathAnimComplete makes
    // "DungeonFight.SE_EnemyDeathAnimComplete" lead to "SE_DungeonEnemyDeathAnimCompleted", while
    // the "TowerFight." alias leads to "TowerFight/SE_DungeonEnemyDeathAnimCompleted". Events of
    // one fight thus do not reach the parts of another.
    for (const auto& [field, asset] : kFightAssets) {
        aliases.Add(std::string("DungeonFight.") + field, asset);
        aliases.Add(std::string("SampleFight.") + field, std::string("SampleFight/") + asset);
        aliases.Add(std::string("TowerFight.") + field, std::string("TowerFight/") + asset);
    }
}

}  // namespace vr
