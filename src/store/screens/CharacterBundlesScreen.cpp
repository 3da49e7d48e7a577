/*
 * Lists hero bundles one race at a time, on a store page and in a modal that share the race
 * buttons and the hero card. A tap raises SE_IAPRaceIdSelected with the race id; the buttons
 * answer by switching their highlights, and the view by refilling its card column. The page
 * remembers the race in SO_CurrentBundleRace and also filters by time and build, while the modal
 * keeps no race and starts from the default. Listeners must be enabled before the first raise,
 * since the views rely on hearing their own event to draw.
 */
#include "store/screens/CharacterBundlesScreen.h"

#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/StoreQualification.h"
#include "store/screens/StoreParts.h"

#include <algorithm>

namespace vr {

namespace pp = page_parts;

namespace {

constexpr const char* kDefaultRace = "Human";
// Each id is the option id looked up in a product, the value sent with the race event and the
// ending of the button's text term: Elf gives RCE/RCE_Elf. A changed spelling must still match the
// products and the terms.
constexpr const char* kRaces[] = {"Human", "Elf", "Dwarf"};

}  // namespace

void IAPRaceButton::Bind(engine::AssetBinder& b) {
    b.Field("SE_IAPRaceIdSelected", SE_IAPRaceIdSelected);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    // Without this check a second Bind would register the callback again, and one event would run
    // it twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPRaceIdSelected, [this](const std::string& id) { OnIAPRaceIdSelected(id); });
    }
}

// The highlight stays off until the next race event, so whoever shows the buttons has to raise one
// after they are enabled.
void IAPRaceButton::OnEnable() {
    pp::Show(Hightlight, false);
    listeners_.Enable();
}

void IAPRaceButton::OnDisable() {
    listeners_.Disable();
}

void IAPRaceButton::OnButtonSelected() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // The button does not light itself. Every listening button compares the id with its own, so
    // the new one goes on and the old one goes off through the same event.
    if (SE_IAPRaceIdSelected) {
        SE_IAPRaceIdSelected->Raise(RaceId);
    }
}

void IAPRaceButton::OnIAPRaceIdSelected(const std::string& raceId) {
    pp::Show(Hightlight, raceId == RaceId);
}

void IAPCharacterProductWidget::UpdateVisual() {
    // A product the store does not sell leaves the card exactly as it was, with the shared texts
    // and buttons not redrawn either.
    if (!product || !StoreSells(*product)) {
        return;
    }
    if (const IAPItem* hero = FirstHeroItem(*product)) {
        ShowCatalogueSprite(Portrait.Get(), HeroPortrait(*hero));
        ShowCatalogueSprite(Gamepiece.Get(), HeroGamepiece(*hero));
    }
    StoreCard::UpdateVisual();
}

// A null list gives an empty result, so callers need no check of their own.
std::vector<std::shared_ptr<IAPProduct>> HeroBundlesOfRace(const IAPProductListVariable* list,
                                                           const std::string& raceId) {
    std::vector<std::shared_ptr<IAPProduct>> out;
    if (!list) {
        return out;
    }
    for (const auto& product : list->CharacterBundles()) {
        if (product->HasItemWithOptionId(raceId) && StoreSells(*product)) {
            out.push_back(product);
        }
    }
    // Lower Priority comes first, and equal ones keep their list order: A(2), B(1), C(2) becomes
    // B, A, C.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
    return out;
}

// Narrows the race's bundles to those available at the given time and build. Erasing keeps the
// priority order, so no second sort is needed.
std::vector<std::shared_ptr<IAPProduct>> HeroBundlesFor(const IAPProductListVariable* list, const std::string& raceId,
                                                        std::optional<std::int64_t> nowSeconds,
                                                        const std::string& buildVersion) {
    auto out = HeroBundlesOfRace(list, raceId);
    std::erase_if(out, [&](const auto& product) { return !IsAvailable(*product, nowSeconds, buildVersion); });
    return out;
}

void CharacterBundlesScreen::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SO_CurrentBundleRace", SO_CurrentBundleRace);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_BuildNumber", SO_BuildNumber);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_IAPRaceIdSelected", SE_IAPRaceIdSelected);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPProductsUpdated, [this] { OnIAPProductsUpdated(); });
        listeners_.Add(&SE_IAPRaceIdSelected, [this](const std::string& id) { OnIAPRaceIdSelected(id); });
    }
}

void CharacterBundlesScreen::OnEnable() {
    // Goes first because the refresh at the end of this method raises the race event, which this
    // screen has to hear itself.
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
    OnIAPProductsUpdated();
}

void CharacterBundlesScreen::OnDisable() {
    listeners_.Disable();
    SubMatrixScreen::OnDisable();
}

// Redraws for the remembered race, so a product update while Elf is chosen stays on Elf; an empty
// value becomes Human first.
void CharacterBundlesScreen::OnIAPProductsUpdated() {
    if (SO_CurrentBundleRace && SO_CurrentBundleRace->Value.empty()) {
        SO_CurrentBundleRace->Value = kDefaultRace;
    }
    // A copy, because FilterIAPProducts writes to the same variable while this string may still be
    // in use as its argument.
    const std::string race = SO_CurrentBundleRace ? SO_CurrentBundleRace->Value : kDefaultRace;
    if (SE_IAPRaceIdSelected) {
        SE_IAPRaceIdSelected->Raise(race);
    } else {
        // With no event bound nobody would answer, so the cards are filled directly; the race
        // buttons then get no highlight.
        FilterIAPProducts(race);
    }
}

void CharacterBundlesScreen::FilterIAPProducts(const std::string& raceId) {
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    const std::string build =
        SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildVersion() : std::string();
    const auto products = HeroBundlesFor(
        SO_QualifiedIAPs, raceId,
        now.IsMinValue() ? std::nullopt : std::optional<std::int64_t>(now.ToUnixTimeSeconds()), build);
    FillStoreCards(BundlesVert.Get(), products, IAPBundlePrefab);
    // Stored so that the next product update finds this race again. Without the variable each
    // update falls back to Human.
    if (SO_CurrentBundleRace) {
        SO_CurrentBundleRace->Value = raceId;
    }
}

namespace {

void AddRaceButtons(engine::Node& parent, const engine::AssetBinder& binder) {
    engine::Node& races = parent.AddChild("RaceButtons");
    pp::PlaceBand(races, 8.0f, 48.0f, 12.0f);
    // Three across the band, stopping short of the page's information button.
    constexpr float kGap = 6.0f;
    // The two gaps take 12, so each button is (540 - 12 - 12) / 3 = 172 wide, less a third of
    // kClearance.
    constexpr float kWidth = (540.0f - 12.0f - info_button::kClearance - 2 * kGap) / 3;
    float left = 0.0f;
    for (const char* race : kRaces) {
        engine::Node& node = races.AddChild(std::string("Race ") + race);
        pp::PlaceTopLeft(node, left, 0.0f, kWidth, 48.0f);
        left += kWidth + kGap;
        engine::Node& light = node.AddChild("Hightlight");
        // Reaches 3 past the node on each side, so a rim shows around the face, which fills the
        // node exactly.
        light.AddComponent<ui::RectTransform>().Stretch({-3.0f, -3.0f}, {3.0f, 3.0f});
        pp::AddPanel(light, {0.85f, 0.7f, 0.25f, 1.0f});
        engine::Node& face = node.AddChild("Face");
        face.AddComponent<ui::RectTransform>().Stretch();
        auto& button = face.AddComponent<IAPRaceButton>();
        button.RaceId = race;
        button.Hightlight = engine::Handle<engine::Node>(&light);
        pp::BindAs(button, binder);
        // The tap handler holds a handle instead of a reference, so a tap after the button is gone
        // does nothing.
        const engine::Handle<IAPRaceButton> self(&button);
        pp::MakeButton(face, std::string("RCE/RCE_") + race, 18.0f, [self] {
            if (self) {
                self->OnButtonSelected();
            }
        });
    }
}

HeroCardPrefab HeroCardMaker(const engine::AssetBinder& binder, const OpenProductDetail& open) {
    // The binder and the callback are captured by copy, since the maker is kept by a view and runs
    // long after this function has returned.
    return [binder, open](engine::Node& list, const std::shared_ptr<IAPProduct>& product) -> StoreCard& {
        engine::Node& node = pp::AddColumnRow(list, "Hero " + product->IdKey, 176.0f);
        auto& card = AddStoreCard<IAPCharacterProductWidget>(node, product, binder, open);
        engine::Node& portrait = node.AddChild("Portrait");
        pp::PlaceTopLeft(portrait, 10.0f, 10.0f, 96.0f, 96.0f);
        card.Portrait = portrait.AddComponent<ui::Image>();
        engine::Node& piece = node.AddChild("Gamepiece");
        pp::PlaceTopLeft(piece, 112.0f, 50.0f, 56.0f, 56.0f);
        card.Gamepiece = piece.AddComponent<ui::Image>();
        // The right-hand parts share the edge 176 + 320 = 326 + 170 = 496. Downwards, the items
        // end at 42 + 78 = 120 and the buttons run from 128 to 168, inside the row's 176.
        BuildCardParts(node, card,
                       {.icon = {10.0f, 112.0f, 54.0f, 54.0f},
                        .title = {176.0f, 8.0f, 320.0f, 32.0f},
                        .itemsName = "ItemsVert",
                        .items = {176.0f, 42.0f, 320.0f, 78.0f},
                        .info = {176.0f, 128.0f, 40.0f, 40.0f},
                        .buy = {326.0f, 128.0f, 170.0f, 40.0f}});
        // AddStoreCard hid the node; it is shown last so that the card first becomes active with
        // all its parts wired.
        node.SetActive(true);
        return card;
    };
}

}  // namespace

CharacterBundlesScreen& BuildCharacterBundlesScreen(engine::Node& page, const engine::AssetBinder& binder,
                                                    OpenProductDetail open) {
    // The page is kept inactive while it is built, so the screen is not enabled before its column,
    // card maker and events are set. Its earlier state is restored at the end, and a hidden page
    // stays hidden.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<CharacterBundlesScreen>();
    AddRaceButtons(page, binder);
    engine::Node& area = page.AddChild("BundlesArea");
    // The top 66 are left for the race buttons, which end at 8 + 48 = 56, leaving a gap of 10.
    area.AddComponent<ui::RectTransform>().Stretch({12.0f, 12.0f}, {-12.0f, -66.0f});
    engine::Node& column = pp::AddScrollColumn(area, 8.0f);
    column.SetName("BundlesVert");
    screen.BundlesVert = engine::Handle<engine::Node>(&column);
    screen.IAPBundlePrefab = HeroCardMaker(binder, open);
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

void HireAHeroModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_IAPRaceIdSelected", SE_IAPRaceIdSelected);
    b.Field("SE_IAPPurchaseSuccess", SE_IAPPurchaseSuccess);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_RemoveAllBelowModalInStack", SE_RemoveAllBelowModalInStack);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPProductsUpdated, [this] { UpdateVisual(); });
        listeners_.Add(&SE_IAPRaceIdSelected, [this](const std::string& id) { FilterIAPProducts(id); });
        listeners_.Add(&SE_IAPPurchaseSuccess, [this](const std::shared_ptr<IAPProduct>& p, bool success) {
            OnIAPPurchaseSuccess(p, success);
        });
    }
}

void HireAHeroModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void HireAHeroModal::Start() {
    // Each opening starts with the first race, once its race buttons listen; its openers know it only as
    // a modal.
    UpdateVisual();
}

void HireAHeroModal::OnDisable() {
    listeners_.Disable();
    ModalView::OnDisable();
}

// Runs on opening and on each product update, and both select the default race, because the modal
// stores no choice.
void HireAHeroModal::UpdateVisual() {
    if (SE_IAPRaceIdSelected) {
        SE_IAPRaceIdSelected->Raise(kDefaultRace);
    } else {
        FilterIAPProducts(kDefaultRace);
    }
}

// Uses neither clock nor build number: it shows what the qualified list holds for the race and the
// store sells.
void HireAHeroModal::FilterIAPProducts(const std::string& raceId) {
    FillStoreCards(BundlesVert.Get(), HeroBundlesOfRace(SO_QualifiedIAPs, raceId), IAPBundlePrefab);
}

void HireAHeroModal::OnRaceButtonSelected(const std::string& raceId) {
    PlayTap();
    FilterIAPProducts(raceId);
}

void HireAHeroModal::OnXButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void HireAHeroModal::OnIAPPurchaseSuccess(const std::shared_ptr<IAPProduct>&, bool success) {
    // The purchase results take over: this modal goes, and what it was opened over.
    if (!success || leaving_) {
        return;
    }
    // Set before the events are raised, so a second success, or one arriving while they are
    // handled, does not remove modals again.
    leaving_ = true;
    // The modals below go first, while this one is still in the stack to mark the place; then it
    // removes itself.
    if (SE_RemoveAllBelowModalInStack) {
        SE_RemoveAllBelowModalInStack->Raise(this);
    }
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

ModalTemplate<HireAHeroModal> MakeHireAHeroModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                         OpenProductDetail open) {
    return ModalTemplate<HireAHeroModal>(
        scene, "HireAHeroModal", [binder, open](engine::Node& root) -> HireAHeroModal& {
            auto& modal = BuildModalFrame<HireAHeroModal>(root, binder);
            // As wide as the hero page, so the same cards and race buttons fit.
            modal.Container->SetAnchors({0.0f, 0.07f}, {1.0f, 0.93f});
            engine::Node& c = modal.Container->GetNode();
            const engine::Handle<HireAHeroModal> self(modal);
            engine::Node& title = c.AddChild("TitleRect");
            pp::PlaceBand(title, 14.0f, 40.0f, 60.0f);
            pp::AddTermText(title, "Title", "STO/STO_HireAHero", 24.0f);
            AddCornerCloseButton(c, [self] {
                if (self) {
                    self->OnXButtonSelected();
                }
            });
            engine::Node& body = c.AddChild("Body");
            // Starts 60 below the top, clear of the title, which ends at 14 + 40 = 54. Inside it
            // the buttons and column use the same offsets as on the page.
            body.AddComponent<ui::RectTransform>().Stretch({0.0f, 0.0f}, {0.0f, -60.0f});
            AddRaceButtons(body, binder);
            engine::Node& area = body.AddChild("BundlesArea");
            area.AddComponent<ui::RectTransform>().Stretch({12.0f, 12.0f}, {-12.0f, -66.0f});
            engine::Node& column = pp::AddScrollColumn(area, 8.0f);
            column.SetName("BundlesVert");
            modal.BundlesVert = engine::Handle<engine::Node>(&column);
            modal.IAPBundlePrefab = HeroCardMaker(binder, open);
            return modal;
        });
}

}  // namespace vr
