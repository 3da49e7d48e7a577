/*
 * Builds the node trees of the two modals in code and wires them to their views. Each maker
 * returns a template around a builder that lays out a frame, adds bands, labels and buttons at
 * fixed offsets, stores the parts in the view and binds the taps. Reward rows and drop tiles are
 * handed over as functions, BuildRow and BuildDropTile, which the view calls once it has rewards
 * to show. The first modal also carries the results template, so that it can make the second modal
 * on request.
 */
#include "questing/screens/WYWAModalTemplates.h"

#include "app/modals/ModalBuild.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "questing/screens/QuestWidgets.h"
#include "questing/screens/WYWAModalView.h"

#include <string>

namespace vr {

namespace {

// The distance from one row to the next. BuildRow, the five-row bands (5 × 44 = 220) and the
// view's RowHeight all rest on it, which keeps the drop section in step with the rows.
constexpr float kRowHeight = 44.0f;
const ui::Color kText{0.95f, 0.95f, 0.95f, 1.0f};

using quest_widgets::Band;
using quest_widgets::OnTap;

ui::LocalizedText& Label(engine::Node& parent, const char* name, const char* term, float top, float height,
                         float size) {
    engine::Node& node = parent.AddChild(name);
    Band(node, top, height);
    return quest_widgets::LabelOn(node, term, size);
}

ui::Button& Button(engine::Node& parent, const char* name, const char* term, float top, float left, float right,
                   ui::LocalizedText** labelOut = nullptr) {
    engine::Node& node = parent.AddChild(name);
    Band(node, top, 48, left, right);
    // The members of `made` are references to components on the node, so the address taken below
    // and the button returned stay valid after this local is gone.
    const quest_widgets::LabelledButton made = quest_widgets::ButtonOn(node, term);
    if (labelOut) {
        *labelOut = &made.label;
    }
    return made.button;
}

WYWAReward& BuildRow(engine::Node& parent, std::size_t index) {
    engine::Node& row = parent.AddChild("Reward " + std::to_string(index));
    // Rows are 44 apart but 40 high, which leaves a gap of 4: row 2 runs from 88 to 128 and row 3
    // starts at 132.
    Band(row, static_cast<float>(index) * kRowHeight, kRowHeight - 4.0f, 0.0f, 0.0f);
    auto& back = row.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = {0.22f, 0.23f, 0.3f, 1.0f};
    // The row is for display only; its back, icon and text all take no pointer hits.
    back.raycastTarget = false;
    auto& reward = row.AddComponent<WYWAReward>();
    engine::Node& icon = row.AddChild("Icon");
    auto& iconRect = icon.AddComponent<ui::RectTransform>();
    iconRect.SetAnchors({0, 0.5f}, {0, 0.5f});
    iconRect.SetPivot({0, 0.5f});
    iconRect.SetSizeDelta({32, 32});
    iconRect.SetAnchoredPosition({6, 0});
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.skin = ui::ImageSkin::Plain;
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    reward.Icon = &iconImage;
    engine::Node& textNode = row.AddChild("Text");
    // The icon ends at 6 + 32 = 38, so a left inset of 46 leaves 8 between picture and text.
    textNode.AddComponent<ui::RectTransform>().Stretch({46.0f, 0.0f}, {-6.0f, 0.0f});
    auto& text = textNode.AddComponent<ui::Text>();
    text.SetFontSize(18.0f);
    text.minFontSize = 11.0f;
    text.wrap = false;
    text.alignment = ui::TextAlign::MiddleLeft;
    text.color = kText;
    text.raycastTarget = false;
    // The view reaches the text only through this component, by setting its term and parameters.
    reward.DescriptionLocalize = &textNode.AddComponent<ui::LocalizedText>();
    return reward;
}

// The drop's own reward tile, as every reward list draws it: an XP drop shows the XP picture and amount.
engine::Node& BuildDropTile(engine::Node& parent, const engine::AssetBinder& binder,
                            const std::shared_ptr<RewardHistoryItem>& reward) {
    // Read before the new tile is added, so the first tile gets index 0 and x 0, the third index 2
    // and x 100. Tiles 44 wide at steps of 50 leave 6 between them. The count relies on the holder
    // having been emptied before a new set is drawn.
    const std::size_t index = parent.Children().size();
    RewardHistoryItemWidget& tile = BuildRewardTile(parent, binder, {.DisableInfoModal = true, .Size = 44.0f});
    engine::Node& node = tile.GetNode();
    node.SetName("DropTile " + std::to_string(index));
    auto* rect = node.GetComponent<ui::RectTransform>();
    rect->SetAnchors({0, 0.5f}, {0, 0.5f});
    rect->SetPivot({0, 0.5f});
    rect->SetAnchoredPosition({static_cast<float>(index) * 50.0f, 0});
    tile.Item = reward;
    tile.UpdateVisual();
    return node;
}

// A larger frame than the shell's: the rows need the room.
template <class T>
T& Frame(engine::Node& root, const engine::AssetBinder& binder) {
    T& modal = BuildModalFrame<T>(root, binder);
    // The frame takes 90 % of its parent's width and 62 % of its height.
    modal.Container->SetAnchors({0.05f, 0.22f}, {0.95f, 0.84f});
    return modal;
}

}  // namespace

ModalTemplate<WYWAAdResultsModal> MakeWYWAAdResultsModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    // The builder runs later than this function, so it holds its own copy of the binder.
    return {scene, "WYWAAdResultsModal", [binder](engine::Node& root) -> WYWAAdResultsModal& {
                auto& modal = Frame<WYWAAdResultsModal>(root, binder);
                engine::Node& box = modal.Container->GetNode();
                Label(box, "Title", "WYWA_ResultsTitle", 16, 44, 28);
                engine::Node& vert = box.AddChild("RewardVert");
                // The band has room for five rows, from 72 to 292; the close button follows at
                // 320.
                modal.RewardVert = &Band(vert, 72, 5 * kRowHeight);
                modal.RewardPrefab = &BuildRow;
                OnTap<IModalView, &IModalView::Close>(
                    Button(box, "XButton", "Close", 5 * kRowHeight + 100, 120, 120), modal);
                return modal;
            }};
}

ModalTemplate<WYWAModalView> MakeWYWAModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                   const ExternalLinks* links, std::string chatUrl) {
    // Made once and copied into the builder, and from there into ResultsModal, so the second modal
    // can still be made long after this function has returned.
    auto results = MakeWYWAAdResultsModalTemplate(scene, binder);
    return {scene, "WYWAModalView", [binder, links, chatUrl, results](engine::Node& root) -> WYWAModalView& {
                auto& modal = Frame<WYWAModalView>(root, binder);
                // Only the pointer is kept, so the object must outlive each modal built from this
                // template; the address string is copied.
                modal.Links = links;
                modal.ChatUrl = chatUrl;
                engine::Node& box = modal.Container->GetNode();
                modal.TitleParams = &Label(box, "TimeAwayTitle", "WYWA_Title", 14, 44, 26);
                engine::Node& vert = box.AddChild("RewardVert");
                modal.RewardVert = &Band(vert, 64, 5 * kRowHeight);
                modal.RewardPrefab = &BuildRow;
                engine::Node& drop = box.AddChild("DropContainer");
                // This place, 284 down, is a starting one: UpdateRewards moves the section up
                // under the last row once it knows how many rows there are.
                modal.DropContainer = &Band(drop, 64 + 5 * kRowHeight, 84);
                modal.RowHeight = kRowHeight;
                // The first row starts at 64, and the extra 8 is the gap between the last row and
                // the drop section. With 2 rows the rows' span ends at 64 + 88 = 152 and the
                // section starts at 72 + 88 = 160.
                modal.dropTop_ = 64 + 8;
                modal.DropTextParams = &Label(drop, "DropText", "WYWA_DropText", 0, 30, 18);
                engine::Node& tiles = drop.AddChild("DropRewardContainer");
                modal.DropRewardContainer = &Band(tiles, 34, 44);
                modal.DropTilePrefab = [binder](engine::Node& parent, const std::shared_ptr<RewardHistoryItem>& reward)
                    -> engine::Node& { return BuildDropTile(parent, binder, reward); };
                // Comes to 64 + 220 + 90 = 374. The two button lines below start at 408 and 466,
                // each 48 high, with 10 between them.
                const float offers = 64 + 5 * kRowHeight + 90;
                modal.WatchAddText = &Label(box, "WatchAdText", "WYWA_DescWatchAd", offers, 30, 18);
                ui::LocalizedText* watchLabel = nullptr;
                // The insets 16 and 250 are swapped for the button on the right, so the pair
                // mirrors about the middle. The label is kept because the view changes its term
                // for players who own no-ads.
                ui::Button& watch = Button(box, "DoubleButton", "WYWA_BtnWatchAd", offers + 34, 16, 250, &watchLabel);
                modal.WatchAddButton = &watch;
                modal.WatchAddButtonText = watchLabel;
                OnTap<WYWAModalView, &WYWAModalView::OnSelectWatchAd>(watch, modal);
                ui::LocalizedText* noAdsLabel = nullptr;
                ui::Button& noAds = Button(box, "BuyNoAdsButton", "WYWA_BuyNoAds", offers + 34, 250, 16, &noAdsLabel);
                modal.BuyNoAds = &noAds;
                modal.BuyNoAdsParams = noAdsLabel;
                OnTap<WYWAModalView, &WYWAModalView::OnBuyNoAdsSelected>(noAds, modal);
                ui::Button& chat = Button(box, "ChatButton", "WYWA_Chat", offers + 92, 16, 250);
                modal.ChatButton = &chat;
                OnTap<WYWAModalView, &WYWAModalView::OnChatSelected>(chat, modal);
                ui::Button& close = Button(box, "XButton", "Close", offers + 92, 250, 16);
                modal.CloseButton = &close;
                OnTap<WYWAModalView, &WYWAModalView::OnXButtonSelected>(close, modal);
                modal.ResultsModal = [results](std::shared_ptr<WYWAProduct> product) -> IModalView* {
                    WYWAAdResultsModal* made = results.Instantiate();
                    // The product has to be set before the rows are built from it. A failed
                    // instantiation is passed on as null, which OnAddProductToCharacter checks
                    // for.
                    if (made) {
                        made->Product = std::move(product);
                        made->UpdateVisual();
                    }
                    return made;
                };
                return modal;
            }};
}

}  // namespace vr
