/*
 * Shows one currency-like reward in a modal and supplies the openers for it. The kCurrencies table
 * drives both: it says which types have this modal, which header they show and which name goes to
 * analytics. MakeRewardDetailModals makes one opener per row; an opener instantiates the template
 * and sets the reward, and RenderContents then draws it through UpdateVisual. The reward has to be
 * set before rendering, or the modal comes up without header or tile.
 */
#include "loot/screens/CurrencyRewardDetailsModal.h"

#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/EnumNames.h"
#include "loot/records/IReward.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Node.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <array>

namespace vr {

namespace {

// The header is the localization term of the title, and the name is the value logged to analytics.
// They can differ: EveBolt shows "EverleriumBolt" but logs "EveBolt".
struct CurrencyRow {
    RewardType type;
    const char* header;
    const char* name;
};

constexpr std::array<CurrencyRow, 6> kCurrencies{{
    {RewardType::Gold, "Gold", "Gold"},
    {RewardType::Xp, "XP", "Xp"},
    {RewardType::Element, "Element", "Element"},
    {RewardType::Everlerium, "EverleriumSpark", "Everlerium"},
    {RewardType::EveBolt, "EverleriumBolt", "EveBolt"},
    {RewardType::Renown, "Renown", "Renown"},
}};

// The pointer leads into the constant table, so it stays valid for the whole run. Null means the
// type has no currency modal.
const CurrencyRow* RowOf(RewardType type) {
    for (const CurrencyRow& row : kCurrencies) {
        if (row.type == type) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

std::string CurrencyRewardDetailsModal::HeaderTermOf(RewardType type) {
    const CurrencyRow* row = RowOf(type);
    return row ? row->header : std::string();
}

void CurrencyRewardDetailsModal::RenderContents(engine::Node* parent) {
    UpdateVisual();
    ModalView::RenderContents(parent);
    const CurrencyRow* row = reward_ ? RowOf(reward_->RewardType()) : nullptr;
    // Logged even without a reward or for a type outside the table, then with an empty value.
    AnalyticsManager::LogEvent(
        "ModalView",
        std::vector<AnalyticsParameter>{
            AnalyticsParameter(std::string(cloud::ParameterNames::ItemName), "MODAL_CurrencyReward"),
            AnalyticsParameter(std::string(cloud::ParameterNames::Value), row ? row->name : "")});
}

void CurrencyRewardDetailsModal::UpdateVisual() {
    // Done before the early returns, so Collect is hidden when there is no reward as well as when
    // it is already redeemed.
    if (engine::Node* collect = CollectRect.Get()) {
        collect->SetActive(reward_ && !reward_->IsRedeemed());
    }
    if (!reward_) {
        return;
    }
    const CurrencyRow* row = RowOf(reward_->RewardType());
    if (!row) {
        return;
    }
    if (ui::LocalizedText* header = HeaderTextLocalize.Get()) {
        header->SetTerm(row->header);
    }
    if (engine::Node* container = RewardContainer.Get()) {
        // The old tile goes first, so a repeated call replaces it instead of adding a second one.
        for (const auto& child : container->Children()) {
            child->Destroy();
        }
        MakeRewardSubTile(*container, row->type, reward_);
    }
}

void CurrencyRewardDetailsModal::CloseButtonSelected() {
    PlayTap();
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

namespace {

const ui::Color kText{0.95f, 0.93f, 0.88f, 1.0f};

// A row `top` pixels below the panel's upper edge, or above its lower edge when `top` is negative.
engine::Node& Row(engine::Node& panel, const char* name, float top, float height, float inset) {
    engine::Node& row = panel.AddChild(name);
    auto& rt = row.AddComponent<ui::RectTransform>();
    // Anchor and pivot share one edge, so the offset is measured from that edge. Collect, with top
    // -90 and height 56, covers 90 to 146 pixels above the lower edge; Close, with top -22, covers
    // 22 to 78, which leaves 12 between them.
    const float edge = top < 0.0f ? 0.0f : 1.0f;
    rt.SetAnchors({0.0f, edge}, {1.0f, edge});
    rt.SetPivot({0.5f, edge});
    // The anchors span the panel's width, so the size delta is a correction to it: an inset of 110
    // makes the row 220 pixels narrower than the panel.
    rt.SetSizeDelta({-2.0f * inset, height});
    rt.SetAnchoredPosition({0.0f, -top});
    return row;
}

ui::LocalizedText& Caption(engine::Node& node, const char* term, float size) {
    auto& text = node.AddComponent<ui::Text>();
    text.SetFontSize(size);
    text.alignment = ui::TextAlign::MiddleCenter;
    text.color = kText;
    text.raycastTarget = false;
    auto& localized = node.AddComponent<ui::LocalizedText>();
    localized.SetTerm(term);
    return localized;
}

template <class F>
ui::Button& WideButton(engine::Node& row, const char* term, ui::Color colour, F&& onClick) {
    row.AddComponent<ui::Image>().color = colour;
    auto& button = row.AddComponent<ui::Button>();
    button.onClick.AddListener(std::forward<F>(onClick));
    // The caption sits on a child stretched over the button, since the row itself already carries
    // the image.
    engine::Node& label = row.AddChild("Label");
    label.AddComponent<ui::RectTransform>().Stretch();
    Caption(label, term, 22.0f);
    return button;
}

}  // namespace

ModalTemplate<CurrencyRewardDetailsModal> MakeCurrencyRewardModalTemplate(engine::Scene& scene,
                                                                          const engine::AssetBinder& binder) {
    return {scene, "CurrencyRewardDetailsModal", [binder](engine::Node& root) -> CurrencyRewardDetailsModal& {
                auto& modal = BuildModalFrame<CurrencyRewardDetailsModal>(root, binder);
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.15f, 0.28f}, {0.85f, 0.72f});
                // The click handlers capture a handle and test it, so a click that arrives after
                // the modal is gone does nothing.
                const engine::Handle<CurrencyRewardDetailsModal> self(modal);
                // The term starts empty; UpdateVisual fills it from the reward's row.
                modal.HeaderTextLocalize = &Caption(Row(panel, "Header", 20.0f, 44.0f, 24.0f), "", 28.0f);
                engine::Node& container = Row(panel, "RewardContainer", 76.0f, 120.0f, 110.0f);
                modal.RewardContainer = engine::Handle<engine::Node>(container);
                engine::Node& collect = Row(panel, "CollectRect", -90.0f, 56.0f, 40.0f);
                modal.CollectButton = &WideButton(collect, "REW/REW_Collect", {0.2f, 0.45f, 0.75f, 1.0f}, [self] {
                    if (self) {
                        self->OnCollectButtonSelected();
                    }
                });
                modal.CollectRect = engine::Handle<engine::Node>(collect);
                WideButton(Row(panel, "CloseButton", -22.0f, 56.0f, 40.0f), "Close", {0.35f, 0.30f, 0.55f, 1.0f},
                           [self] {
                               if (self) {
                                   self->CloseButtonSelected();
                               }
                           });
                return modal;
            }};
}

std::shared_ptr<RewardDetailModals> MakeRewardDetailModals(engine::Scene& scene,
                                                           const engine::AssetBinder& binder) {
    auto modals = std::make_shared<RewardDetailModals>();
    const auto currency = MakeCurrencyRewardModalTemplate(scene, binder);
    // The openers hold their own copies of the template, so they work after this function returns.
    // If Instantiate gives null, the opener passes that null on.
    for (const CurrencyRow& row : kCurrencies) {
        (*modals)[row.type] = [currency](const std::shared_ptr<IReward>& reward) -> IModalView* {
            CurrencyRewardDetailsModal* modal = currency.Instantiate();
            if (modal) {
                modal->SetReward(reward);
            }
            return modal;
        };
    }
    return modals;
}

}  // namespace vr
