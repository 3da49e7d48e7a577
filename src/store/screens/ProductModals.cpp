/*
 * Fills and runs the store's three product modals. Each template function at the end builds a node
 * tree in code and stores handles to its parts, plus the callbacks that draw item rows, in the
 * modal; UpdateVisual later fills those parts from the modal's product and does nothing useful
 * until one is set. The purchase modal reaches the rest of the app through events: it raises a
 * request with the product's IdKey, hears the outcome through its listener table, and asks for its
 * own removal rather than destroying itself. The flags leaving_ and closing_ are set before such a
 * removal is raised, so events that lead back into the modal do not start it again.
 */
#include "store/screens/ProductModals.h"

#include "app/ClearChildren.h"
#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "common/LocalizedStringExtensions.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/StoreQualification.h"
#include "store/screens/BundlesScreen.h"
#include "store/screens/HeroItemRows.h"
#include "store/screens/StoreParts.h"

namespace vr {

namespace pp = page_parts;

namespace {

// The hero preview of a product with a hero item; without one the portrait and game piece hide.
void ShowHeroPreview(const IAPProduct& product, const engine::Handle<ui::Image>& portrait,
                     const engine::Handle<engine::Node>& highlight, const engine::Handle<ui::Image>& gamepiece) {
    const IAPItem* hero = FirstHeroItem(product);
    pp::Show(highlight, hero != nullptr);
    pp::Show(portrait, hero != nullptr);
    pp::Show(gamepiece, hero != nullptr);
    // HeroPortrait and HeroGamepiece take the item by reference, so the pointer must be tested
    // before it is dereferenced here.
    if (hero) {
        ShowCatalogueSprite(portrait.Get(), HeroPortrait(*hero));
        ShowCatalogueSprite(gamepiece.Get(), HeroGamepiece(*hero));
    }
}

// Rebuilds the rows in two passes: hero items first, in product order, then the items ShownItems
// picks. With items gold, hero, gems the hero row therefore stands on top although it is second in
// the product. Either callback may be empty, which leaves out its kind of row.
void FillItems(engine::Node* column, const IAPProduct& product,
               const std::function<void(engine::Node&, const IAPItem&)>& line,
               const std::function<void(engine::Node&, const IAPItem&)>& heroLine) {
    if (!column) {
        return;
    }
    // UpdateVisual can run more than once on the same modal; without the clearing, each run would
    // append a second set of rows.
    ClearChildren(*column);
    for (const IAPItem& item : product.Items()) {
        if (item.ItemType == IAPItemType::Hero && heroLine) {
            heroLine(*column, item);
        }
    }
    for (const IAPItem* item : ShownItems(product, false)) {
        // Calling an empty std::function throws, hence the test before each use.
        if (line) {
            line(*column, *item);
        }
    }
}

// Adds one row, icon on the left and text on the right, and fills it at once. The row's number is
// the count of children before it is added: the first row of an empty column is "Item 0", and a
// row added after two others is "Item 2".
void BuildItemLine(engine::Node& column, const IAPItem& item) {
    engine::Node& row = pp::AddColumnRow(column, "Item " + std::to_string(column.Children().size()), 34.0f);
    auto& line = row.AddComponent<IAPBundleItem>();
    // The row keeps its own copy of the item, so a later UpdateVisual on it does not depend on the
    // product still being there.
    line.item = item;
    engine::Node& icon = row.AddChild("Icon");
    pp::PlaceTopLeft(icon, 8.0f, 3.0f, 28.0f, 28.0f);
    auto& image = icon.AddComponent<ui::Image>();
    image.preserveAspect = true;
    line.Icon = image;
    engine::Node& text = row.AddChild("TextRect");
    // The icon ends at 8 + 28 = 36, so a left inset of 44 leaves a gap of 8 before the text.
    text.AddComponent<ui::RectTransform>().Stretch({44.0f, 0.0f}, {-8.0f, 0.0f});
    line.ItemLocalize = pp::AddTermText(text, "Text", "", 17.0f, ui::TextAlign::MiddleLeft);
    // Must come last: UpdateVisual skips a part whose handle is still empty, so an earlier call
    // would leave the row blank.
    line.UpdateVisual();
}

// Both margins are given as positive distances from the container's edges; the top one is negated
// because the upper corner's offset runs downwards. For example, top 246 and bottom 70 give the
// offsets {16, 70} and {-16, -246}. The node returned is the inner scroll column that takes the
// rows, not the area around it.
engine::Node& AddColumn(engine::Node& container, float top, float bottom) {
    engine::Node& area = container.AddChild("ItemsArea");
    area.AddComponent<ui::RectTransform>().Stretch({16.0f, bottom}, {-16.0f, -top});
    engine::Node& column = pp::AddScrollColumn(area, 2.0f);
    column.SetName("ItemVert");
    return column;
}

// Creates the picture parts shared by the purchase and results modals and writes their handles
// into the caller's fields. The highlight is 104 wide at 128 and the portrait 96 wide at 132, so a
// rim of 4 shows on each side; ShowHeroPreview later shows or hides the two together.
void AddPreview(engine::Node& container, engine::Handle<ui::Image>& icon, engine::Handle<ui::Image>& portrait,
                engine::Handle<engine::Node>& highlight, engine::Handle<ui::Image>& gamepiece) {
    engine::Node& iconNode = container.AddChild("Icon");
    pp::PlaceTopLeft(iconNode, 16.0f, 16.0f, 96.0f, 96.0f);
    auto& iconImage = iconNode.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    icon = iconImage;
    engine::Node& light = container.AddChild("PortraitHighlight");
    pp::PlaceTopLeft(light, 128.0f, 12.0f, 104.0f, 104.0f);
    pp::AddPanel(light, {0.55f, 0.45f, 0.15f, 1.0f});
    highlight = engine::Handle<engine::Node>(&light);
    engine::Node& portraitNode = container.AddChild("Portrait");
    pp::PlaceTopLeft(portraitNode, 132.0f, 16.0f, 96.0f, 96.0f);
    auto& portraitImage = portraitNode.AddComponent<ui::Image>();
    portraitImage.preserveAspect = true;
    portrait = portraitImage;
    engine::Node& pieceNode = container.AddChild("Gamepiece");
    pp::PlaceTopLeft(pieceNode, 240.0f, 40.0f, 72.0f, 72.0f);
    auto& pieceImage = pieceNode.AddComponent<ui::Image>();
    pieceImage.preserveAspect = true;
    gamepiece = pieceImage;
}

}  // namespace

// Reasons 1 and 4 give "Canceled", and 0, 2, 3, 5, 6 and 7 give "Failed". Values such as -1 or 8
// give nullopt, which PurchaseErrorModal::UpdateVisual takes as a sign to leave the title as it
// is.
std::optional<std::string> ErrorTitleTerm(int reason) {
    if (reason < 0 || reason > 7) {
        return std::nullopt;
    }
    return (reason == 1 || reason == 4) ? "Canceled" : "Failed";
}

// Redraws the row from its item. An item without an icon name hides the icon's node, while the
// text keeps its place; the quantity goes into the translated description as the parameter "x".
void IAPBundleItem::UpdateVisual() {
    const std::string icon = item.IconName();
    if (Icon) {
        Icon->GetNode().SetActive(!icon.empty());
        ShowCatalogueSprite(Icon.Get(), icon);
    }
    if (ItemLocalize) {
        ItemLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(item.DescKey));
        ItemLocalize->SetParameter("x", std::to_string(item.Quantity));
    }
}

void IAPPurchaseModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_FirebaseIAPDataUpdated", SE_FirebaseIAPDataUpdated);
    b.Field("SE_RequestIAPPurchase", SE_RequestIAPPurchase);
    b.Field("SE_IAPPurchaseSuccess", SE_IAPPurchaseSuccess);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    // Registers the handler once even if Bind runs again; a second entry would handle each
    // purchase result twice. The table is given the address of the event field, and the handler
    // hears nothing until OnEnable turns the table on.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPPurchaseSuccess, [this](const std::shared_ptr<IAPProduct>& p, bool success) {
            OnIAPPurchaseSuccess(p, success);
        });
    }
}

void IAPPurchaseModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

// Undoes OnEnable in reverse order: listening stops before the base class disables, so no purchase
// result is handled halfway through.
void IAPPurchaseModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

// Redraws the whole modal from the product. Every part that may be missing is tested first, so a
// layout without, say, a price label still works.
void IAPPurchaseModal::UpdateVisual() {
    if (!product) {
        return;
    }
    ShowHeroPreview(*product, Portrait, PortraitHighlight, Gamepiece);
    ShowCatalogueSprite(Icon.Get(), product->Thumbnail);
    // A duration above 0 marks a timed offer. With 0 the time line is hidden and neither this
    // method nor Update starts a countdown.
    pp::Show(DurationContainer, product->Duration > 0);
    FillItems(ItemVert.Get(), *product, BundleItemPrefab, CharacterBundleItemPrefab);
    if (TitleText) {
        TitleText->SetText(StoreTitle(*product));
    }
    if (PriceText) {
        PriceText->SetText(StorePrice(*product));
    }
    if (DescText) {
        DescText->SetText(StoreDescription(*product));
    }
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(CanAskToBuy(*product));
    }
    // Shows the remaining time at once instead of waiting for the next second in Update. It stands
    // last because an offer that has already ended raises the modal's removal from inside this
    // call.
    if (product->Duration > 0) {
        CalculateRemainingTime();
    }
}

// Works out the time left, then either writes it into the time line or, when the offer is over,
// asks for the modal to go. After leaving_ is set it does nothing, so an ended offer raises its
// events once and not again every second.
void IAPPurchaseModal::CalculateRemainingTime() {
    if (!product || leaving_) {
        return;
    }
    // The record may be null, and the null is passed on to RemainingSeconds. Keeping it in a local
    // holds it for as long as the raw pointer taken from it is in use.
    const auto record = SO_PlayerIAPData ? SO_PlayerIAPData->RecordOf(product->IdKey) : nullptr;
    // MinValue stands for "time not known". It is turned into nullopt below, since converting it
    // to Unix seconds would give a huge negative number that looks like a real time.
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    const auto remaining = RemainingSeconds(*product, record.get(),
                                            now.IsMinValue() ? std::nullopt
                                                             : std::optional<std::int64_t>(now.ToUnixTimeSeconds()));
    // No result counts the same as an ended offer: nullopt, 0 and negative values all close the
    // modal, while 1 still shows a last second.
    if (!remaining || *remaining <= 0) {
        // Set before the events are raised, so a handler that leads back here or into
        // OnIAPPurchaseSuccess does not ask for the removal a second time.
        leaving_ = true;
        // The data update goes out before the removal, while this modal has not yet asked to be
        // taken away.
        if (SE_FirebaseIAPDataUpdated) {
            SE_FirebaseIAPDataUpdated->Raise();
        }
        if (SE_RemoveModalView) {
            SE_RemoveModalView->Raise(this);
        }
        return;
    }
    const RemainingParts parts =
        RemainingTimeParts(*remaining, [this](const std::string& term) { return pp::Translate(GetEngine(), term); });
    // The four values fill placeholders of one translated sentence, so each language can order the
    // parts its own way.
    if (TimeParams) {
        TimeParams->SetParameter("d", parts.d);
        TimeParams->SetParameter("h", parts.h);
        TimeParams->SetParameter("m", parts.m);
        TimeParams->SetParameter("s", parts.s);
    }
}

// Recalculates when CountdownSecondPassed says so, not on every frame. The product tests come
// first, so an untimed offer never reaches the countdown helper.
void IAPPurchaseModal::Update() {
    if (product && product->Duration > 0 && CountdownSecondPassed(t, GetEngine())) {
        CalculateRemainingTime();
    }
}

// Turns the button off while the request's handlers run, so a second tap in that time cannot send
// the request twice, then lets CanAskToBuy decide its state afresh. The outcome itself arrives
// later in OnIAPPurchaseSuccess.
void IAPPurchaseModal::OnPurchaseButtonSelected() {
    PlayTap();
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(false);
    }
    if (product && SE_RequestIAPPurchase) {
        SE_RequestIAPPurchase->Raise(product->IdKey);
    }
    // Tested again because the handlers of the request ran in between. Without a product the
    // button stays off.
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(product && CanAskToBuy(*product));
    }
}

void IAPPurchaseModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

// A success closes the modal unless leaving_ shows that a removal was already raised. Every other
// case falls through to the button, including a success that finds the modal already leaving.
void IAPPurchaseModal::OnIAPPurchaseSuccess(const std::shared_ptr<IAPProduct>&, bool success) {
    if (success && !leaving_ && SE_RemoveModalView) {
        leaving_ = true;
        SE_RemoveModalView->Raise(this);
    } else if (PurchaseButton && product) {
        // A purchase that did not go through frees the button again.
        PurchaseButton->SetInteractable(CanAskToBuy(*product));
    }
}

void IAPPurchaseResultsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

// The sound plays after the base class has rendered the contents, once per render. An empty
// PurchaseAudio means a silent modal.
void IAPPurchaseResultsModal::RenderContents(engine::Node* parent) {
    ModalView::RenderContents(parent);
    if (PurchaseAudio) {
        PurchaseAudio();
    }
}

// Fills the same preview and item list as the purchase modal, but has no price, time or button to
// keep up to date.
void IAPPurchaseResultsModal::UpdateVisual() {
    if (!product) {
        return;
    }
    ShowHeroPreview(*product, Portrait, PortraitHighlight, Gamepiece);
    ShowCatalogueSprite(Icon.Get(), product->Thumbnail);
    FillItems(ItemVert.Get(), *product, BundleItemPrefab, CharacterBundleItemPrefab);
}

void IAPPurchaseResultsModal::OnXButtonSelected() {
    PlayTap();
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
}

void PurchaseErrorModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    b.Field("SE_RemoveModalStack", SE_RemoveModalStack);
}

// Replaces the general problem text that the template put into the title. Without a product, or
// with a reason outside the known range, that text stays.
void PurchaseErrorModal::UpdateVisual() {
    const auto term = product ? ErrorTitleTerm(product->PurchaseFailureReason) : std::nullopt;
    if (term && TitleParams) {
        TitleParams->SetParameter("msg", pp::Translate(GetEngine(), *term));
    }
}

// Asks for the whole modal stack to be removed, not just this modal as CloseModal does.
void PurchaseErrorModal::OnOkButtonSelected() {
    PlayTap();
    if (SE_RemoveModalStack) {
        SE_RemoveModalStack->Raise();
    }
}

void PurchaseErrorModal::CloseModal() {
    // The removal it asks for names it again; one removal, one destruction.
    if (closing_) {
        return;
    }
    // The flag has to be set before the event: the removal calls CloseModal again, that inner call
    // returns at once, and the outer one goes on to the base class's closing.
    closing_ = true;
    if (RemoveCurrentModalGameEvent) {
        RemoveCurrentModalGameEvent->Raise(this);
    }
    ModalView::CloseModal();
}

// Returns a template whose builder runs later, so the binder is captured by value and does not
// depend on the caller's reference.
ModalTemplate<IAPPurchaseModal> MakeIAPPurchaseModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder) {
    return ModalTemplate<IAPPurchaseModal>(scene, "IAPPurchaseModal", [binder](engine::Node& root) -> IAPPurchaseModal& {
        auto& modal = BuildModalFrame<IAPPurchaseModal>(root, binder);
        modal.Container->SetAnchors({0.05f, 0.14f}, {0.95f, 0.88f});
        engine::Node& c = modal.Container->GetNode();
        // The button callbacks hold a handle instead of a reference and test it before use, so a
        // tap that arrives after the modal is gone does nothing.
        const engine::Handle<IAPPurchaseModal> self(modal);
        AddPreview(c, modal.Icon, modal.Portrait, modal.PortraitHighlight, modal.Gamepiece);
        AddCornerCloseButton(c, [self] {
            if (self) {
                self->OnXButtonSelected();
            }
        });
        // The bands follow each other below the preview, measured from the top: title 124 to 158,
        // description 160 to 212, time 214 to 242, then the item column from 246. Changing one
        // height means moving those after it.
        engine::Node& title = c.AddChild("TitleRect");
        pp::PlaceBand(title, 124.0f, 34.0f, 16.0f);
        modal.TitleText = pp::AddText(title, "Title", 22.0f, ui::TextAlign::MiddleLeft);
        engine::Node& desc = c.AddChild("DescRect");
        pp::PlaceBand(desc, 160.0f, 52.0f, 16.0f);
        auto& descText = pp::AddText(desc, "Desc", 15.0f, ui::TextAlign::UpperLeft);
        descText.wrap = true;
        modal.DescText = descText;
        engine::Node& duration = c.AddChild("DurationContainer");
        pp::PlaceBand(duration, 214.0f, 28.0f, 16.0f);
        modal.TimeParams = pp::AddTermText(duration, "Time", "STO/STO_EndsIn", 16.0f, ui::TextAlign::MiddleLeft);
        // Gives the placeholders empty values until CalculateRemainingTime writes the first real
        // ones.
        for (const char* part : {"d", "h", "m", "s"}) {
            modal.TimeParams->SetParameter(part, "");
        }
        modal.DurationContainer = engine::Handle<engine::Node>(&duration);
        engine::Node& column = AddColumn(c, 246.0f, 70.0f);
        modal.ItemVert = engine::Handle<engine::Node>(&column);
        engine::Node& buy = c.AddChild("PurchaseButton");
        auto& buyRect = buy.AddComponent<ui::RectTransform>();
        // Anchored and pivoted at the bottom centre: the button starts 14 above the edge and is 48
        // high, so it ends at 62, below the column's bottom margin of 70.
        buyRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        buyRect.SetPivot({0.5f, 0.0f});
        buyRect.SetSizeDelta({220.0f, 48.0f});
        buyRect.SetAnchoredPosition({0.0f, 14.0f});
        modal.PurchaseButton = PlainButton(buy, [self] {
            if (self) {
                self->OnPurchaseButtonSelected();
            }
        });
        modal.PriceText = pp::AddText(buy, "Label", 19.0f);
        modal.BundleItemPrefab = [](engine::Node& col, const IAPItem& item) { BuildItemLine(col, item); };
        // Hero rows need the binder to be built, so this callback carries its own copy; the plain
        // rows above do without.
        modal.CharacterBundleItemPrefab = [binder](engine::Node& col, const IAPItem& item) {
            BuildHeroInfoItem(col, item, binder);
        };
        return modal;
    });
}

// Same build as the purchase modal with less in it: the heading takes 124 to 158 and the items
// start at 164. With no button below, the column runs down to 16 above the edge.
ModalTemplate<IAPPurchaseResultsModal> MakeIAPPurchaseResultsModalTemplate(engine::Scene& scene,
                                                                           const engine::AssetBinder& binder,
                                                                           StoreModalOptions options) {
    return ModalTemplate<IAPPurchaseResultsModal>(
        scene, "IAPPurchaseResultsModal", [binder, options](engine::Node& root) -> IAPPurchaseResultsModal& {
            auto& modal = BuildModalFrame<IAPPurchaseResultsModal>(root, binder);
            modal.Container->SetAnchors({0.05f, 0.18f}, {0.95f, 0.84f});
            engine::Node& c = modal.Container->GetNode();
            const engine::Handle<IAPPurchaseResultsModal> self(modal);
            AddPreview(c, modal.Icon, modal.Portrait, modal.PortraitHighlight, modal.Gamepiece);
            AddCornerCloseButton(c, [self] {
                if (self) {
                    self->OnXButtonSelected();
                }
            });
            engine::Node& heading = c.AddChild("HeadingRect");
            pp::PlaceBand(heading, 124.0f, 34.0f, 16.0f);
            pp::AddTermText(heading, "Heading", "STO/STO_PurchaseComplete", 22.0f, ui::TextAlign::MiddleLeft);
            engine::Node& column = AddColumn(c, 164.0f, 16.0f);
            modal.ItemVert = engine::Handle<engine::Node>(&column);
            // Taken from the captured options, so every modal made from this template plays the
            // same sound; RenderContents calls it.
            modal.PurchaseAudio = options.PurchaseAudio;
            modal.BundleItemPrefab = [](engine::Node& col, const IAPItem& item) { BuildItemLine(col, item); };
            modal.CharacterBundleItemPrefab = [binder](engine::Node& col, const IAPItem& item) {
                BuildCharacterBundleItem(col, item, binder);
            };
            return modal;
        });
}

ModalTemplate<PurchaseErrorModal> MakePurchaseErrorModalTemplate(engine::Scene& scene,
                                                                 const engine::AssetBinder& binder) {
    return ModalTemplate<PurchaseErrorModal>(
        scene, "PurchaseErrorModal", [binder](engine::Node& root) -> PurchaseErrorModal& {
            auto& modal = BuildModalFrame<PurchaseErrorModal>(root, binder);
            modal.Container->SetAnchors({0.1f, 0.38f}, {0.9f, 0.62f});
            engine::Node& c = modal.Container->GetNode();
            const engine::Handle<PurchaseErrorModal> self(modal);
            engine::Node& title = c.AddChild("TitleRect");
            pp::PlaceBand(title, 20.0f, 40.0f, 16.0f);
            modal.TitleParams = pp::AddTermText(title, "Title", "STO/STO_PurchaseTitle", 24.0f);
            // The title's starting text. UpdateVisual overwrites this parameter when the failure
            // reason has a term of its own.
            modal.TitleParams->SetParameter("msg", pp::Translate(root.GetScene().GetEngine(), "STO/STO_PurchaseProblem"));
            engine::Node& message = c.AddChild("MessageRect");
            pp::PlaceBand(message, 66.0f, 40.0f, 16.0f);
            pp::AddTermText(message, "Message", "STO/STO_PurchaseErrorBody", 16.0f);
            engine::Node& ok = c.AddChild("OkButton");
            auto& okRect = ok.AddComponent<ui::RectTransform>();
            okRect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
            okRect.SetPivot({0.5f, 0.0f});
            okRect.SetSizeDelta({160.0f, 46.0f});
            okRect.SetAnchoredPosition({0.0f, 16.0f});
            pp::MakeButton(ok, "STO/STO_Ok", 18.0f, [self] {
                if (self) {
                    self->OnOkButtonSelected();
                }
            });
            return modal;
        });
}

}  // namespace vr
