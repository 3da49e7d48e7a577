/*
 * Draws one pool of chests as a list of rows and turns a tap on a row into either a roll or a view
 * of the rewards already rolled. The list reads its pool when it is enabled and at each update
 * event of that pool, then throws away the old rows and builds new ones through RowPrefab. A row
 * whose chest has no rewards raises a request and waits for an answer event. Closing the rewards
 * modal raises the pool's event again, which redraws the list underneath. Bind fills the listener
 * tables, so it has to run before OnEnable switches them on.
 */
#include "chests/screens/ChestLists.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PartyChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "loot/records/DropConfig.h"
#include "loot/records/DropRequest.h"
#include "loot/records/RewardDrop.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/records/MetricCategory.h"

namespace vr {

using namespace dungeon_widgets;

void ChestRowWidget::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_RequestRedeemChestDrop", SE_RequestRedeemChestDrop);
    b.Field("SE_PurchasedChestDropRewarded", SE_PurchasedChestDropRewarded);
    b.Field("SE_RequestRedeemRoyalChestDrop", SE_RequestRedeemRoyalChestDrop);
    b.Field("SE_RoyalChestDropRewarded", SE_RoyalChestDropRewarded);
    b.Field("SE_RequestRedeemGachaChestDrop", SE_RequestRedeemGachaChestDrop);
    b.Field("SE_GachaChestDropRewarded", SE_GachaChestDropRewarded);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    // The handlers are added on the first Bind only; a second Bind refreshes the fields without
    // making one answer run its handler twice.
    if (answers_.Empty()) {
        answers_.Add(&SE_PurchasedChestDropRewarded,
                     [this](const std::shared_ptr<RewardDrop>& drop) { OnCharacterChestDropRewarded(drop); });
        // Royal and gacha answers share a handler because both carry the chest itself. The
        // character answer above carries only a drop, so it needs its own way to tell whose it is.
        answers_.Add(&SE_RoyalChestDropRewarded,
                     [this](const std::shared_ptr<PurchasedChest>& chest) { OnChestDropRewarded(chest); });
        answers_.Add(&SE_GachaChestDropRewarded,
                     [this](const std::shared_ptr<PurchasedChest>& chest) { OnChestDropRewarded(chest); });
    }
}

void ChestRowWidget::OnEnable() {
    answers_.Enable();
}

void ChestRowWidget::OnDisable() {
    answers_.Disable();
    // A row that is switched off gives up its pending answer. If it is enabled again, a late
    // answer no longer opens a modal; the chest has to be tapped again.
    awaiting_ = false;
}

// An empty reward list is the mark of a chest that has not been rolled, here and in
// OnRedeemButtonSelected. The label and the action of the button therefore follow the same test
// and should change together.
void ChestRowWidget::UpdateVisual() {
    if (!Item) {
        return;
    }
    if (ui::LocalizedText* label = RewardsLocalize.Get()) {
        label->SetTerm(Item->Rewards().empty() ? "open chest" : "ShowRewards");
    }
}

// Makes a new modal for the row's chest. Item is set before UpdateVisual because the modal draws
// its tiles from the chest, and both come before the push so that the modal joins the stack
// already filled. Returns null when the template yields no modal.
ChestRewardsModal* ChestRowWidget::ShowRewards() {
    ChestRewardsModal* modal = RewardsModal.Instantiate();
    if (!modal) {
        return nullptr;
    }
    modal->Item = Item;
    modal->UpdateVisual();
    if (SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(modal, true);
    }
    return modal;
}

engine::FireAndForget ChestRowWidget::OnRedeemButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // Locked at the first tap, so a second tap cannot ask for another roll while the first is
    // under way. The way back is a redraw: closing the rewards modal raises the pool event, and
    // the list builds a new row with a new button.
    if (ui::Button* button = RewardsButton.Get()) {
        button->SetInteractable(false);
    }
    if (!Item) {
        co_return;
    }
    // A chest rolls once. With rewards already stored, the tap only shows them and raises no
    // request.
    if (!Item->Rewards().empty()) {
        ShowRewards();
        co_return;
    }
    // Taken before the co_await below, since a redraw of the list can destroy this row while the
    // drop table loads.
    const engine::Handle<ChestRowWidget> self(*this);
    switch (Variant) {
        case ChestCategory::Party:
            // Set before the request is raised, because the answer may arrive inside Raise; set
            // afterwards, it would make the row ignore that answer.
            awaiting_ = true;
            if (SE_RequestRedeemRoyalChestDrop) {
                SE_RequestRedeemRoyalChestDrop->Raise(Item);
            }
            break;
        case ChestCategory::Gacha:
            awaiting_ = true;
            if (SE_RequestRedeemGachaChestDrop) {
                SE_RequestRedeemGachaChestDrop->Raise(Item);
            }
            // Logged with the request, whether or not an answer follows. The royal chest metric
            // differs: it counts only once the rewards have arrived.
            AnalyticsManager::LogEvent("ButtonSelect", cloud::ParameterNames::ItemName, "EVENT_ChestOpened");
            break;
        case ChestCategory::Character: {
            const auto chest = Item;
            IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
            std::shared_ptr<DropTable> table;
            // A table already on the chest is used directly and the gateway is asked only when
            // there is just an id. The cast changes the type, not the object: the request shares
            // the chest's own table, so writing through it would change the chest.
            if (chest->DropTable) {
                table = std::const_pointer_cast<DropTable>(chest->DropTable);
            } else if (gateway && !chest->DropTableId.empty()) {
                table = co_await gateway->GetDropTableById(chest->DropTableId);
            }
            // After the wait the row may be gone or may hold another chest. The handle is tested
            // first, because Item is a member and must not be read on a destroyed row.
            if (!self || Item != chest) {
                co_return;
            }
            if (!table) {
                // A roll without a table would give nothing and spend the chest.
                Debug::LogErrorFormat("No drop table '{0}' for the chest; it stays unopened.", chest->DropTableId);
                // No roll was requested, so the button is released and the player can try again,
                // for instance after a failed load.
                if (ui::Button* button = RewardsButton.Get()) {
                    button->SetInteractable(true);
                }
                co_return;
            }
            // The roll uses the level of the active character at this moment, after the table has
            // loaded. With no active character the tier is 0.
            const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
            auto request = std::make_shared<DropRequest>();
            request->DropTable = table;
            request->DropQuantity = 1;
            request->Tier = pc ? pc->CurrentLevel : 0;
            request->SourceInfo = RewardSource(DropSource::PurchasedChest, std::string{});
            awaiting_ = true;
            // The flag spans just the Raise call, so the answer has to come back before Raise
            // returns. With two unopened rows A and B, a tap on A sets the flag on A alone; both
            // hear the drop, and B turns it away.
            inOwnRequest_ = true;
            if (SE_RequestRedeemChestDrop) {
                SE_RequestRedeemChestDrop->Raise(request);
            }
            inOwnRequest_ = false;
            break;
        }
    }
}

// All rows of a list hear each answer, so a row takes one only if it is waiting and the answer
// holds the very same chest object. An answer whose reward list is still empty is ignored and the
// row goes on waiting.
void ChestRowWidget::OnChestDropRewarded(const std::shared_ptr<PurchasedChest>& chest) {
    if (!awaiting_ || Variant == ChestCategory::Character || !chest || chest != Item || chest->Rewards().empty()) {
        return;
    }
    // Cleared before the modal opens, so a repeated answer for this chest neither opens a second
    // modal nor counts the metric twice.
    awaiting_ = false;
    ShowRewards();
    if (Variant == ChestCategory::Party && SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::RoyalChestOpened, 1);
    }
}

// The drop does not say which chest it belongs to, so the row relies on awaiting_ and
// inOwnRequest_ instead of comparing chests.
void ChestRowWidget::OnCharacterChestDropRewarded(const std::shared_ptr<RewardDrop>& drop) {
    if (!awaiting_ || !inOwnRequest_ || Variant != ChestCategory::Character || !Item || !drop) {
        return;
    }
    awaiting_ = false;
    // The list hands rows the chest objects of the character's own pool, so storing the rewards
    // here also puts them into the character saved below. The order matters: a save before this
    // line would write the chest as unrolled.
    Item->Rewards() = drop->Rewards;
    // Saved at once: a kill now must not let the chest roll again.
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (pc && gateway) {
        gateway->SavePlayerCharacter(pc);
    }
    ShowRewards();
}

void ChestListModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_PartyChests", SO_PartyChests);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SO_DropConfig", SO_DropConfig);
    b.Field("SE_PurchasedChestCountUpdated", SE_PurchasedChestCountUpdated);
    b.Field("SE_PartyPurchasedChestsUpdated", SE_PartyPurchasedChestsUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_RemoveTopModalInStack", SE_RemoveTopModalInStack);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    // Handlers are added once, however often Bind runs. All three pool events are heard by each
    // list, and the handlers compare Variant when the event arrives, since Variant is set after
    // the modal has been built.
    if (listeners_.Empty()) {
        // Only the list's own pool redraws it.
        listeners_.Add(&SE_PurchasedChestCountUpdated, [this] {
            if (Variant == ChestCategory::Character) {
                OnPoolUpdated();
            }
        });
        listeners_.Add(&SE_PartyPurchasedChestsUpdated, [this] {
            if (Variant == ChestCategory::Party) {
                OnPoolUpdated();
            }
        });
        listeners_.Add(&SE_GachaChestsUpdated, [this] {
            if (Variant == ChestCategory::Gacha) {
                OnPoolUpdated();
            }
        });
    }
}

// Listening starts before the first draw. The draw makes up for pool changes that happened while
// the modal was disabled and nobody was listening.
void ChestListModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
    OnPoolUpdated();
}

void ChestListModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

void ChestListModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
}

// Gives a pointer into the live pool, not a copy, or null when the source is not there. Use it at
// once: it is good only while the character or variable behind it keeps that vector, so it must
// not be stored between updates.
const std::vector<std::shared_ptr<PurchasedChest>>* ChestListModal::Pool() const {
    switch (Variant) {
        case ChestCategory::Character: {
            const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
            return pc ? &pc->purchasedChests : nullptr;
        }
        case ChestCategory::Party: return SO_PartyChests ? &SO_PartyChests->Value()->RoyalChests() : nullptr;
        case ChestCategory::Gacha: return SO_GachaChests ? &SO_GachaChests->Value()->Chests() : nullptr;
    }
    return nullptr;
}

// Also called from OnEnable, so the character list plays its tap on opening as well as on each
// update. The royal and gacha lists redraw silently.
void ChestListModal::OnPoolUpdated() {
    Debug::Log("Chest count updated");
    if (Variant == ChestCategory::Character) {
        PlayTap();
    }
    UpdateVisual();
}

// Rebuilds the whole list from the pool. A missing pool counts as zero chests, so the number, the
// containers and the removal of old rows are still brought up to date before the early return
// further down.
void ChestListModal::UpdateVisual() {
    const auto* pool = Pool();
    const std::size_t count = pool ? pool->size() : 0;
    if (ui::Text* text = ChestCountText.Get()) {
        text->SetText(std::to_string(count));
    }
    if (engine::Node* rows = ChestsVert.Get()) {
        for (const auto& child : rows->Children()) {
            // Switched off before being destroyed, so an old row stops showing and listening right
            // away, even if the engine removes the node later.
            child->SetActive(false);
            child->Destroy();
        }
    }
    if (engine::Node* info = InfoButton.Get()) {
        info->SetActive(static_cast<bool>(InfoModalPrefab));
    }
    if (Variant == ChestCategory::Party) {
        if (ui::LocalizedText* desc = DescParams.Get()) {
            // Without a drop config the description shows 0 instead of keeping an earlier number.
            const auto* config = SO_DropConfig ? SO_DropConfig->Value.get() : nullptr;
            desc->SetParameter("x", std::to_string(config ? config->RylChstItemNum : 0));
        }
    }
    // Exactly one of the two containers shows, depending on the count. The character list has no
    // empty notice, so its list container is left alone.
    if (Variant != ChestCategory::Character) {
        if (engine::Node* list = ChestListContainer.Get()) {
            list->SetActive(count > 0);
        }
        if (engine::Node* none = NoChestsContainer.Get()) {
            none->SetActive(count == 0);
        }
    }
    engine::Node* rows = ChestsVert.Get();
    if (!pool || !rows || !RowPrefab) {
        return;
    }
    // The limit applies to rows, not to the number shown. With 14 royal chests the counter says 14
    // and ten rows appear; with 14 character chests all 14 appear. Rows follow the order of the
    // pool, so the later chests move up as earlier ones leave it.
    const std::size_t shown = Variant == ChestCategory::Character ? count : std::min(count, kMaxRows);
    for (std::size_t i = 0; i < shown; ++i) {
        ChestRowWidget& row = RowPrefab(*rows, i);
        row.Item = (*pool)[i];
        row.UpdateVisual();
    }
}

void ChestListModal::OnCloseButtonSelected() {
    PlayTap();
    RaiseIf(SE_RemoveTopModalInStack);
}

void ChestListModal::OnInfoButtonSelected() {
    PlayTap();
    // The prefab function is called at each tap and may be unset or return null; in both cases
    // nothing is pushed.
    IModalView* info = InfoModalPrefab ? InfoModalPrefab() : nullptr;
    if (info && SE_AddModalViewStack) {
        SE_AddModalViewStack->Raise(info, true);
    }
}

// The screen change is requested first and the list is then taken off the stack, so the player
// ends up on the bundles screen without this modal over it.
void ChestListModal::OnNoChestsButtonSelected() {
    PlayTap();
    RaiseIf(SE_RequestSetSubscreenByName, SubscreenName::BundlesScreen);
    RaiseIf(SE_RemoveTopModalInStack);
}

namespace {

// Builds one row under the given parent and returns it without a chest; the caller sets Item and
// then calls UpdateVisual.
ChestRowWidget& BuildChestRow(engine::Node& parent, const engine::AssetBinder& binder, ChestCategory variant,
                              const ModalTemplate<ChestRewardsModal>& rewards, int index) {
    engine::Node& root = page_parts::AddColumnRow(parent, "ChestRow " + std::to_string(index), 64.0f);
    // The row stays inactive while it is put together. Its OnEnable then runs at the
    // SetActive(true) below, when the events are bound and the listener table is filled.
    root.SetActive(false);
    auto& back = root.AddComponent<ui::Image>();
    back.color = kPanelColour;
    back.skin = ui::ImageSkin::Panel;
    engine::Node& icon = root.AddChild("Icon");
    icon.AddComponent<ui::RectTransform>();
    // Both anchors sit at the middle of the left edge, so the offsets alone give the size: 58 - 10
    // = 48 wide and 24 + 24 = 48 high, centred in the row.
    Place(icon, {0.0f, 0.5f}, {0.0f, 0.5f}, {10.0f, -24.0f}, {58.0f, 24.0f});
    auto& picture = icon.AddComponent<ui::Image>();
    picture.preserveAspect = true;
    picture.raycastTarget = false;
    picture.SetSprite(variant == ChestCategory::Party   ? ChestRewardModal::PurpleSprite
                      : variant == ChestCategory::Gacha ? ChestRewardModal::GreenSprite
                                                        : ChestRewardModal::RedSprite);
    ui::Button& button =
        AddButton(root, "RewardsButton", "open chest", {0.45f, 0.0f}, {1.0f, 1.0f}, {0.0f, 8.0f}, {-10.0f, -8.0f});
    auto& row = root.AddComponent<ChestRowWidget>();
    row.Variant = variant;
    row.RewardsButton = &button;
    // Depends on AddButton naming its text child "Label". The result of Find is used without a
    // check, so a new name there has to be carried over to this line.
    row.RewardsLocalize = button.GetNode().Find("Label")->GetComponent<ui::LocalizedText>();
    row.RewardsModal = rewards;
    engine::AssetBinder own = binder.ForComponent(row.TypeName());
    row.Bind(own);
    // The listener holds a handle rather than a reference, so a click that arrives after the row
    // was destroyed does nothing.
    const engine::Handle<ChestRowWidget> handle(row);
    button.onClick.AddListener([handle] {
        if (handle) {
            handle->OnRedeemButtonSelected();
        }
    });
    root.SetActive(true);
    return row;
}

}  // namespace

// Prepares a template; the modal itself is built when the inner function runs. That function
// outlives this call, so it captures its values by copy.
ModalTemplate<ChestListModal> MakeChestListModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                         ChestCategory variant,
                                                         std::shared_ptr<const RewardDetailModals> detailModals) {
    const std::string name = variant == ChestCategory::Party   ? "RoyalChestRedemptionModal"
                             : variant == ChestCategory::Gacha ? "GachaChestRedemptionModal"
                                                               : "ChestRedemptionModal";
    // One rewards template serves the whole list. Each row gets a copy and makes its own modal
    // from it when needed.
    const auto rewards = MakeChestRewardsModalTemplate(scene, binder, variant, detailModals);
    return {scene, name, [binder, variant, rewards](engine::Node& root) -> ChestListModal& {
                auto& modal = BuildModalFrame<ChestListModal>(root, binder);
                modal.Variant = variant;
                engine::Node& container = modal.Container->GetNode();
                modal.Container->SetAnchors({0.05f, 0.15f}, {0.95f, 0.85f});
                ui::LocalizedText& header = Label(container, "Header", 28.0f, ui::TextAlign::MiddleCenter);
                header.SetTerm(variant == ChestCategory::Party   ? "HdrRoyalChests"
                               : variant == ChestCategory::Gacha ? "HdrGachaChests"
                                                                 : "HdrTreasureChests");
                Place(header.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {64.0f, -70.0f}, {-64.0f, -10.0f});
                ui::LocalizedText& count = Label(container, "ChestCount", 22.0f, ui::TextAlign::MiddleCenter);
                count.SetTerm("ChestsHeld");
                Place(count.GetNode(), {0.0f, 1.0f}, {0.6f, 1.0f}, {20.0f, -110.0f}, {0.0f, -74.0f});
                engine::Node& number = container.AddChild("ChestCountText");
                number.AddComponent<ui::RectTransform>();
                Place(number, {0.6f, 1.0f}, {1.0f, 1.0f}, {0.0f, -110.0f}, {-20.0f, -74.0f});
                auto& numberText = number.AddComponent<ui::Text>();
                numberText.SetFontSize(24.0f);
                numberText.alignment = ui::TextAlign::MiddleLeft;
                numberText.color = kTextColour;
                numberText.raycastTarget = false;
                modal.ChestCountText = &numberText;
                if (variant == ChestCategory::Party) {
                    ui::LocalizedText& desc = Label(container, "Description", 18.0f, ui::TextAlign::MiddleCenter,
                                                    kDimColour);
                    // The parameter starts at 0 until UpdateVisual puts in the number from the
                    // drop config. Only the royal list has this text, which is why UpdateVisual
                    // checks the variant before touching it.
                    desc.SetTerm("RoyalChestsDesc");
                    desc.SetParameter("x", "0");
                    desc.GetNode().GetComponent<ui::Text>()->wrap = true;
                    Place(desc.GetNode(), {0.0f, 1.0f}, {1.0f, 1.0f}, {20.0f, -176.0f}, {-20.0f, -112.0f});
                    modal.DescParams = &desc;
                }
                engine::Node& list = container.AddChild("ChestListContainer");
                list.AddComponent<ui::RectTransform>();
                // The top edge at -186 lies 10 below the royal description, which ends at -176. A
                // taller description needs this offset moved as well.
                Place(list, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 16.0f}, {-16.0f, -186.0f});
                modal.ChestListContainer = engine::Handle<engine::Node>(list);
                engine::Node& rows = list.AddChild("ChestsVert");
                rows.AddComponent<ui::RectTransform>().Stretch();
                auto& stack = rows.AddComponent<ui::VerticalLayoutGroup>();
                stack.spacing = 6.0f;
                stack.childForceExpandHeight = false;
                modal.ChestsVert = engine::Handle<engine::Node>(rows);
                if (variant != ChestCategory::Character) {
                    engine::Node& none = container.AddChild("NoChestsContainer");
                    none.AddComponent<ui::RectTransform>();
                    Place(none, {0.0f, 0.0f}, {1.0f, 1.0f}, {16.0f, 16.0f}, {-16.0f, -168.0f});
                    ui::LocalizedText& empty = Label(none, "NoChestsText", 22.0f, ui::TextAlign::MiddleCenter);
                    empty.SetTerm("NoChests");
                    Place(empty.GetNode(), {0.0f, 0.5f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
                    const auto self = engine::Handle<ChestListModal>(modal);
                    ui::Button& store = AddButton(none, "NoChestsButton", "NAV/NAV_BundlesScreen", {0.2f, 0.3f},
                                                  {0.8f, 0.3f}, {0.0f, -30.0f}, {0.0f, 30.0f});
                    store.onClick.AddListener([self] {
                        if (self) {
                            self->OnNoChestsButtonSelected();
                        }
                    });
                    modal.NoChestsContainer = engine::Handle<engine::Node>(none);
                    // Hidden until the first UpdateVisual has counted the pool, so the empty
                    // notice does not flash up over a list that has chests.
                    none.SetActive(false);
                }
                // The modal keeps this function and calls it for each row on each redraw, so
                // binder and rewards are held by value.
                modal.RowPrefab = [binder, variant, rewards](engine::Node& parent,
                                                             std::size_t index) -> ChestRowWidget& {
                    return BuildChestRow(parent, binder, variant, rewards, static_cast<int>(index));
                };
                const auto handle = engine::Handle<ChestListModal>(modal);
                if (variant == ChestCategory::Gacha) {
                    ui::Button& info = AddButton(container, "InfoButton", "EVT/EVT_InfoButton", {0.0f, 1.0f},
                                                 {0.0f, 1.0f}, {12.0f, -58.0f}, {60.0f, -10.0f});
                    info.onClick.AddListener([handle] {
                        if (handle) {
                            handle->OnInfoButtonSelected();
                        }
                    });
                    modal.InfoButton = engine::Handle<engine::Node>(info.GetNode());
                    // UpdateVisual shows the button again once InfoModalPrefab is set. The other
                    // two lists have no such button, and their handle stays empty.
                    info.GetNode().SetActive(false);
                }
                AddCornerCloseButton(container, [handle] {
                    if (handle) {
                        handle->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

}  // namespace vr
