/*
 * Builds the questing page's node tree in code and hands its parts to a QuestScreenScript as
 * handles, so the script can drive the fight without looking them up. The page is switched off
 * during the build and set back at the end. Order matters: a node added later lies above its
 * earlier siblings, so the lock overlay comes after what it covers and the footer after the
 * overlay, and the sprite must exist before the health bar that refers to it. Enemies and special
 * powers are left to callbacks given to the board. Clicks return to the scripts through handles.
 */
#include "questing/screens/QuestScreenTemplate.h"

#include "app/TutorialInfoButtonScript.h"
#include "app/modals/CountdownTimer.h"
#include "app/navigation/ScreenLockScript.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/CombatGaugeTemplates.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/EnemyHealthBar.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "app/PageParts.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Animator.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "questing/TapGauge.h"
#include "questing/screens/ActiveCharacterHealthBar.h"
#include "questing/screens/CombatFooterTemplate.h"
#include "questing/screens/QuestCharacterAnimController.h"
#include "questing/screens/QuestScreenScript.h"
#include "questing/screens/QuestWidgets.h"
#include "questing/screens/QuestingGameBoard.h"
#include "questing/screens/QuestBranchModalTemplate.h"
#include "questing/screens/QuestBranchModalView.h"

namespace vr {

namespace {

// The vertical bands have to fit together: the enemy area ends at 94 + 112 = 206, where the board
// starts. The board ends at 506, the character panel runs from 512 to 636, and the footer starts
// at 760 - 104 = 656. Changing a height means checking the literal positions in the build function
// too.
constexpr float kWidth = 540.0f;
constexpr float kBoardTop = 206.0f;
constexpr float kBoardHeight = 300.0f;
constexpr float kPageHeight = 760.0f;
constexpr float kFooterHeight = 104.0f;
const ui::Color kBarBack{0.12f, 0.12f, 0.16f, 1.0f};

using page_parts::BindAs;
using page_parts::PlaceTopLeft;
using quest_widgets::AddText;

// A bar's holder (its width is the full bar) with the bar growing from the left.
ui::RectTransform& AddBar(engine::Node& parent, const char* holderName, const char* barName, float x, float y,
                          float w, float h, ui::Color colour, engine::Handle<ui::RectTransform>& holderOut) {
    engine::Node& holder = parent.AddChild(holderName);
    holderOut = &PlaceTopLeft(holder, x, y, w, h);
    auto& back = holder.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = kBarBack;
    back.raycastTarget = false;
    engine::Node& bar = holder.AddChild(barName);
    // The bar starts at zero width, so it shows empty until a script sizes it against the holder.
    // Half full on the 500 wide quest-line holder, for instance, is a width of 250.
    auto& rect = PlaceTopLeft(bar, 0, 0, 0, h);
    auto& fill = bar.AddComponent<ui::Image>();
    fill.skin = ui::ImageSkin::Plain;
    fill.color = colour;
    fill.raycastTarget = false;
    return rect;
}

// Gives back the button alone. A caller that needs the label has to find it among the node's
// children, as the lock overlay does.
ui::Button& AddButton(engine::Node& parent, const char* name, const char* term, float x, float y, float w,
                      float h, float size = 22.0f) {
    engine::Node& node = parent.AddChild(name);
    PlaceTopLeft(node, x, y, w, h);
    return quest_widgets::ButtonOn(node, term, size).button;
}

// A tile fills the whole board window and carries, besides its picture, two zero-size rects that
// only mark places on it. Both are anchored to the tile's centre, so they move with the tile.
QuestingTileWidget& AddTile(engine::Node& board, const char* name, float y) {
    engine::Node& node = board.AddChild(name);
    PlaceTopLeft(node, 0, y, kWidth, kBoardHeight);
    auto& tile = node.AddComponent<QuestingTileWidget>();
    engine::Node& picture = node.AddChild("TileImage");
    picture.AddComponent<ui::RectTransform>().Stretch();
    auto& image = picture.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.color = {1.0f, 1.0f, 1.0f, 1.0f};
    // The tap target lies under the tiles, so a picture that took pointer hits would keep taps
    // from reaching it.
    image.raycastTarget = false;
    tile.TileImage = &image;
    engine::Node& chests = node.AddChild("ChestsOverlay");
    auto& chestsRect = chests.AddComponent<ui::RectTransform>();
    chestsRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    chestsRect.SetSizeDelta({0.0f, 0.0f});
    tile.ChestsOverlay = &chestsRect;
    engine::Node& enemyAt = node.AddChild("EnemyLocation");
    auto& enemyRect = enemyAt.AddComponent<ui::RectTransform>();
    enemyRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    enemyRect.SetSizeDelta({0.0f, 0.0f});
    // Measured from the tile's centre with y upwards, unlike PlaceTopLeft: the centre is (270,
    // 150) from the top left, so the enemy stands at (390, 140), to the right of the character's
    // sprite.
    enemyRect.SetAnchoredPosition({120.0f, 10.0f});
    tile.EnemyLocation = &enemyRect;
    return tile;
}

}  // namespace

QuestScreenScript& BuildQuestScreen(engine::Node& page, const engine::AssetBinder& binder,
                                    const CombatFooterOptions& footer) {
    // Switching the page off keeps the new components from being enabled while their handles are
    // still empty. The earlier state is remembered so that a page that was hidden stays hidden
    // after the build.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<QuestScreenScript>();
    engine::Node& root = page.AddChild("QuestScreen");
    root.AddComponent<ui::RectTransform>().Stretch();

    // The two gauges.
    ui::Text& lineTitle = AddText(root, "QuestLineTitle", 20, 6, 500, 28, 22);
    screen.LocQuestLineParams = &lineTitle.GetNode().AddComponent<ui::LocalizedText>();
    screen.LocQuestLineParams->SetTerm("QST/QST_QuestLineTitle");
    // AddBar returns the growing bar and writes its holder through the last argument. The script
    // needs the pair, since a fraction becomes a width only against the holder.
    screen.QuestLineProgressImage = &AddBar(root, "QuestLineProgress", "QuestLineProgressImage", 20, 36, 500, 12,
                                            {0.85f, 0.65f, 0.2f, 1.0f}, screen.QuestLineProgressHolder);
    ui::Text& questTitle = AddText(root, "QuestTitle", 20, 52, 500, 26, 20);
    screen.LocQuestParams = &questTitle.GetNode().AddComponent<ui::LocalizedText>();
    screen.LocQuestParams->SetTerm("QST/QST_QuestTitle");
    screen.QuestProgressImage = &AddBar(root, "QuestProgress", "QuestProgressImage", 20, 80, 500, 10,
                                        {0.3f, 0.75f, 0.4f, 1.0f}, screen.QuestProgressHolder);

    // The enemy's bar.
    engine::Node& enemyHolder = root.AddChild("EnemyArea");
    PlaceTopLeft(enemyHolder, 10, 94, 520, 112);
    engine::AssetBinder enemyFields = binder.ForComponent("EnemyHealthBar");
    EnemyHealthBar& enemyBar = BuildEnemyHealthBar(enemyHolder, enemyFields);
    // The shared enemy bar asks this callback which character record to show. The pointer is
    // borrowed from the enemy, and is null when no NPC was chosen for it.
    enemyBar.ChosenCharacter = [](const InstancedNpcCharacter& enemy) { return enemy.ChosenNpc.get(); };
    screen.EnemyHealthBarWidget = &enemyBar;

    // The board, clipped to its window.
    engine::Node& window = root.AddChild("BoardWindow");
    PlaceTopLeft(window, 0, kBoardTop, kWidth, kBoardHeight);
    window.AddComponent<ui::RectMask>();
    engine::Node& boardNode = window.AddChild("GameBoard");
    boardNode.AddComponent<ui::RectTransform>().Stretch();
    auto& board = boardNode.AddComponent<QuestingGameBoard>();
    board.Tile1 = &AddTile(boardNode, "Tile1", 0);
    // The second tile sits one window height above the first, covering -300 to 0 where the first
    // covers 0 to 300. Their edges meet without a gap, and the window's mask hides the second
    // until it is moved down.
    board.Tile2 = &AddTile(boardNode, "Tile2", -kBoardHeight);
    // The board calls this long after the build has returned, so the lambda keeps its own copy of
    // the binder instead of the reference parameter. It is mutable so that the copy can be passed
    // on as non-const.
    board.EnemyWidgetPrefab = [enemyBinder = engine::AssetBinder(binder)](engine::Node& location,
                                       std::shared_ptr<InstancedNpcCharacter> enemy) mutable -> EnemyWidget& {
        // The icon name is read in its own statement because the next one moves the enemy away.
        // Without an enemy or a chosen NPC the name is empty.
        const std::string icon = enemy && enemy->ChosenNpc ? enemy->ChosenNpc->IconName : std::string();
        EnemyWidget& widget = BuildEnemyWidget(location, enemyBinder, std::move(enemy), icon);
        widget.ChosenCharacter = [](const InstancedNpcCharacter& e) { return e.ChosenNpc.get(); };
        // The offset has the opposite sign to the character's 40, so the enemy strikes to the
        // left. Unlike the character's, this controller also gets an event name for the end of the
        // death animation.
        widget.ActiveEnemyAnimator->SetController(
            BattleController(-40.0f, EnemyWidget::kAttackLandedEvent, EnemyWidget::kDeathCompleteEvent, "", true));
        return widget;
    };
    engine::Node& specials = window.AddChild("SpecialsVert");
    board.SpecialsVert = &PlaceTopLeft(specials, 10, 10, 190, kBoardHeight - 20);
    auto& stack = specials.AddComponent<ui::VerticalLayoutGroup>();
    stack.spacing = 6;
    // Widgets keep their own height and stack with a gap of 6, instead of being spread over the
    // column's 280.
    stack.childForceExpandHeight = false;
    board.SpecialWidgetPrefab = [](engine::Node& column, const std::shared_ptr<InstancedSpecialPower>& power) {
        BuildSpecialsMapWidget(column, power);
    };
    BindAs(board, binder);
    screen.GameBoard = &board;

    // The character's sprite stands on the board's left, outside the tiles.
    engine::Node& spriteNode = window.AddChild("QuestCharacter");
    PlaceTopLeft(spriteNode, 60, 90, 140, 140);
    engine::Node& spriteImageNode = spriteNode.AddChild("Sprite");
    spriteImageNode.AddComponent<ui::RectTransform>().Stretch();
    auto& spriteImage = spriteImageNode.AddComponent<ui::Image>();
    spriteImage.skin = ui::ImageSkin::Plain;
    spriteImage.preserveAspect = true;
    spriteImage.raycastTarget = false;
    // Its strike reaches towards the enemy on the right, and reports its hit.
    auto& spriteAnimator = spriteNode.AddComponent<ui::Animator>();
    // The empty name means no death event is reported from here. "Sprite" must stay equal to the
    // name of the child node made above.
    spriteAnimator.SetController(BattleController(40.0f, QuestCharacterAnimController::kAttackLandedEvent, "",
                                                  "Sprite", true));
    auto& sprite = spriteNode.AddComponent<QuestCharacterAnimController>();
    sprite.CharaImage = &spriteImage;
    sprite.CharaAnimator = &spriteAnimator;
    BindAs(sprite, binder);
    screen.CharacterAnimator = &sprite;

    // A tap anywhere on the board fills the tap gauge, but for one on a
    // board chest, which opens the chest: the target lies under the board.
    engine::Node& tapNode = window.AddChild("EnemyTapTarget");
    // The target is added after the board and the sprite, so it would cover them and take the
    // chests' taps if it were not moved to the back.
    tapNode.SetAsFirstSibling();
    tapNode.AddComponent<ui::RectTransform>().Stretch();
    auto& tapImage = tapNode.AddComponent<ui::Image>();
    tapImage.skin = ui::ImageSkin::Plain;
    // The image is invisible but still takes pointer hits, which gives the button its area: the
    // full window.
    tapImage.color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& tapButton = tapNode.AddComponent<ui::Button>();
    auto& tapTarget = tapNode.AddComponent<TapGaugeButton>();
    BindAs(tapTarget, binder);
    // The listener holds a handle, not a reference: if the component is gone when the click
    // arrives, Get returns null and nothing happens. The other click listeners below follow the
    // same pattern.
    tapButton.onClick.AddListener([target = engine::Handle<TapGaugeButton>(&tapTarget)] {
        if (TapGaugeButton* live = target.Get()) {
            live->OnEnemyTapped();
        }
    });

    engine::Node& gaugeNode = window.AddChild("TapGauge");
    auto& mask = PlaceTopLeft(gaugeNode, kWidth - 30, 50, 18, 200);
    auto& gaugeBack = gaugeNode.AddComponent<ui::Image>();
    gaugeBack.skin = ui::ImageSkin::Plain;
    gaugeBack.color = {0.1f, 0.1f, 0.14f, 0.85f};
    gaugeBack.raycastTarget = false;
    engine::Node& fillNode = gaugeNode.AddChild("TapGaugeFill");
    auto& fillRect = fillNode.AddComponent<ui::RectTransform>();
    // Anchored along the bottom edge with its pivot there, the fill keeps the gauge's width and
    // grows upwards. Its height starts at 0, and the 200 high gauge node is what full is measured
    // against.
    fillRect.SetAnchors({0, 0}, {1, 0});
    fillRect.SetPivot({0.5f, 0.0f});
    fillRect.SetSizeDelta({0.0f, 0.0f});
    auto& fill = fillNode.AddComponent<ui::Image>();
    fill.skin = ui::ImageSkin::Plain;
    fill.color = {0.95f, 0.55f, 0.15f, 1.0f};
    fill.raycastTarget = false;
    auto& gauge = gaugeNode.AddComponent<TapGauge>();
    gauge.MaskRect = &mask;
    gauge.GuageRect = &fillRect;
    BindAs(gauge, binder);

    // The countdown over the board.
    ui::Text& count = AddText(window, "CombatCountdownTimer", 170, 100, 200, 100, 64, ui::TextAlign::MiddleCenter);
    count.SetBold(true);
    // The text starts hidden, so no number stands over the board before a countdown runs. Its box
    // is centred in the window: 170 + 200 + 170 = 540 across and 100 + 100 + 100 = 300 down.
    count.GetNode().SetActive(false);
    auto& countdown = count.GetNode().AddComponent<CountdownTimer>();
    countdown.CountText = &count;
    BindAs(countdown, binder);
    screen.CombatCountdownTimer = &countdown;

    // The character's health bar and factors.
    engine::Node& panel = root.AddChild("CharacterPanel");
    PlaceTopLeft(panel, 10, kBoardTop + kBoardHeight + 6, 520, 124);
    auto& panelImage = panel.AddComponent<ui::Image>();
    panelImage.skin = ui::ImageSkin::Panel;
    panelImage.color = {0.16f, 0.17f, 0.22f, 0.96f};
    panelImage.raycastTarget = false;
    auto& health = panel.AddComponent<ActiveCharacterHealthBar>();
    // The health bar and the screen share one sprite controller, so both act on the same animation
    // state.
    health.CharacterAnimator = &sprite;
    ui::Text& name = AddText(panel, "ActivePlayerNameText", 14, 8, 266, 30, 24);
    name.SetBold(true);
    screen.ActivePlayerNameText = &name;
    health.HPGaugeImage =
        &AddBar(panel, "HPGaugeHolder", "HPGaugeImage", 14, 44, 492, 22, {0.25f, 0.75f, 0.3f, 1.0f},
                health.HPGaugeHolder);
    // The text has the same rectangle as the gauge and is added after it, so the figures are drawn
    // over the bar.
    health.HPText = &AddText(panel, "HPText", 14, 44, 492, 22, 18, ui::TextAlign::MiddleCenter);
    // Builds an icon with its figure beside it and returns the figure. Each pair is 38 + 110 = 148
    // wide, so the columns at 14, 180 and 346 end at 162, 328 and 494, inside the 520 wide panel.
    const auto factor = [&panel](const char* name, const char* icon, float x) -> ui::Text& {
        engine::Node& iconNode = panel.AddChild(std::string(name) + "Icon");
        PlaceTopLeft(iconNode, x, 78, 32, 32);
        auto& image = iconNode.AddComponent<ui::Image>();
        image.skin = ui::ImageSkin::Plain;
        image.preserveAspect = true;
        image.raycastTarget = false;
        image.LoadSprite(icon);
        return AddText(panel, name, x + 38, 78, 110, 32, 20);
    };
    health.AFText = &factor("ActivePlayerAFText", "Str Icon", 14);
    health.DFText = &factor("ActivePLayerDFText", "Defend Icon", 180);
    health.DPTText = &factor("ActivePLayerDPTText", "Damage Icon 40x40", 346);
    BindAs(health, binder);
    screen.CharacterHealthBar = &health;

    // The branch chooser's and the pause button share the name's line, so the
    // footer has the bottom of the page.
    ui::Button& branches = AddButton(panel, "QuestLineButton", "QST/QST_Branches", 288, 6, 124, 34, 18);
    branches.onClick.AddListener([target = engine::Handle<QuestScreenScript>(&screen)] {
        if (QuestScreenScript* live = target.Get()) {
            live->OnQuestLineButtonSelected();
        }
    });
    const ModalTemplate<QuestBranchModalView> chooserTemplate = MakeQuestBranchModalTemplate(page.GetScene(), binder);
    // The callback keeps its own copy of the template and instantiates the chooser on each call,
    // so nothing is created until the script asks for it.
    screen.QuestBranchModalView = [chooser = chooserTemplate]() -> IModalView* { return chooser.Instantiate(); };
    // The page's information button explains questing by the quest lines.
    if (engine::Node* info = page.Find("InfoButton")) {
        if (auto* button = info->GetComponent<TutorialInfoButtonScript>()) {
            button->questBranchViewPrefab = chooserTemplate;
        }
    }

    // The pause button.
    ui::Button& pause = AddButton(panel, "PauseButton", "QST/QST_Pause", 418, 6, 92, 34, 18);
    pause.onClick.AddListener([target = engine::Handle<QuestScreenScript>(&screen)] {
        if (QuestScreenScript* live = target.Get()) {
            live->OnDebugPauseSelected();
        }
    });

    // The lock overlay over everything but the footer in the other combat modes.
    engine::Node& lockNode = root.AddChild("ScreenLockedOverlay");
    // Only the bottom edge is inset, by the footer's height. This meets the footer's top, which is
    // placed from the page's top, only while the page is kPageHeight high.
    lockNode.AddComponent<ui::RectTransform>().Stretch({0.0f, kFooterHeight});
    // The shade's pointer hits are left on, so while the overlay shows, the board and the buttons
    // beneath it cannot be pressed.
    auto& shade = lockNode.AddComponent<ui::Image>();
    shade.skin = ui::ImageSkin::Plain;
    shade.color = {0.05f, 0.05f, 0.08f, 0.92f};
    auto& lock = lockNode.AddComponent<ScreenLockScript>();
    ui::Text& lockText = AddText(lockNode, "LockDescription", 40, 240, 460, 120, 24, ui::TextAlign::MiddleCenter);
    lockText.wrap = true;
    lock.LockDescriptionText = &lockText;
    lock.LockedDescLocalize = &lockText.GetNode().AddComponent<ui::LocalizedText>();
    lock.LockedDescLocalize->SetTerm("QST/QST_LockedDesc");
    ui::Button& go = AddButton(lockNode, "GoButton", "QST/QST_LockedGo", 170, 380, 200, 56);
    lock.GoButton = &go;
    // The argument includes inactive nodes in the search, which is needed because the page is
    // switched off at this point.
    lock.LockedButtonLocalize = go.GetNode().GetComponentInChildren<ui::LocalizedText>(true);
    lock.NavToScreenName = SubscreenName::MovesScreen;
    go.onClick.AddListener([target = engine::Handle<ScreenLockScript>(&lock)] {
        if (ScreenLockScript* live = target.Get()) {
            live->OnGoButtonSelected();
        }
    });
    BindAs(lock, binder);
    screen.ScreenLockedOverlay = &lock;

    // The combat footer along the page's bottom, shown in every combat mode.
    engine::Node& footerNode = root.AddChild("CombatFooter");
    PlaceTopLeft(footerNode, 0, kPageHeight - kFooterHeight, kWidth, kFooterHeight);
    BuildCombatFooter(footerNode, binder, footer);

    // From here on the scripts may run, so any new part has to be wired above this line.
    page.SetActive(wasActive);
    return screen;
}

}  // namespace vr
