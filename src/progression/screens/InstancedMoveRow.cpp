// A move row of the moves page: the allocation amount, the row and its template.

#include "progression/screens/MoveScreenParts.h"

namespace vr {

using namespace move_screen_parts;

// Turns the player's amount choice into the number shown on the add button. The allocation type
// decides which of the two selections counts, and the other one is ignored. Types or selections
// without a case give 0.
std::int32_t AddButtonAmount(const SelectedResourceEnum& choice, std::int32_t balance) {
    if (choice.CurrentAllocationType == ResourceAllocationType::Percent) {
        switch (choice.CurrentSelection) {
            case ResourceAmountType::One:
                // A single unit is capped by the balance, so an empty balance gives 0 here, unlike
                // the numerical Max below.
                return std::min(balance, 1);
            case ResourceAmountType::TenPercent:
            case ResourceAmountType::FiftyPercent:
            case ResourceAmountType::Max:
                return choice.AmountFor(balance);
        }
        return 0;
    }
    if (choice.CurrentAllocationType == ResourceAllocationType::Numerical) {
        switch (choice.CurrentNumericalSelection) {
            case NumericalResourceAmountType::Max:
                // Max never goes below 1: a balance of 250 gives 250, but a balance of 0 gives 1.
                // OnResourceUpdated then finds the balance smaller than the amount and switches
                // the button off.
                return std::max(1, balance);
            case NumericalResourceAmountType::One:
            case NumericalResourceAmountType::Ten:
            case NumericalResourceAmountType::Fifty:
            case NumericalResourceAmountType::Hundred:
                return choice.AmountFor(balance);
        }
    }
    return 0;
}

// ---- move row

void InstancedMoveRow::Bind(engine::AssetBinder& b) {
    InstancedMoveWidget::Bind(b);
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("SE_ResourceAllocAmountTypeUpdated", SE_ResourceAllocAmountTypeUpdated);
    b.Field("SE_NumericalResourceAllocAmountTypeUpdated", SE_NumericalResourceAllocAmountTypeUpdated);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalToStack);
}

// Fills the listener table once; OnEnable and OnDisable switch it on and off.
void InstancedMoveRow::Awake() {
    listeners_.Add(&ResourceUpdatedGameEvent, [this](ResourceType type) { OnResourceUpdated(type); });
    // The two amount events carry the new choice but no resource. The row passes its own resource
    // so that the filter in OnResourceUpdated lets the refresh through.
    listeners_.Add(&SE_ResourceAllocAmountTypeUpdated, [this](ResourceAmountType) { OnResourceUpdated(RequiredResource()); });
    listeners_.Add(&SE_NumericalResourceAllocAmountTypeUpdated,
                   [this](NumericalResourceAmountType) { OnResourceUpdated(RequiredResource()); });
}

void InstancedMoveRow::OnEnable() {
    if (ui::RectTransform* container = ProgressContainer.Get()) {
        // The full width must be known before ShowProgress multiplies by it. Without a container
        // the earlier value stays.
        maxProgressWidth = container->width();
    }
    ShowProgress(0.0f);
    InstancedMoveWidget::OnEnable();
    listeners_.Enable();
}

void InstancedMoveRow::OnDisable() {
    listeners_.Disable();
    InstancedMoveWidget::OnDisable();
}

ResourceType InstancedMoveRow::RequiredResource() const {
    // A row without a move or definition counts as a mana row, so callers get a usable type before
    // a move is set.
    return Move() && Move()->BaseAbility ? Move()->BaseAbility->RequiredResource : ResourceType::Mana;
}

// All three layers are compared with the same value, so at most one is on. They occupy the same
// rectangle, and two at once would cover each other.
void InstancedMoveRow::UpdateActiveOverlay(ActiveOverlay overlay) {
    overlay_ = overlay;
    SetActive(MoveLockedLayer, overlay == ActiveOverlay::Locked);
    SetActive(MoveAvailableLayer, overlay == ActiveOverlay::Purchasable);
    SetActive(UnlockedLayer, overlay == ActiveOverlay::Unlocked);
}

// Recomputes the add amount and the button's state for the row's own resource; updates of the
// other resources are dropped.
void InstancedMoveRow::OnResourceUpdated(ResourceType type) {
    if (type != RequiredResource()) {
        return;
    }
    const std::int32_t balance = ResourceBalance();
    // Without a shared amount choice the button shows 0.
    const std::int32_t n = CurrentResourceAmount ? AddButtonAmount(*CurrentResourceAmount, balance) : 0;
    Param(AddButtonParamsManager, "amt", std::to_string(n));
    if (ui::Button* add = AddResourceButton.Get()) {
        // The button is usable only when the balance covers the amount shown. With 7 units and an
        // amount of 10 the label still reads 10, but the button is off.
        add->SetInteractable(balance >= n);
    }
}

// Shows the purchasable layer and fills in its price and name. A missing definition gives a price
// of 0 and an empty name rather than the values of an earlier move.
void InstancedMoveRow::UpdatePurchaseButton() {
    UpdateActiveOverlay(ActiveOverlay::Purchasable);
    const AbilityMove* definition = Move() ? Move()->BaseAbility.get() : nullptr;
    Param(PurchaseButtonParams, "amt",
          BigIntegerNumericalFormatter::FormatNumberString(BigInteger(definition ? definition->GoldCost : 0), 10, false));
    Param(PurchaseButtonParams, "MoveName", definition ? Translated(definition->DisplayNameKey) : std::string());
}

void InstancedMoveRow::ShowLevel() {
    if (ui::Text* level = LevelNumber.Get(); level && Move()) {
        level->SetText(LongFormatter::FormatNumberString(Move()->CurrentLevel, 7, true));
    }
}

void InstancedMoveRow::ShowProgress(float fraction) {
    // The finite check comes before the clamp because std::clamp would pass NaN through, and an
    // infinite fraction should not fill the bar. In a container 240 wide, 0.25 gives 60, 1.5 gives
    // 240, and infinity or NaN gives 0.
    const float share = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.0f;
    animateToWidth = share * maxProgressWidth;
    if (ui::RectTransform* bar = ProgressImage.Get()) {
        // Only the width changes. The height part of the size delta is kept because the bar's
        // anchors already stretch it vertically.
        bar->SetSizeDelta({animateToWidth, bar->sizeDelta().y});
    }
}

void InstancedMoveRow::ShowAllocated() {
    if (ui::Text* applied = ResourcesAppliedText.Get(); applied && Move()) {
        applied->SetText(std::to_string(Move()->ResourceAllocated));
    }
    // The add button depends on the balance, so it is recomputed together with the allocated
    // amount.
    OnResourceUpdated(RequiredResource());
}

// Draws the row for its current move, from the names and icons to the layer that fits its state.
// Without a definition it returns before switching the body on, so an empty row stays hidden.
void InstancedMoveRow::ShowMove() {
    const std::shared_ptr<InstancedMove>& move = Move();
    const AbilityMove* definition = move ? move->BaseAbility.get() : nullptr;
    if (!definition) {
        return;
    }
    // The body is built switched off and ShowReset hides it again, so each successful draw has to
    // show it.
    SetActive(Body, true);
    SetTerm(MoveNameLocalize, TermOf(definition->DisplayNameKey));
    OnResourceUpdated(RequiredResource());
    const bool unlocked = GetIsUnlockled();
    const bool stamina = definition->RequiredResource == ResourceType::Stamina;
    if (ui::Button* add = AddResourceButton.Get()) {
        if (auto* image = add->GetNode().GetComponent<ui::Image>()) {
            image->color = stamina ? ui::Color{0.3f, 0.65f, 0.35f, 1.0f} : ui::Color{0.3f, 0.45f, 0.85f, 1.0f};
        }
    }
    Sprite(ResourceIcon, stamina ? StaminaResourceIcon : ManaResourceIcon);
    Sprite(AFDFIcon, definition->IsDefensive ? DFIconSprite : AFIconSprite);
    ShowLevel();
    if (ui::Text* applied = ResourcesAppliedText.Get()) {
        applied->SetText(std::to_string(move->ResourceAllocated));
    }
    // Unlocked is tested first, so a move the player already has is not offered for sale. Only a
    // move that is neither unlocked nor purchasable shows the locked layer.
    if (unlocked) {
        UpdateActiveOverlay(ActiveOverlay::Unlocked);
    } else if (CanPurchaseMove()) {
        UpdateActiveOverlay(ActiveOverlay::Purchasable);
        // This branch shows the layer without filling in the price; that is done by
        // UpdatePurchaseButton.
        ClearPurchaseButtonInitialized();
    } else {
        UpdateActiveOverlay(ActiveOverlay::Locked);
    }
    LoadIcon(MoveIcon, definition->IconName);
    // The locked layer has its own, darker copy of the icon, so the same sprite is loaded twice.
    LoadIcon(LockedMoveIcon, definition->IconName);
    // The bar restarts from empty, so the width reached by the previous move does not carry over.
    ShowProgress(0.0f);
}

// Hiding the body is enough, since ShowMove rewrites the contents when a move returns.
void InstancedMoveRow::ShowReset() {
    SetActive(Body, false);
}

void InstancedMoveRow::OnMoveIconButtonSelected() {
    Tap(SE_RequestPlayButtonTap);
    InstancedMoveDetailModal* modal = MoveDetailModal ? MoveDetailModal() : nullptr;
    if (!modal || !Move()) {
        return;
    }
    // The move has to be set before UpdateVisual, which reads it, and both come before the event,
    // so the modal is already filled in when it is put on the stack.
    modal->instancedMove = Move();
    modal->UpdateVisual();
    if (SE_AddModalToStack) {
        SE_AddModalToStack->Raise(modal, SubscreenName::MovesScreen, true);
    }
}

// ---- template

InstancedMoveRow& BuildMoveRow(engine::Node& parent, const engine::AssetBinder& binder, int index, float top,
                               float height, std::function<InstancedMoveDetailModal*()> detail) {
    engine::Node& row = Across(parent, "MoveRow " + std::to_string(index), top, height, 10.0f);
    // Built switched off, so its listeners register with every field bound.
    row.SetActive(false);
    auto& widget = row.AddComponent<InstancedMoveRow>();
    widget.MoveIndex = index;
    widget.MoveDetailModal = std::move(detail);
    // The binder is narrowed to this component's type name before the fields are bound.
    engine::AssetBinder own = binder.ForComponent(widget.TypeName());
    widget.Bind(own);
    engine::Node& body = row.AddChild("Body");
    body.AddComponent<ui::RectTransform>().Stretch();
    Panel(body);
    // Stays off until ShowMove has something to show.
    body.SetActive(false);
    widget.Body = engine::Handle<engine::Node>(body);
    // The click handlers share this handle and test it first, so they do nothing once the row is
    // gone.
    const auto self = engine::Handle<InstancedMoveRow>(widget);
    // The icon is the button that opens the move's detail.
    engine::Node& iconButton = Place(body, "MoveIconButton", 8.0f, 8.0f, 64.0f, 64.0f);
    auto& iconBack = iconButton.AddComponent<ui::Image>();
    iconBack.color = {0.08f, 0.08f, 0.1f, 1.0f};
    iconButton.AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self) {
            self->OnMoveIconButtonSelected();
        }
    });
    engine::Node& icon = iconButton.AddChild("MoveIcon");
    icon.AddComponent<ui::RectTransform>().Stretch({4.0f, 4.0f}, {-4.0f, -4.0f});
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    // The picture lies over the button's own image, and taking no pointer hits leaves them to the
    // button.
    iconImage.raycastTarget = false;
    widget.MoveIcon = iconImage;
    widget.MoveNameLocalize = Text(body, "MoveName", "", 82.0f, 6.0f, 250.0f, 28.0f, 21.0f);
    widget.AFDFIcon = IconNode(body, "AFDFIcon", 340.0f, 8.0f, 24.0f);
    Text(body, "LevelLabel", "PRG/PRG_MoveRowLevel", 372.0f, 6.0f, 60.0f, 28.0f, 16.0f, ui::TextAlign::MiddleRight);
    engine::Node& level = Place(body, "LevelNumber", 434.0f, 6.0f, 66.0f, 28.0f);
    widget.LevelNumber = Label(level, 21.0f, ui::TextAlign::MiddleLeft);
    widget.LevelNumber->SetText("0");
    widget.ResourceIcon = IconNode(body, "ResourceIcon", 82.0f, 40.0f, 22.0f);
    engine::Node& applied = Place(body, "ResourcesAppliedText", 108.0f, 38.0f, 90.0f, 26.0f);
    widget.ResourcesAppliedText = Label(applied, 18.0f, ui::TextAlign::MiddleLeft);
    widget.ResourcesAppliedText->SetText("0");
    engine::Node& progress = Place(body, "ProgressContainer", 82.0f, 68.0f, 240.0f, 10.0f);
    auto& progressBack = progress.AddComponent<ui::Image>();
    progressBack.color = {0.05f, 0.05f, 0.08f, 1.0f};
    progressBack.raycastTarget = false;
    widget.ProgressContainer = *progress.GetComponent<ui::RectTransform>();
    engine::Node& bar = progress.AddChild("ProgressImage");
    auto& barRect = bar.AddComponent<ui::RectTransform>();
    // Both horizontal anchors sit on the left edge, so the size delta's x is the bar's width in
    // full, while the vertical anchors stretch it to the container's height. With the pivot on the
    // left the bar grows rightwards.
    barRect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    barRect.SetPivot({0.0f, 0.5f});
    barRect.SetSizeDelta({0.0f, 0.0f});
    auto& barImage = bar.AddComponent<ui::Image>();
    barImage.color = {0.95f, 0.85f, 0.4f, 1.0f};
    barImage.raycastTarget = false;
    widget.ProgressImage = barRect;
    // The three layers share the right-hand side.
    engine::Node& locked = Place(body, "MoveLockedLayer", 330.0f, 38.0f, 170.0f, 44.0f);
    widget.MoveLockedLayer = engine::Handle<engine::Node>(locked);
    Panel(locked, {0.1f, 0.1f, 0.12f, 1.0f});
    widget.LockedMoveIcon = IconNode(locked, "LockedMoveIcon", 4.0f, 4.0f, 36.0f);
    widget.LockedMoveIcon->color = {0.4f, 0.4f, 0.4f, 1.0f};
    Text(locked, "LockedText", "PRG/PRG_MoveLocked", 44.0f, 0.0f, 122.0f, 44.0f, 17.0f);
    engine::Node& available = Place(body, "MoveAvailableLayer", 330.0f, 38.0f, 170.0f, 44.0f);
    widget.MoveAvailableLayer = engine::Handle<engine::Node>(available);
    engine::Node& price = available.AddChild("PurchaseButton");
    price.AddComponent<ui::RectTransform>().Stretch();
    MakeButton(price, "PRG/PRG_MovePrice", 18.0f, [self] {
        if (self) {
            self->OnPurchaseWithGold();
        }
    }, {0.72f, 0.56f, 0.18f, 1.0f});
    widget.PurchaseButtonImage = price.GetComponent<ui::Image>();
    // The Label child is found right after MakeButton and dereferenced unchecked, so this line
    // depends on MakeButton having created it.
    widget.PurchaseButtonParams = price.Find("Label")->GetComponent<ui::LocalizedText>();
    widget.PurchaseButtonParams->SetParameter("amt", "0");
    widget.PurchaseButtonParams->SetParameter("MoveName", "");
    available.SetActive(false);
    engine::Node& unlocked = Place(body, "UnlockedLayer", 330.0f, 38.0f, 170.0f, 44.0f);
    widget.UnlockedLayer = engine::Handle<engine::Node>(unlocked);
    engine::Node& add = unlocked.AddChild("AddResourceButton");
    add.AddComponent<ui::RectTransform>().Stretch();
    widget.AddResourceButton = MakeButton(add, "PRG/PRG_MoveAdd", 19.0f, [self] {
        if (self) {
            self->OnAddResourceClicked();
        }
    });
    widget.AddButtonParamsManager = add.Find("Label")->GetComponent<ui::LocalizedText>();
    widget.AddButtonParamsManager->SetParameter("amt", "0");
    unlocked.SetActive(false);
    // Switched on last, because OnEnable measures ProgressContainer and sizes ProgressImage, and
    // both handles must be set by then.
    row.SetActive(true);
    return widget;
}

}  // namespace vr
