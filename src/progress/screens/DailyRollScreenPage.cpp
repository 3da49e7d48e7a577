/*
 * Builds the daily roll's interface in code: the Rolls page, the modal with a roll's result, and
 * the small counters on the home screen and in the footer. AddDailyRollScreens only registers
 * functions with the navigation, and the nodes are made when those run. Each builder follows one
 * order: switch the node off, add children and components, hand their handles to the widget, bind
 * it, then restore the active state, so that a widget is complete when it is enabled. Button
 * callbacks reach their widgets through handles, which are tested before use.
 */
#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "app/navigation/NavigationInstaller.h"
#include "framework/SubscreenName.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Asset.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/screens/StatWidgets.h"
#include "progress/screens/DailyRollScreens.h"
#include "progress/screens/DiceDisplay.h"

namespace vr {

namespace pp = page_parts;

namespace {

// The sprite face is the die's body, coloured by how good the face is.
std::vector<std::string> DieSprites() {
    // Twenty-one entries let a face from 1 to 20 be its own index, with 0 as a spare slot. Faces
    // the ranges below leave out, 2 to 5, keep this Common sprite.
    std::vector<std::string> sprites(21, "Item Backing Common 40x40");
    // Both ends of a range are included, so colour(10, 13, ...) sets four faces and a 12 gets the
    // Rare sprite, while colour(20, 20, ...) sets just one.
    const auto colour = [&sprites](int from, int to, const std::string& address) {
        for (int face = from; face <= to; ++face) {
            sprites[static_cast<std::size_t>(face)] = address;
        }
    };
    colour(0, 1, "Item Backing Deactivated 40x40");
    colour(6, 9, "Item Backing Uncommon 40x40");
    colour(10, 13, "Item Backing Rare 40x40");
    colour(14, 16, "Item Backing Epic 40x40");
    colour(17, 19, "Item Backing Legendary 40x40");
    colour(20, 20, "Item Backing Inconceivable 40x40");
    return sprites;
}

// A die of twenty sides under `parent`: the sprite face with the text face over it.
DiceDisplay& BuildDie(engine::Node& parent, float top, float size, engine::Handle<ui::Text>* textOut) {
    // Both faces stretch over the die's node, so the one size passed in sets the whole die. The
    // number scales with it: a die of 150 has text of size 63.
    engine::Node& dieNode = parent.AddChild("Die");
    pp::PlaceFromTop(dieNode, top, size, size);
    auto& die = dieNode.AddComponent<DiceDisplay>();
    MakeTwentySides(die);
    engine::Node& spriteFace = dieNode.AddChild("SpriteFace");
    spriteFace.AddComponent<ui::RectTransform>().Stretch();
    auto& image = spriteFace.AddComponent<ui::Image>();
    image.SetSprite("Item Backing Common 40x40");
    // The die is for display only, so its body must not catch taps.
    image.raycastTarget = false;
    auto& sprite = spriteFace.AddComponent<DieSideAwareSpritePrefab>();
    sprite.Sprites = DieSprites();
    sprite.SpriteRenderer = engine::Handle<ui::Image>(&image);
    engine::Node& textFace = dieNode.AddChild("TextFace");
    textFace.AddComponent<ui::RectTransform>().Stretch();
    auto& text = pp::AddText(textFace, "Number", size * 0.42f);
    text.color = {1.0f, 1.0f, 1.0f, 1.0f};
    auto& textDie = textFace.AddComponent<DieSideAwareTextDie>();
    textDie.TextMesh = engine::Handle<ui::Text>(&text);
    // The text handle is optional: the result modal asks for it to fill DiceRollText, while the
    // page passes null.
    if (textOut) {
        *textOut = engine::Handle<ui::Text>(&text);
    }
    return die;
}

SubMatrixScreen& BuildRollsPage(engine::Node& page, const engine::AssetBinder& binder,
                                const std::shared_ptr<const RewardDetailModals>& detailModals,
                                const std::shared_ptr<ModalTemplate<RollRewardModal>>& modal) {
    const bool wasActive = page.activeSelf();
    // Kept off while it is built, as the widgets draw from the shared state when enabled and need
    // their handles and bound fields by then.
    page.SetActive(false);
    auto& screen = page.AddComponent<SubMatrixScreen>();

    engine::Node& panelNode = page.AddChild("DailyRollPanel");
    // The page is stacked by hand from the top: this panel ends at 12 + 430 = 442, the renown
    // strip runs from 452 to 492 and the latest prizes from 504 to 634. A change in one height
    // means moving whatever lies below it.
    pp::PlaceBand(panelNode, 12.0f, 430.0f, 16.0f);
    pp::AddPanel(panelNode);
    auto& panel = panelNode.AddComponent<DailyRollWidget>();

    engine::Node& tier = panelNode.AddChild("Tier");
    pp::PlaceBand(tier, 12.0f, 34.0f);
    panel.TierParams = engine::Handle<ui::LocalizedText>(&pp::AddTermText(tier, "Text", "DRL/DRL_Tier", 24.0f));
    engine::Node& streak = panelNode.AddChild("Streak");
    pp::PlaceBand(streak, 50.0f, 28.0f);
    panel.ChainParams = engine::Handle<ui::LocalizedText>(&pp::AddTermText(streak, "Text", "DRL/DRL_Streak", 18.0f));

    engine::Node& dieArea = panelNode.AddChild("DieArea");
    pp::PlaceBand(dieArea, 84.0f, 150.0f);
    DiceDisplay& die = BuildDie(dieArea, 0.0f, 150.0f, nullptr);
    die.ShowSide(19);
    panel.Die = engine::Handle<DiceDisplay>(&die);

    engine::Node& totals = panelNode.AddChild("TotalRolls");
    pp::PlaceBand(totals, 244.0f, 30.0f);
    engine::Node& totalsLabel = totals.AddChild("LabelRect");
    // The label is right-aligned and ends at 300, and the value is left-aligned from 310, so the
    // pair keeps a gap of 10 however many digits the total has.
    pp::PlaceTopLeft(totalsLabel, 0.0f, 0.0f, 300.0f, 30.0f);
    pp::AddTermText(totalsLabel, "Label", "DRL/DRL_TotalRolls", 18.0f, ui::TextAlign::MiddleRight);
    engine::Node& totalsValue = totals.AddChild("ValueRect");
    pp::PlaceTopLeft(totalsValue, 310.0f, 0.0f, 160.0f, 30.0f);
    panel.TotalRollsText = engine::Handle<ui::Text>(&pp::AddText(totalsValue, "Value", 20.0f, ui::TextAlign::MiddleLeft));

    engine::Node& available = panelNode.AddChild("RollsAvailable");
    pp::PlaceBand(available, 282.0f, 36.0f);
    panel.RollsAvailable =
        engine::Handle<ui::LocalizedText>(&pp::AddTermText(available, "Text", "Rolls Available", 22.0f));

    engine::Node& button = panelNode.AddChild("RollButton");
    pp::PlaceFromTop(button, 330.0f, 220.0f, 64.0f);
    // The callback holds a handle instead of a reference, so a tap that comes after the panel is
    // gone finds null and does nothing.
    const engine::Handle<DailyRollWidget> self(&panel);
    auto& roll = pp::MakeButton(button, "Roll", 26.0f, [self] {
        if (DailyRollWidget* live = self.Get()) {
            live->OnRollButtonSelected();
        }
    });
    panel.RollButton = engine::Handle<ui::Button>(&roll);
    // The button's label is made inside MakeButton, so it has to be looked up. Passing true takes
    // in inactive nodes, which matters because the page is switched off at this point.
    panel.RollButtonTerm = engine::Handle<ui::LocalizedText>(button.GetComponentInChildren<ui::LocalizedText>(true));
    auto& sound = panelNode.AddComponent<render::AudioSource>();
    sound.clip = "dice";
    panel.RollSound = engine::Handle<render::AudioSource>(&sound);
    // The lambda shares ownership of the template, which keeps it alive for as long as the panel
    // can ask for a modal.
    panel.RewardModalPrefab = [modal]() { return modal->Instantiate(); };
    // Binding comes last, once the panel's handles are set and while the page is still off.
    pp::BindAs(panel, binder);

    engine::Node& renownNode = page.AddChild("Renown");
    pp::PlaceBand(renownNode, 452.0f, 40.0f, 16.0f);
    pp::AddPanel(renownNode);
    engine::Node& renownLabel = renownNode.AddChild("LabelRect");
    pp::PlaceTopLeft(renownLabel, 16.0f, 0.0f, 280.0f, 40.0f);
    pp::AddTermText(renownLabel, "Label", "Renown", 20.0f, ui::TextAlign::MiddleLeft);
    engine::Node& renownValue = renownNode.AddChild("AmountRect");
    pp::PlaceTopLeft(renownValue, 300.0f, 0.0f, 180.0f, 40.0f);
    auto& renown = renownNode.AddComponent<RenownInfo>();
    renown.AmountText = engine::Handle<ui::Text>(&pp::AddText(renownValue, "Amount", 22.0f, ui::TextAlign::MiddleRight));
    // The stats template is made once, here, and held through a shared pointer, so copies of this
    // function instantiate from the same template.
    renown.ModalView = [stats = std::make_shared<ModalTemplate<StatsDetailModalView>>(
                            MakeStatsDetailModalTemplate(page.GetScene(), binder))]() -> IModalView* {
        return stats->Instantiate();
    };
    // The button sits on the strip's own node, so the label and the amount are part of the tap
    // area too.
    renownNode.AddComponent<ui::Button>().onClick.AddListener([r = engine::Handle<RenownInfo>(&renown)] {
        if (RenownInfo* live = r.Get()) {
            live->OnStatsModalButtonSelected();
        }
    });
    pp::BindAs(renown, binder);

    engine::Node& latest = page.AddChild("LatestPrizes");
    pp::PlaceBand(latest, 504.0f, 130.0f, 16.0f);
    engine::Node& latestTitle = latest.AddChild("TitleRect");
    pp::PlaceBand(latestTitle, 0.0f, 26.0f, 0.0f);
    pp::AddTermText(latestTitle, "Title", "DRL/DRL_Latest", 18.0f, ui::TextAlign::MiddleLeft);
    engine::Node& scroll = latest.AddChild("Scroll");
    // The top inset of 30 clears the title's 26 with 4 to spare and leaves 100 of the 130 for
    // tiles of size 84.
    scroll.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {0.0f, -30.0f});
    engine::Node& row = AddScrollingTileRow(scroll);
    auto& strip = latest.AddComponent<LastXDailyRollDropsWidget>();
    strip.Row = engine::Handle<engine::Node>(&row);
    RewardTileOptions tiles;
    tiles.DetailModals = detailModals;
    tiles.ScreenModal = "RollsScreen";
    tiles.Size = 84.0f;
    // The options are moved into the maker, so they must be complete before this line and not used
    // after it.
    strip.RewardHistoryPrefab = RewardTileMakerFor(binder, std::move(tiles));
    pp::BindAs(strip, binder);

    // If the page was active, it is enabled again here, by which time all three widgets have been
    // bound.
    page.SetActive(wasActive);
    return screen;
}

// Expects an inactive node, because the widget is added before its handles and fields are set;
// both callers switch theirs off first and restore it afterwards.
DailyRollInfo& BuildCounter(engine::Node& node, const engine::AssetBinder& binder, float size, bool jiggles) {
    auto& image = node.AddComponent<ui::Image>();
    // The same sprite as the default InactiveSprite, so the counter starts out looking as it does
    // with no roll waiting.
    image.SetSprite("D20 Icon");
    auto& info = node.AddComponent<DailyRollInfo>();
    info.Icon = engine::Handle<ui::Image>(&image);
    info.Jiggles = jiggles;
    engine::Node& badge = node.AddChild("Num");
    // The badge hangs over the icon's top right corner. At size 64 it starts at 32 and is 51.2
    // wide, so it ends at 83.2, which is 19.2 beyond the icon, and it rises 6 above it.
    pp::PlaceTopLeft(badge, size * 0.5f, -6.0f, size * 0.8f, size * 0.55f);
    pp::AddPanel(badge, {0.78f, 0.16f, 0.16f, 1.0f});
    info.NumText = engine::Handle<ui::Text>(&pp::AddText(badge, "Text", size * 0.32f));
    info.Badge = engine::Handle<engine::Node>(&badge);
    pp::BindAs(info, binder);
    return info;
}

}  // namespace

void AddDailyRollAliases(engine::AssetAliases& aliases) {
    // The key is the component's type name, a dot and the field name as Bind asks for it; the
    // second string is the asset's name. Renaming a type or field here means changing its key as
    // well.
    aliases.Add("DailyRollWidget.SE_DailyRollRewardDropped", "SE_DailyRewardDropped");
    aliases.Add("LastXDailyRollDropsWidget.SE_DailyRollRewardHistoryUpdated", "SE_DailyRewardHistoryUpdated");
    // The settings' game reset also resets the daily roll's cloud state.
    aliases.Add("DailyRollManager.SE_DebugResetGame", "DebugResetGameEvent");
}

ModalTemplate<RollRewardModal> MakeRollRewardModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                           std::shared_ptr<const RewardDetailModals> detailModals) {
    // The binder and the detail modals are captured by value, so the builder does not depend on
    // the caller's arguments still existing when it runs.
    return {scene, "RollRewardModal", [binder, detailModals](engine::Node& root) -> RollRewardModal& {
                auto& modal = BuildModalFrame<RollRewardModal>(root, binder);
                // Relies on BuildModalFrame having made a node named Container.
                engine::Node& panel = *root.Find("Container");
                // The panel takes the middle 88% of the width and 64% of the height, with equal
                // margins on opposite sides. The bands inside it are placed at fixed distances
                // from its top, down to the banner's end at 576.
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.06f, 0.18f}, {0.94f, 0.82f});
                const engine::Handle<RollRewardModal> self(modal);

                engine::Node& title = panel.AddChild("TitleRect");
                pp::PlaceBand(title, 16.0f, 40.0f, 48.0f);
                pp::AddTermText(title, "Title", "DRL/DRL_ResultTitle", 26.0f);
                engine::Node& dieArea = panel.AddChild("DieArea");
                pp::PlaceBand(dieArea, 62.0f, 140.0f);
                engine::Handle<ui::Text> dieText;
                // BuildDie fills dieText as it runs, so the handle can be copied to the modal only
                // after this line.
                modal.Die = engine::Handle<DiceDisplay>(&BuildDie(dieArea, 0.0f, 140.0f, &dieText));
                modal.DiceRollText = dieText;
                engine::Node& details = panel.AddChild("Details");
                pp::PlaceBand(details, 208.0f, 56.0f, 24.0f);
                auto& detailText = pp::AddTermText(details, "Text", "DailyRollDescLevel1", 18.0f);
                // The description is a sentence that can be wider than the panel, so it wraps
                // within its band, which is 56 high.
                detailText.GetNode().GetComponent<ui::Text>()->wrap = true;
                modal.DetailsLocalize = engine::Handle<ui::LocalizedText>(&detailText);

                engine::Node& prizes = panel.AddChild("PrizeRow");
                pp::PlaceBand(prizes, 272.0f, 96.0f, 24.0f);
                auto& layout = prizes.AddComponent<ui::HorizontalLayoutGroup>();
                layout.spacing = 8.0f;
                layout.childAlignment = ui::TextAlign::MiddleCenter;
                // The layout neither sizes nor stretches its children, so the tiles keep their own
                // 84 and are only spaced and centred. Three prizes take 3 * 84 + 2 * 8 = 268.
                layout.childControlWidth = false;
                layout.childControlHeight = false;
                layout.childForceExpandWidth = false;
                layout.childForceExpandHeight = false;
                modal.PrizeHorz = engine::Handle<engine::Node>(&prizes);
                RewardTileOptions tiles;
                tiles.DetailModals = detailModals;
                // The tiles match the size used in the page's strip, but ScreenModal is left at
                // its default here.
                tiles.Size = 84.0f;
                modal.ItemWidget = RewardTileMakerFor(binder, std::move(tiles));

                engine::Node& sell = panel.AddChild("SellForGold");
                pp::PlaceBand(sell, 380.0f, 60.0f, 24.0f);
                engine::Node& sellButton = sell.AddChild("SellButton");
                sellButton.AddComponent<ui::RectTransform>().Stretch();
                pp::MakeButton(sellButton, "DRL/DRL_SellFor", 20.0f,
                               [self] {
                                   if (self) {
                                       self->OnSellButtonSelected();
                                   }
                               },
                               {0.62f, 0.45f, 0.16f, 1.0f});
                // As with the Roll button, the label belongs to what MakeButton built and is found
                // by searching below the button.
                modal.SellParams =
                    engine::Handle<ui::LocalizedText>(sellButton.GetComponentInChildren<ui::LocalizedText>(true));
                // Gives the price parameter a value from the start, so the label never shows
                // without one before the modal sets the real price.
                modal.SellParams->SetParameter("gld", "0");
                // This handle is to the whole band, so hiding it takes the button away with it.
                modal.SellForGoldContainer = engine::Handle<engine::Node>(&sell);

                engine::Node& collect = panel.AddChild("CollectButton");
                pp::PlaceBand(collect, 452.0f, 60.0f, 24.0f);
                auto& collectButton = pp::MakeButton(collect, "DRL/DRL_Collect", 22.0f, [self] {
                    if (self) {
                        self->OnCollectButtonSelected();
                    }
                });
                modal.CollectButton = engine::Handle<ui::Button>(&collectButton);

                engine::Node& banner = panel.AddChild("RedeemFailedView");
                pp::PlaceBand(banner, 520.0f, 56.0f, 24.0f);
                // Two handles are kept for the banner: the text carries the reason, and the node
                // is what is shown or hidden as a whole.
                modal.RedeemFailedText =
                    engine::Handle<ui::LocalizedText>(&BuildRefusedCollectionBanner(banner, {1.0f, 1.0f, 1.0f, 1.0f}));
                modal.RedeemFailedView = engine::Handle<engine::Node>(&banner);
                return modal;
            }};
}

void AddDailyRollScreens(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         std::shared_ptr<const RewardDetailModals> detailModals,
                         std::function<void(SubMatrixScreen*)> rollScreenBuilt,
                         std::function<void()> homeDieTapped) {
    // Assigning replaces a maker already registered for the Rolls page, unlike the home screen
    // below, where the old one is kept and wrapped.
    navigation.Makers[SubscreenName::RollsScreen] = [binder, detailModals, rollScreenBuilt](
                                                        engine::Node& page) -> SubMatrixScreen& {
        // The template needs a scene, which is known only once there is a page, so it is made here
        // and not at registration. The page's roll panel then shares it.
        auto modal = std::make_shared<ModalTemplate<RollRewardModal>>(
            MakeRollRewardModalTemplate(page.GetScene(), binder, detailModals));
        SubMatrixScreen& screen = BuildRollsPage(page, binder, detailModals, modal);
        // The callback is optional and runs last, so it receives a finished screen.
        if (rollScreenBuilt) {
            rollScreenBuilt(&screen);
        }
        return screen;
    };
    SubScreenMaker& home = navigation.Makers[SubscreenName::CharacterScreen];
    // The existing maker is copied into the lambda before the slot is overwritten, so the new
    // maker can call the old one and then add the die. The character screen's maker must therefore
    // be registered before this function is called, and calling this twice would add two dice.
    home = [inner = home, binder, homeDieTapped](engine::Node& page) -> SubMatrixScreen& {
        SubMatrixScreen& screen = inner(page);
        engine::Node& die = page.AddChild("DailyRollInfo");
        const bool wasActive = die.activeSelf();
        // Only the die is switched off here, as the page belongs to the inner maker and may
        // already be set up as that maker wants it.
        die.SetActive(false);
        pp::PlaceTopLeft(die, 190.0f, 190.0f, 64.0f, 64.0f);
        // The home die jiggles while a roll waits; the footer's counter below uses the same
        // builder with this turned off.
        BuildCounter(die, binder, 64.0f, true);
        die.AddComponent<ui::Button>().onClick.AddListener([homeDieTapped] {
            if (homeDieTapped) {
                homeDieTapped();
            }
        });
        die.SetActive(wasActive);
        return screen;
    };
    // The footer exists only after the navigation has been built, so the counter is added in a
    // later step instead of by a page maker.
    navigation.AfterBuild.emplace_back([binder](MainNavigation& built) {
        engine::Node* foot = built.Root ? built.Root->Find("Footer/Foot Store") : nullptr;
        // Without a built root or a node at that path the counter is simply left out, and the rest
        // of the daily roll still works.
        if (!foot) {
            return;
        }
        engine::Node& counter = foot->AddChild("DailyRollFooterButton");
        const bool wasActive = counter.activeSelf();
        counter.SetActive(false);
        pp::PlaceTopLeft(counter, 2.0f, 2.0f, 36.0f, 36.0f);
        DailyRollInfo& info = BuildCounter(counter, binder, 36.0f, false);
        // The icon lies on top of the footer entry, so it must let taps through to what is beneath
        // it.
        info.GetNode().GetComponent<ui::Image>()->raycastTarget = false;
        counter.SetActive(wasActive);
    });
}

}  // namespace vr
