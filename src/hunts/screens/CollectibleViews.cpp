/*
 * Fills and opens the detail popup of one collectible or prize, and draws the buttons, threshold
 * lines and prize tiles around it. A popup is instantiated from its template, given its sources
 * through setters and only then drawn by UpdateVisual, which reads them through Definition,
 * PrizeDefinition and Found. A held reward outranks a counter, and a counter outranks a bare
 * catalogue entry. A dungeon's name may arrive later, as the answer to a raised request, and is
 * then cached on the shared definition. Collection buttons follow their counter through an event
 * they listen to while enabled.
 */
#include "hunts/screens/CollectibleViews.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "common/LocalizedStringExtensions.h"
#include "common/BlankText.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "hunts/records/MotivationHelpers.h"
#include "loot/DropRestrictionHelpers.h"
#include "loot/records/IReward.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <fmt/format.h>

namespace vr {

namespace pp = page_parts;

namespace {

constexpr const char* kUnknownCollectible = "Unknown Collectible";

// A blank key gives empty text without a lookup, and DungeonDropPlace reads that as a name not
// known.
std::string Translated(const std::string& key) {
    if (IsBlankText(key)) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(
        LocalizedStringExtensions::ToI2LocalizationTerm(key));
}

// An empty handle counts as hidden, so a layout without that part can still be asked.
bool Shown(const engine::Handle<engine::Node>& node) {
    return node && node->activeSelf();
}

// An empty handle is skipped, so callers switch parts on and off without testing each one.
void ShowNode(const engine::Handle<engine::Node>& node, bool on) {
    if (engine::Node* n = node.Get()) {
        n->SetActive(on);
    }
}

}  // namespace

std::string DungeonDropPlace(DropRestriction restriction, const std::string& dungeonName) {
    if (IsBlankText(dungeonName)) {
        return DropRestrictionHelpers::LocalizedString(restriction);
    }
    // The place reads as one phrase in every language, not the label and the name side by side.
    std::string text = localisation::Localization::Global().GetTranslation("HNT/HNT_FoundInDungeon");
    // Only the first slot is filled. With the phrase "In {[dungeon]}" and the name "Crypt", the
    // slot is found at 3, its 11 characters are replaced, and the result is "In Crypt".
    const std::string slot = "{[dungeon]}";
    const auto at = text.find(slot);
    // A translation without the slot would lose the name, so the label and the name are joined
    // with a space instead.
    if (at == std::string::npos) {
        return fmt::format("{0} {1}", DropRestrictionHelpers::LocalizedString(restriction), dungeonName);
    }
    return text.replace(at, slot.size(), dungeonName);
}

ui::Color CollectibleIconTint(bool greyed) {
    return greyed ? ui::Color{0.45f, 0.45f, 0.45f, 1.0f} : ui::Color{1.0f, 1.0f, 1.0f, 1.0f};
}

// ---- one threshold ----

std::string ThresholdRewardInfo::RewardName(const CollectibleQuantityReward& reward) {
    // Puts the paid amount before the translated term: a RewardQuantity of 3 for Element gives "3
    // " and then the translation of "Element". The dungeon key below is named without its amount.
    const auto amount = [&reward](const char* term) {
        return fmt::format("{0} {1}", reward.RewardQuantity,
                           localisation::Localization::Global().GetTranslation(term));
    };
    switch (reward.RewardType) {
        case CollectibleRewardType::DungeonKey:
            return localisation::Localization::Global().GetTranslation("DungeonKey");
        case CollectibleRewardType::Element:
            return amount("Element");
        case CollectibleRewardType::EverleriumSpark:
            return amount("EverleriumSpark");
        case CollectibleRewardType::EverleriumBolt:
            return amount("EverleriumBolt");
        default:
            return {};
    }
}

// Does nothing until both the reward and the text part are set, so callers assign them first, as
// AddThresholdLines does. The parameter x takes Quantity, which is a different number from the
// RewardQuantity printed by RewardName.
void ThresholdRewardInfo::UpdateVisual() {
    ui::LocalizedText* params = RewardParams.Get();
    if (!reward_ || !params) {
        return;
    }
    params->SetParameter("x", std::to_string(reward_->Quantity));
    params->SetParameter("name", RewardName(*reward_));
}

// ---- the popup ----

void CollectiblePopupScript::Bind(engine::AssetBinder& b) {
    RewardCollectModal::Bind(b);
    b.Field("SO_PartyDungeons", SO_PartyDungeons);
    b.Field("SE_RequestDungeonDisplayName", SE_RequestDungeonDisplayName);
    b.Field("SE_RequestDungeonDisplayNameResponse", SE_RequestDungeonDisplayNameResponse);
}

// Drops a name request that is still waiting, so a late answer does not write into a popup that
// has been switched off.
void CollectiblePopupScript::OnDisable() {
    nameReply_.Cancel();
    RewardCollectModal::OnDisable();
}

// The contents are drawn here again although the openers have drawn them once. UpdateVisual must
// therefore stay repeatable, and for that reason ShowThresholds removes its old rows before adding
// new ones.
void CollectiblePopupScript::RenderContents(engine::Node* parent) {
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_CollectibleInfo");
    UpdateVisual();
    ModalView::RenderContents(parent);
}

// The first source that is set decides, even when its own entry is null: a counter without a
// definition yields null and does not fall back to definition_. A held prize hides definition_
// too, because the popup then shows the prize.
std::shared_ptr<Collectible> CollectiblePopupScript::Definition() const {
    if (reward_) {
        return reward_->Item;
    }
    if (collectible_) {
        return collectible_->Collectible;
    }
    return prize_ ? nullptr : definition_;
}

// The counterpart of Definition: a reward or a collectible's counter rules a prize out. Both
// methods can return an entry only when nothing is held and both bare definitions are set, and
// UpdateVisual then prefers the collectible.
std::shared_ptr<MotivationCollectible> CollectiblePopupScript::PrizeDefinition() const {
    if (reward_ || collectible_) {
        return nullptr;
    }
    if (prize_) {
        return prize_->Collectible;
    }
    return prizeDefinition_;
}

// A result of 0 means either a counter at 0 or no counter. Callers that must tell the two apart
// also ask HasCounter.
std::int32_t CollectiblePopupScript::Found() const {
    if (collectible_) {
        return collectible_->QuantityFound;
    }
    return prize_ ? prize_->QuantityFound : 0;
}

// Redraws every part from the current sources, hiding as well as showing, so nothing of an earlier
// draw stays behind. The frame comes last because its size depends on which parts the steps before
// it left visible.
void CollectiblePopupScript::UpdateVisual() {
    const std::shared_ptr<Collectible> definition = Definition();
    const std::shared_ptr<MotivationCollectible> prize = PrizeDefinition();
    if (!definition && !prize) {
        // Nothing to show: the frame alone.
        ShowNode(FoundInLine, false);
        ShowNode(FoundNumRect, false);
        ShowNode(RewardsRect, false);
        ShowNode(RewardInfoRect, false);
        ShowNode(CollectRect, false);
        return;
    }
    if (ui::LocalizedText* title = TitleLocalize.Get()) {
        title->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(definition ? definition->displayNameKey
                                                                                  : prize->displayNameKey));
    }
    // Collect is offered only while the reward is not redeemed. The found count is hidden for
    // every reward, redeemed or not, since a reward brings no counter for Found to read.
    ShowNode(CollectRect, reward_ && !reward_->IsRedeemed());
    ShowNode(FoundNumRect, !reward_);
    if (!reward_) {
        if (ui::LocalizedText* num = FoundNumParams.Get()) {
            num->SetParameter("Num", std::to_string(Found()));
        }
    }
    if (definition) {
        ShowDropPlace(*definition);
        ShowThresholds(*definition);
    } else {
        // A prize has no drop place and no thresholds to list, so these parts are switched off
        // explicitly.
        ShowNode(FoundInLine, false);
        ShowNode(RewardsRect, false);
        ShowNode(RewardInfoRect, false);
    }
    if (ui::Image* icon = Icon.Get()) {
        icon->LoadSprite(definition ? definition->iconName : prize->iconName);
        // Grey is meant for a counter held at 0. Found also gives 0 for a reward or a bare
        // catalogue entry, and HasCounter keeps those in full colour.
        icon->color = CollectibleIconTint(HasCounter() && Found() == 0);
    }
    // Without rewards to list or collect, the panel holds only its upper lines.
    if (ui::RectTransform* frame = Container.Get()) {
        // The anchors are fractions of the parent. The compact frame runs from 0.36 to 0.64, or 28
        // percent of the height; the full one runs from 0.22 to 0.78, or 56 percent, the same as
        // the template builds.
        const bool compact = !Shown(RewardsRect) && !Shown(CollectRect);
        frame->SetAnchors(compact ? ui::Vec2{0.08f, 0.36f} : ui::Vec2{0.08f, 0.22f},
                          compact ? ui::Vec2{0.92f, 0.64f} : ui::Vec2{0.92f, 0.78f});
    }
}

// Looks for the dungeon's name in the nearest place first: the key cached on the definition, then
// the party's own dungeon record, then a request by event. The restriction's label is set before
// the search, so the line reads sensibly if no name is found or while the answer is awaited.
void CollectiblePopupScript::ShowDropPlace(const Collectible& definition) {
    ShowNode(FoundInLine, true);
    // The dungeon's name follows when it is known.
    if (ui::LocalizedText* loc = FoundInParams.Get()) {
        loc->SetParameter("Loc", DropRestrictionHelpers::LocalizedString(definition.restriction));
    }
    if (definition.restriction != DropRestriction::SpecificDungeon) {
        return;
    }
    if (!IsBlankText(definition.RestrictionDisplayNameKey)) {
        OnCollectibleRestrictionNameLoaded(definition.RestrictionDisplayNameKey);
        return;
    }
    // Both remaining ways look the dungeon up by this id, so without it the label stays.
    if (IsBlankText(definition.RestrictionIdKey)) {
        return;
    }
    const PartyDungeons* held = SO_PartyDungeons ? SO_PartyDungeons->Value().get() : nullptr;
    const auto record = held ? held->Find(definition.RestrictionIdKey) : nullptr;
    // A record may exist without its info or with a blank name; the search then goes on to the
    // request.
    if (record && record->Info && !IsBlankText(record->Info->nKey)) {
        OnCollectibleRestrictionNameLoaded(record->Info->nKey);
        return;
    }
    // Both events are needed: one carries the question and the other the answer.
    if (!SE_RequestDungeonDisplayName || !SE_RequestDungeonDisplayNameResponse) {
        return;
    }
    // The dungeon manager answers during this raise or later; the first answer is ours.
    nameReply_.Listen(*SE_RequestDungeonDisplayNameResponse, DungeonDisplayNameEvent,
                      [this](const std::string& key) { OnCollectibleRestrictionNameLoaded(key); });
    // Raised only after Listen, since an answer given during the raise would otherwise find no
    // listener.
    SE_RequestDungeonDisplayName->Raise(definition.RestrictionIdKey);
}

// All three ways of finding the name end here, so each leaves its key on the shared definition.
// The key is cached untranslated and translated at each draw, so the text follows the current
// language. A blank answer shows the plain label and leaves the cache blank, so the next draw
// searches again.
void CollectiblePopupScript::OnCollectibleRestrictionNameLoaded(const std::string& displayNameKey) {
    const std::shared_ptr<Collectible> definition = Definition();
    if (!definition) {
        return;
    }
    // Later popups of this collectible find the name at once.
    definition->RestrictionDisplayNameKey = displayNameKey;
    if (ui::LocalizedText* loc = FoundInParams.Get()) {
        loc->SetParameter("Loc", DungeonDropPlace(definition->restriction, Translated(displayNameKey)));
    }
}

void CollectiblePopupScript::ShowThresholds(const Collectible& definition) {
    // Rows of an earlier draw go first; otherwise the second UpdateVisual, made when the popup is
    // rendered, would list each threshold twice.
    if (engine::Node* vert = RewardsVert.Get()) {
        for (const auto& child : vert->Children()) {
            // Hiding the row first keeps it out of sight whatever the moment its destruction takes
            // effect.
            child->SetActive(false);
            child->Destroy();
        }
    }
    // With no rewards both the caption and the panel are hidden, and the hidden panel is what lets
    // UpdateVisual pick the compact frame.
    const bool any = !definition.rewards.empty();
    ShowNode(RewardsRect, any);
    ShowNode(RewardInfoRect, any);
    engine::Node* vert = RewardsVert.Get();
    if (!any || !vert) {
        return;
    }
    AddThresholdLines(*vert, definition.rewards);
}

void AddThresholdLines(engine::Node& vert, const std::vector<CollectibleQuantityReward>& rewards) {
    int index = 0;
    for (const CollectibleQuantityReward& reward : rewards) {
        engine::Node& row = pp::AddColumnRow(vert, fmt::format("Threshold{0}", index++), 28.0f);
        auto& line = row.AddComponent<ThresholdRewardInfo>();
        line.RewardParams = &pp::AddTermText(row, "Line", "HNT/HNT_ThresholdLine", 17.0f);
        // Each line owns a copy of its reward, so it does not depend on the caller's list staying
        // alive.
        line.SetReward(std::make_shared<CollectibleQuantityReward>(reward));
        line.UpdateVisual();
    }
}

// Closes by the same path as CollectWithoutReward, so a waiting reward is left as it is: nothing
// here redeems it.
void CollectiblePopupScript::CloseButtonSelected() {
    PlayTap();
    CollectWithoutReward();
}

// Closing is a request to the modal stack; without the event bound the popup stays where it is.
void CollectiblePopupScript::CollectWithoutReward() {
    if (SE_RemoveTopModalInStack) {
        SE_RemoveTopModalInStack->Raise();
    }
}

std::shared_ptr<IReward> CollectiblePopupScript::HeldReward() const {
    return reward_;
}

// The same object always matches. A different object matches when it carries the same id, so two
// copies of one reward are recognised as one.
bool CollectiblePopupScript::IsOwnReward(const std::shared_ptr<IReward>& reward) const {
    const auto collectible = std::dynamic_pointer_cast<CollectibleReward>(reward);
    if (!collectible || !reward_) {
        return false;
    }
    if (collectible == reward_) {
        return true;
    }
    const std::string id = collectible->UniqueId();
    // Two rewards with blank ids must not pass for the same one, so a blank id never matches.
    return !IsBlankText(id) && id == reward_->UniqueId();
}

// Places the parts by fixed distances from the panel's top, apart from Collect, which hangs from
// the foot. The returned pointers are borrowed: the nodes belong to the panel's tree, and
// BuildCollectiblePopupFor stores them in handles.
CollectiblePopupLayout BuildCollectiblePopupLayout(engine::Node& panel, float foundInHeight,
                                                   std::function<void()> onClose, std::function<void()> onCollect) {
    CollectiblePopupLayout parts;
    AddCornerCloseButton(panel, std::move(onClose));
    engine::Node& title = panel.AddChild("TitleRect");
    pp::PlaceBand(title, 14.0f, 40.0f, 60.0f);
    parts.Title = &pp::AddTermText(title, "Title", "", 26.0f);

    engine::Node& icon = panel.AddChild("Icon");
    pp::PlaceFromTop(icon, 62.0f, 96.0f, 96.0f);
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    // The picture should not catch taps meant for what lies behind it.
    image.raycastTarget = false;
    parts.Icon = &image;

    engine::Node& found = panel.AddChild("FoundNumRect");
    pp::PlaceBand(found, 166.0f, 30.0f, 24.0f);
    parts.FoundNum = &pp::AddTermText(found, "FoundNum", "HNT/HNT_FoundNum", 19.0f);
    parts.FoundNumRect = &found;

    engine::Node& where = panel.AddChild("FoundInRect");
    pp::PlaceBand(where, 198.0f, foundInHeight, 24.0f);
    parts.FoundIn = &pp::AddTermText(where, "FoundIn", "HNT/HNT_FoundIn", 17.0f);
    parts.FoundIn->GetNode().GetComponent<ui::Text>()->wrap = true;
    parts.FoundInLine = &where;

    // The parts below move with the height of the found-in line. For the popup's 30 units the
    // caption starts at 198 + 30 + 10 = 238 and the list at 268, ending at 388.
    const float below = 198.0f + foundInHeight + 10.0f;
    engine::Node& caption = panel.AddChild("RewardInfoRect");
    pp::PlaceBand(caption, below, 28.0f, 24.0f);
    pp::AddTermText(caption, "Caption", "HNT/HNT_ThresholdCaption", 17.0f);
    parts.RewardInfoRect = &caption;

    engine::Node& rewards = panel.AddChild("RewardsRect");
    pp::PlaceBand(rewards, below + 30.0f, 120.0f, 24.0f);
    pp::AddPanel(rewards);
    parts.RewardsRect = &rewards;
    parts.RewardsVert = &pp::AddScrollColumn(rewards, 2.0f);

    engine::Node& collect = panel.AddChild("CollectRect");
    auto& rt = collect.AddComponent<ui::RectTransform>();
    // Both anchors lie on the panel's lower edge and span its width. The size of -96 leaves 48
    // units free on each side, and the pivot at the bottom makes 20 the gap below the area.
    rt.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rt.SetPivot({0.5f, 0.0f});
    rt.SetSizeDelta({-96.0f, 56.0f});
    rt.SetAnchoredPosition({0.0f, 20.0f});
    parts.CollectButton = &pp::MakeButton(collect, "REW/REW_Collect", 20.0f, std::move(onCollect));
    parts.CollectRect = &collect;
    // Stays hidden until UpdateVisual finds a reward that is not redeemed.
    collect.SetActive(false);
    return parts;
}

ModalTemplate<CollectiblePopupScript> MakeCollectiblePopupTemplate(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder) {
    // The builder keeps its own copy of the binder, because it runs when a popup is instantiated
    // and the caller's binder may be gone by then.
    return {scene, "CollectiblePopup", [binder](engine::Node& root) -> CollectiblePopupScript& {
                auto& modal = BuildModalFrame<CollectiblePopupScript>(root, binder);
                modal.Container->SetAnchors({0.08f, 0.22f}, {0.92f, 0.78f});
                BuildCollectiblePopupFor(modal, 30.0f);
                return modal;
            }};
}

// The order is fixed: fill sets the sources, UpdateVisual reads them, and the raise hands over a
// finished popup. An empty fill is allowed and shows the frame alone.
void OpenCollectiblePopup(const ModalTemplate<CollectiblePopupScript>& popup, GameEventOfIModalViewBool* add,
                          const CollectiblePopupOpener& fill) {
    if (!popup || !add) {
        return;
    }
    CollectiblePopupScript* modal = popup.Instantiate();
    if (!modal) {
        return;
    }
    if (fill) {
        fill(*modal);
    }
    modal->UpdateVisual();
    add->Raise(modal, true);
}

RewardDetailModals MakeCollectibleDetailModals(engine::Scene& scene, const engine::AssetBinder& binder) {
    RewardDetailModals modals;
    // The maker returns the drawn popup without raising any event, so putting it on the stack is
    // left to the caller. A reward of another class gives null, and no popup is instantiated for
    // it.
    modals[RewardType::Collectible] = [popup = MakeCollectiblePopupTemplate(scene, binder)](
                                          const std::shared_ptr<IReward>& reward) -> IModalView* {
        const auto collectible = std::dynamic_pointer_cast<CollectibleReward>(reward);
        CollectiblePopupScript* modal = collectible ? popup.Instantiate() : nullptr;
        if (modal) {
            modal->SetReward(collectible);
            modal->UpdateVisual();
        }
        return modal;
    };
    return modals;
}

// ---- one collection button ----

void CollectibleButtonWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_InstancedCollectibleUpdated", SE_InstancedCollectibleUpdated);
}

// The table is filled at the first enable and reused later, so switching the button off and on
// does not add a second handler.
void CollectibleButtonWidget::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedCollectibleUpdated,
                       [this](const std::shared_ptr<InstancedCollectible>& counter) {
                           OnInstancedCollectibleUpdated(counter);
                       });
    }
    listeners_.Enable();
}

void CollectibleButtonWidget::OnDisable() {
    listeners_.Disable();
}

// A held counter decides alone: if its own entry is missing, the button counts as unknown even
// when a base entry is set.
bool CollectibleButtonWidget::HasDefinition() const {
    if (Item) {
        return Item->Collectible != nullptr;
    }
    if (Prize) {
        return Prize->Collectible != nullptr;
    }
    return BaseItem || BasePrize;
}

// Base entries are read only when no counter is held, as in HasDefinition. A missing entry or a
// blank icon address ends in the unknown picture, so the result is never blank.
std::string CollectibleButtonWidget::collectibleAssetName() const {
    std::string address;
    if (Item && Item->Collectible) {
        address = Item->Collectible->iconName;
    } else if (Prize && Prize->Collectible) {
        address = Prize->Collectible->iconName;
    } else if (!Item && !Prize && BaseItem) {
        address = BaseItem->iconName;
    } else if (!Item && !Prize && BasePrize) {
        address = BasePrize->iconName;
    }
    return IsBlankText(address) ? std::string(kUnknownCollectible) : address;
}

void CollectibleButtonWidget::UpdateVisual() {
    const bool known = HasDefinition();
    const std::int32_t found = Item ? Item->QuantityFound : (Prize ? Prize->QuantityFound : 0);
    if (ui::Button* button = ItemButton.Get()) {
        button->SetInteractable(known);
    }
    if (ui::Image* image = ItemImage.Get()) {
        image->LoadSprite(known ? collectibleAssetName() : std::string(kUnknownCollectible));
        // The tint asks for a counter as well, so a bare catalogue entry keeps its colours
        // although its count is 0.
        image->color = CollectibleIconTint((Item || Prize) && found == 0);
    }
    if (ui::Text* count = CountText.Get()) {
        // A catalogue entry without a counter reads ×0, while a button without a definition reads
        // ?.
        count->SetText(known ? fmt::format("×{0}", found) : std::string("?"));
    }
}

// The event reports every collectible, so the button picks its own by KeyId. Taking over the
// counter also turns a button that held none into a known one at the first find.
void CollectibleButtonWidget::OnInstancedCollectibleUpdated(
    const std::shared_ptr<InstancedCollectible>& counter) {
    if (counter && counter->KeyId == KeyId) {
        Item = counter;
        UpdateVisual();
    }
}

void CollectibleButtonWidget::OnItemButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // All four sources are handed over, null ones included, and the popup's own order of
    // precedence picks the one to show. The fill runs within this call, so capturing this is
    // enough.
    OpenCollectiblePopup(CollectiblePopupPrefab, SE_AddModalViewStack, [this](CollectiblePopupScript& popup) {
        popup.SetCollectible(Item);
        popup.SetPrize(Prize);
        popup.SetDefinition(BaseItem);
        popup.SetPrizeDefinition(BasePrize);
    });
}

// ---- one prize ----

void MotivationRewardWidget::UpdateVisual() {
    // The prize must be assigned before the draw; without one the tile keeps what it showed.
    if (!Item) {
        return;
    }
    if (ui::LocalizedText* params = MotivationParams.Get()) {
        // Both parameters are passed as text in the language of the moment, not as terms, so a
        // change of language needs another draw.
        params->SetParameter("Mot", MotivationHelpers::LocalizedString(Item->Motivation));
        params->SetParameter("Name", Translated(Item->displayNameKey));
    }
    if (ui::Image* icon = Icon.Get()) {
        icon->LoadSprite(Item->iconName);
    }
}

}  // namespace vr
