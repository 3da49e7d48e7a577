/*
 * Shows mana and stamina in a small box, a gauge and an information modal, and lets spent points
 * be reallocated for gold. Box and gauge set their numbers when the resource event arrives, while
 * Update moves a bar on local time towards the next point. Tapping a box creates the modal and
 * gives it a resource type; the modal passes the matching variable and time per point on to its
 * gauge. Reallocating is a chain of events: a purchase request, its result, a reallocation
 * request, and a success event that closes the modal.
 */
#include "progression/screens/ResourceWidgets.h"

#include "app/modals/ModalBuild.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/GoldBalance.h"
#include "common/QMBigInteger.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Time.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/ProgressionProducts.h"
#include "progression/screens/ScreenParts.h"
#include "store/records/Products.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vr {

namespace {

using namespace progression_parts;

void Tap(GameEvent* tap) {
    if (tap) {
        tap->Raise();
    }
}

ui::Color ColourOf(ResourceType type) {
    // Any type other than Stamina is treated as Mana here, and NameOf and
    // ResourceInfoModal::Variable use the same default.
    return type == ResourceType::Stamina ? ui::Color{0.35f, 0.85f, 0.4f, 1.0f} : ui::Color{0.35f, 0.55f, 1.0f, 1.0f};
}

// These names are more than display text: they serve as translation keys, analytics values and
// node names, and as parts of the icon sprite name and the achieve-time field name. Changing one
// breaks those lookups.
const char* NameOf(ResourceType type) {
    return type == ResourceType::Stamina ? "Stamina" : "Mana";
}

void SetWidth(const engine::Handle<ui::RectTransform>& rect, float width) {
    if (ui::RectTransform* r = rect.Get()) {
        // Only the width changes; the current height is written back.
        r->SetSizeDelta({width, r->sizeDelta().y});
    }
}

float WidthOf(const engine::Handle<ui::RectTransform>& rect) {
    const ui::RectTransform* r = rect.Get();
    // A missing rectangle measures 0, so a bar scaled by it collapses instead of failing.
    return r ? r->width() : 0.0f;
}

float Seconds(const FloatVariable* v) {
    // A missing variable reads as 0 seconds. SafeFraction turns that into an empty bar, and the
    // modal treats it as no income.
    return v ? v->Value : 0.0f;
}

// One step of the bar towards the next point: the accumulated time restarts
// once it passes the time per point; the fraction shown is always finite.
float StepTowardsPoint(float& accum, float dt, float secondsPerPoint) {
    // The caller owns the accumulator, so each widget keeps its own progress. With 2 seconds per
    // point, 1.9 plus a frame of 0.2 gives 2.1, which restarts at 0; the extra 0.1 is dropped. The
    // bar is thus an animation and not an exact clock.
    accum += dt;
    if (accum > secondsPerPoint) {
        accum = 0.0f;
    }
    return SafeFraction(accum, secondsPerPoint);
}

void Param(const engine::Handle<ui::LocalizedText>& label, const std::string& name, const std::string& value) {
    if (ui::LocalizedText* l = label.Get()) {
        l->SetParameter(name, value);
    }
}

void NodeActive(const engine::Handle<ui::LocalizedText>& label, bool active) {
    if (ui::LocalizedText* l = label.Get()) {
        // Switches the whole node, so anything else on it or below it is hidden along with the
        // label.
        l->GetNode().SetActive(active);
    }
}

}  // namespace

std::string TimeToCapText(std::int64_t seconds) {
    // A negative time counts as zero and comes out as "0".
    seconds = std::max<std::int64_t>(0, seconds);
    const std::int64_t days = seconds / 86400;
    // Each unit is the total in that unit with the larger units taken out. For 90061 seconds,
    // 90061 / 3600 = 25 and 25 % 24 = 1 hour, beside 1 day, 1 minute and 1 second:
    // "1d:01h:01m:01s".
    const std::int64_t hours = seconds / 3600 % 24;
    const std::int64_t minutes = seconds / 60 % 60;
    const std::int64_t secs = seconds % 60;
    if (days >= 1) {
        return fmt::format("{}d:{:02}h:{:02}m:{:02}s", days, hours, minutes, secs);
    }
    // The leading unit is not padded and the smaller ones get two digits, so 3725 seconds reads
    // "1h:02m:05s".
    if (hours >= 1) {
        return fmt::format("{}h:{:02}m:{:02}s", hours, minutes, secs);
    }
    // Days and hours are ruled out by now, so zero minutes means less than a minute, and 45
    // seconds reads just "45". Testing this earlier would lose the hour from 3605 seconds.
    if (minutes == 0) {
        return std::to_string(secs);
    }
    return fmt::format("{}m:{:02}s", minutes, secs);
}

float SafeFraction(float part, float whole) {
    // Zero, negative and non-finite values give 0 before the division, so no NaN or infinity can
    // reach a layout size.
    if (!(whole > 0.0f) || !std::isfinite(part) || !std::isfinite(whole)) {
        return 0.0f;
    }
    // A part beyond the whole reads as full: 3 of 2 gives 1, while 1 of 4 gives 0.25.
    return std::clamp(part / whole, 0.0f, 1.0f);
}

std::int32_t ShownBalance(std::int32_t available) {
    // Affects only what is displayed: a balance of -3 shows as 0, and the record keeps its value.
    return std::max<std::int32_t>(0, available);
}

// ---- box

void MiniResourceBoxScript::Bind(engine::AssetBinder& b) {
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_AddModalViewScreenToStack", SE_AddModalViewScreenToStack);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void MiniResourceBoxScript::Awake() {
    listeners_.Add(&ResourceUpdatedGameEvent, [this](vr::ResourceType type) { OnResourceUpdated(type); });
}

void MiniResourceBoxScript::OnEnable() {
    listeners_.Enable();
    // Passing the box's own type gets through the filter in OnResourceUpdated, so the numbers are
    // filled at once and not at the next event.
    OnResourceUpdated(Resource);
}

void MiniResourceBoxScript::Start() {
    // The bar starts empty, and for a locked resource it stays so, because Update returns before
    // setting a width.
    SetWidth(ResourceImage, 0.0f);
}

std::int32_t MiniResourceBoxScript::CurrentResourceBalance() const {
    return SO_ResourceInfo && SO_ResourceInfo->Value ? SO_ResourceInfo->Value->Available() : 0;
}

void MiniResourceBoxScript::OnResourceUpdated(vr::ResourceType type) {
    // Both resources share one event, so a box ignores news about the other one.
    if (type != Resource) {
        return;
    }
    if (ui::Text* text = ResourceBalanceText.Get()) {
        text->SetText(std::to_string(ShownBalance(CurrentResourceBalance())));
    }
    // The cap comes from the variable itself and is shown even when there is no record yet; only a
    // missing variable gives 0.
    Param(CapParams, "cap", std::to_string(SO_ResourceInfo ? SO_ResourceInfo->ComputedMax() : 0));
}

void MiniResourceBoxScript::Update() {
    // While the resource is locked or has no record, the timer stands still and the bar keeps its
    // last width.
    if (!SO_ResourceInfo || !SO_ResourceInfo->Value || !SO_ResourceInfo->Value->unlocked) {
        return;
    }
    const float full = WidthOf(ResourceBG);
    // Compares points earned, not points available, so spending does not restart a full bar. Below
    // the cap, a share of 0.5 on a background 168 wide gives a bar of 84; at or above the cap the
    // bar is simply full.
    if (SO_ResourceInfo->Value->earned < SO_ResourceInfo->ComputedMax()) {
        const float share = StepTowardsPoint(progressToOneAccumTime, GetTime().deltaTime(), Seconds(ResourceAchieveTime));
        SetWidth(ResourceImage, share * full);
    } else {
        SetWidth(ResourceImage, full);
    }
}

void MiniResourceBoxScript::OnInfoButtonTapped() {
    Tap(SE_RequestPlayButtonTap);
    ResourceInfoModal* modal = InfoModalPrefab ? InfoModalPrefab() : nullptr;
    if (!modal) {
        // Without a modal the tap is still announced, but nothing opens.
        return;
    }
    // Must be set before the modal is shown: one template serves both resources, and
    // RenderContents picks the texts, variable and log entry by this type.
    modal->ResourceType = Resource;
    ShowModal(modal, Screen, SE_AddModalViewScreenToStack, AddModalViewGameEvent);
}

// ---- gauge

void ResourceGauge::Bind(engine::AssetBinder& b) {
    b.Field("ResourceUpdatedGameEvent", ResourceUpdatedGameEvent);
}

void ResourceGauge::Awake() {
    listeners_.Add(&ResourceUpdatedGameEvent, [this](vr::ResourceType type) { OnResourceUpdated(type); });
}

void ResourceGauge::Start() {
    SetWidth(Gauge, 0.0f);
}

// Called on each refresh of the modal. It leaves the accumulated time alone, so the bar runs on
// smoothly across refreshes.
void ResourceGauge::SetResourceType(ResourceInfoVariable* variable, vr::ResourceType type) {
    SO_ResourceInfo = variable;
    resource_ = type;
    const bool mana = type == vr::ResourceType::Mana;
    const auto put = [](const engine::Handle<ui::Image>& image, const std::string& sprite) {
        // Without art of its own the image keeps its colour.
        if (ui::Image* i = image.Get(); i && !sprite.empty()) {
            i->SetSprite(sprite);
        }
    };
    put(FillImage, mana ? ManaFillSprite : StaminaFillSprite);
    put(EmptyImage, mana ? ManaEmptySprite : StaminaEmptySprite);
    put(GaugeImage, mana ? ManaGaugeSprite : StaminaGaugeSprite);
    if (ui::Image* fill = FillImage.Get()) {
        // The tint is applied whether or not a sprite was set.
        fill->color = ColourOf(type);
    }
}

void ResourceGauge::OnResourceUpdated(vr::ResourceType type) {
    // Unlike the box, the gauge needs a record: without one, its texts keep what they last showed.
    if (type != resource_ || !SO_ResourceInfo || !SO_ResourceInfo->Value) {
        return;
    }
    const ResourceInfo& r = *SO_ResourceInfo->Value;
    if (ui::Text* text = EarnedTotalText.Get()) {
        text->SetText(fmt::format("{}/{}", r.earned, SO_ResourceInfo->ComputedMax()));
    }
    if (ui::Text* text = AvailableAmountText.Get()) {
        text->SetText(std::to_string(ShownBalance(r.Available())));
    }
}

// Draws two separate things: a horizontal bar for the time towards the next point, and a vertical
// fill for the points earned out of the cap.
void ResourceGauge::UpdateGauge() {
    const std::int32_t cap = SO_ResourceInfo ? SO_ResourceInfo->ComputedMax() : 0;
    const std::int32_t earned = SO_ResourceInfo && SO_ResourceInfo->Value ? SO_ResourceInfo->Value->earned : 0;
    const float full = WidthOf(GaugeContainer);
    // With nothing earned the bar is empty and the timer does not advance. Testing the cap here
    // also keeps a cap of 0 from falling through to the full bar below.
    if (earned <= 0 || cap <= 0) {
        SetWidth(Gauge, 0.0f);
    } else if (earned < cap) {
        SetWidth(Gauge,
                 StepTowardsPoint(progressToOneAccumTime, GetTime().deltaTime(), Seconds(ResourceAchieveTime)) * full);
    } else {
        SetWidth(Gauge, full);
    }
    if (ui::RectTransform* mask = FillMaskRect.Get()) {
        // With 30 of 120 earned and a container 80 high, the mask becomes 0.25 * 80 = 20 high. A
        // missing container gives height 0.
        const float height = SafeFraction(static_cast<float>(earned), static_cast<float>(cap)) *
                             (FillContainer ? FillContainer->height() : 0.0f);
        mask->SetSizeDelta({mask->sizeDelta().x, height});
    }
}

void ResourceGauge::Update() {
    if (SO_ResourceInfo && SO_ResourceInfo->ComputedMax() != lastStoredMax) {
        OnResourceUpdated(resource_);
    }
    if (SO_ResourceInfo && SO_ResourceInfo->Value && SO_ResourceInfo->Value->unlocked) {
        UpdateGauge();
        gaugeActivated = true;
    } else if (gaugeActivated) {
        // Draws once more after the resource stops being unlocked or loses its record. Clearing
        // the flag then stops further draws until it is unlocked again.
        UpdateGauge();
        gaugeActivated = false;
    }
}

// ---- modal

void ResourceInfoModal::Bind(engine::AssetBinder& b) {
    // The base class binds its own fields; without this call they would be skipped.
    ModalView::Bind(b);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_AddModalViewStack", SE_AddModalViewStack);
    b.Field("SO_ManaResourceInfo", SO_ManaResourceInfo);
    b.Field("SO_StaminaResourceInfo", SO_StaminaResourceInfo);
    b.Field("ManaAchieveTime", ManaAchieveTime);
    b.Field("StaminaAchieveTime", StaminaAchieveTime);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_GoldEarned", SO_GoldEarned);
    b.Field("SO_GoldSpent", SO_GoldSpent);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_RequestResourceReallocate", SE_RequestResourceReallocate);
    b.Field("SE_ResourceReallocateSuccess", SE_ResourceReallocateSuccess);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
}

void ResourceInfoModal::Awake() {
    listeners_.Add(&SE_PurchaseRequestSuccess, [this](const std::shared_ptr<Purchase>& p) { OnPurchaseComplete(p); });
    // The two listeners receive the two answers in the reallocation chain: first the purchase
    // result, then the outcome of the reallocation.
    listeners_.Add(&SE_ResourceReallocateSuccess, [this](bool ok) { OnResourceReallocateSuccess(ok); });
}

void ResourceInfoModal::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void ResourceInfoModal::OnDisable() {
    // Undoes OnEnable in reverse, switching off this class's listeners before the base class shuts
    // down its part.
    listeners_.Disable();
    ModalView::OnDisable();
}

ResourceInfoVariable* ResourceInfoModal::Variable() const {
    return ResourceType == vr::ResourceType::Stamina ? SO_StaminaResourceInfo : SO_ManaResourceInfo;
}

std::string ResourceInfoModal::ResourceName() const {
    return localisation::Localization::Global().GetTranslation(NameOf(ResourceType));
}

std::int32_t ResourceInfoModal::ReallocateCost() const {
    // Without a version config the cost reads 0.
    return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->ResourcesConfig.ReallocateCost : 0;
}

void ResourceInfoModal::RenderContents(engine::Node* parent) {
    // Texts and gauge are filled first, so the base class renders contents that are up to date.
    UpdateVisual();
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, NameOf(ResourceType));
}

// Runs on rendering and again from Update, so it must be repeatable: a line that one branch
// switches on, the other switches off.
void ResourceInfoModal::UpdateVisual() {
    const std::string name = ResourceName();
    ResourceInfoVariable* variable = Variable();
    Param(HeaderParamsManager, "name", name);
    if (vr::ResourceGauge* gauge = ResourceGauge.Get()) {
        // The order matters: the gauge needs its time, variable and type before OnResourceUpdated,
        // which drops the call when the type differs from the one stored.
        gauge->ResourceAchieveTime = ResourceType == vr::ResourceType::Stamina ? StaminaAchieveTime : ManaAchieveTime;
        gauge->SetResourceType(variable, ResourceType);
        gauge->OnResourceUpdated(ResourceType);
    }
    const std::int32_t cap = variable ? variable->ComputedMax() : 0;
    Param(CapParams, "amt", std::to_string(cap));
    Param(CapParams, "name", name);
    NodeActive(ResourceNotGoingParams, false);
    // Works on a copy, with a default record standing in for a missing one, so the code below
    // needs no null checks.
    const ResourceInfo record = variable && variable->Value ? *variable->Value : ResourceInfo{};
    const float secondsPerPoint =
        Seconds(ResourceType == vr::ResourceType::Stamina ? StaminaAchieveTime : ManaAchieveTime);
    // The rate and remaining time make sense only while points are coming in: below the cap, past
    // the first point and with a positive time per point.
    if (record.earned < cap && record.earned != 0 && secondsPerPoint > 0.0f) {
        const float rate = 1.0f / secondsPerPoint;
        NodeActive(PerSecParams, true);
        NodeActive(TimeToCapParams, true);
        Param(PerSecParams, "amt", fmt::format("{:.1f}", rate));
        Param(PerSecParams, "name", name);
        // With a cap of 120, 30 earned and 2 seconds per point, the rate is 0.5 and 90 / 0.5 = 180
        // seconds remain, shown as "3m:00s". Rounding before the cast keeps a float result such as
        // 179.99 from losing a second.
        const float seconds = static_cast<float>(cap - record.earned) / rate;
        Param(TimeToCapParams, "time", TimeToCapText(static_cast<std::int64_t>(std::nearbyint(seconds))));
    } else {
        NodeActive(PerSecParams, false);
        NodeActive(TimeToCapParams, false);
        NodeActive(ResourceNotGoingParams, true);
        if (ui::LocalizedText* term = ResourcNotGoingLocalize.Get()) {
            // Being at the cap is tested first, so a cap of 0 with nothing earned shows the capped
            // text.
            term->SetTerm(record.earned >= cap ? "ResourceCappedDesc" : "ResourceNotStartedDesc");
        }
        Param(ResourceNotGoingParams, "name", name);
    }
    Param(ReallocateParams, "ResourceName", name);
    if (ui::Image* image = ReallocateButtonImage.Get()) {
        image->color = ResourceType == vr::ResourceType::Mana ? ui::Color{0.3f, 0.45f, 0.85f, 1.0f}
                                                              : ui::Color{0.3f, 0.6f, 0.35f, 1.0f};
        image->SetSprite(ResourceType == vr::ResourceType::Mana ? ManaReallocateButton : StaminaReallicateButton);
    }
    if (ui::Text* cost = GoldCostText.Get()) {
        cost->SetText(std::to_string(ReallocateCost()));
    }
    if (engine::Node* buttons = ButtonContainer.Get()) {
        // Reallocation returns spent points, so its text, button and cost are shown only when some
        // have been spent.
        buttons->SetActive(record.spent > 0);
    }
    Param(GetMoreCapParams, "x", ResourceType == vr::ResourceType::Mana ? "9" : "10");
}

void ResourceInfoModal::Update() {
    accumulatedTime += GetTime().deltaTime();
    // The timer is reset only when a refresh happens. At the cap it keeps growing, so once the
    // earned points fall below the cap again the refresh comes on the very next frame.
    if (accumulatedTime < updateInterval) {
        return;
    }
    ResourceInfoVariable* variable = Variable();
    if (variable && variable->Value && variable->Value->earned < variable->ComputedMax()) {
        accumulatedTime = 0.0f;
        UpdateVisual();
    }
}

BigInteger ResourceInfoModal::GoldBalance() const {
    // The namespace qualifier is needed, because the plain name would find this member function
    // and not the free one.
    return vr::GoldBalance(SO_GoldEarned, SO_GoldSpent);
}

void ResourceInfoModal::OpenInsufficientFunds(const BigInteger& balance) {
    if (PurchaseConversionModalPrefab) {
        // Passes on the shortfall as a positive number: a balance of 30 against a cost of 100
        // gives -70, handed over as 70.
        PurchaseConversionModalPrefab((balance - BigInteger(ReallocateCost())).Abs(), PurchaseCurrency::Gold);
    }
}

void ResourceInfoModal::OnPurchaseWithGold() {
    PlayTap();
    const BigInteger balance = GoldBalance();
    // A balance equal to the cost is enough to buy.
    if (balance < BigInteger(ReallocateCost())) {
        OpenInsufficientFunds(balance);
        return;
    }
    // Stored before the request is raised, because a listener may answer during Raise and
    // OnPurchaseComplete recognises the answer by this pointer. No gold is taken here; the modal
    // only asks for the purchase.
    currentPurchase = std::make_shared<Purchase>();
    currentPurchase->Currency = PurchaseCurrency::Gold;
    currentPurchase->LongAmount = ReallocateCost();
    currentPurchase->Product = std::make_shared<ResourceProduct>();
    if (SE_PurchaseRequest) {
        SE_PurchaseRequest->Raise(currentPurchase);
    }
}

void ResourceInfoModal::OnPurchaseComplete(const std::shared_ptr<Purchase>& purchase) {
    // Other purchases announce their results on the same event, so only the very object this modal
    // sent is accepted. Null needs its own test, since it would equal an empty currentPurchase.
    if (!purchase || purchase != currentPurchase) {
        return;
    }
    // Forgetting the pending purchase makes a second announcement of it fail the check above.
    currentPurchase.reset();
    if (!purchase->PurchaseSuccess) {
        OpenInsufficientFunds(GoldBalance());
        return;
    }
    ResourceInfoVariable* variable = Variable();
    // Read before the reallocation is requested, so the log holds the number of points that were
    // spent up to then.
    const std::int32_t spent = variable && variable->Value ? variable->Value->spent : 0;
    AnalyticsManager::LogEvent("ResourceReallocate",
                               std::vector<AnalyticsParameter>{
                                   {std::string(cloud::ParameterNames::ItemName), NameOf(ResourceType)},
                                   {std::string(cloud::ParameterNames::Quantity), spent},
                               },
                               AnalyticsManager::Providers{AnalyticsProvider::Firebase});
    PlayTap();
    if (SE_RequestResourceReallocate) {
        // The modal stays open after this request; OnResourceReallocateSuccess closes it once the
        // answer is positive.
        SE_RequestResourceReallocate->Raise(ResourceType);
    }
}

void ResourceInfoModal::OnResourceReallocateSuccess(bool ok) {
    // A failed reallocation leaves the modal on screen.
    if (ok && SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

// Shared exit for the two buttons that lead elsewhere. It asks for the new subscreen first and for
// the removal of this modal after that.
void ResourceInfoModal::Leave(SubscreenName screen) {
    PlayTap();
    Tap(SE_RequestPlayPageSwipe);
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(screen);
    }
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

void ResourceInfoModal::OnGetMoreCapSelected() {
    Leave(SubscreenName::ElementUpgradesScreen);
}

void ResourceInfoModal::OnGetGetmsSelected() {
    Leave(SubscreenName::BundlesScreen);
}

void ResourceInfoModal::OnCloseButtonSelected() {
    PlayTap();
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    }
}

// ---- templates

namespace {

ui::LocalizedText& Line(engine::Node& panel, const std::string& name, const std::string& term, float top,
                        float h = 30.0f, float size = 20.0f) {
    engine::Node& row = Across(panel, name, top, h);
    ui::LocalizedText& label = TermLabel(row, term, size, ui::TextAlign::MiddleCenter);
    return label;
}

engine::Node& Bar(engine::Node& parent, const std::string& name, ui::Color colour) {
    engine::Node& node = parent.AddChild(name);
    auto& rect = node.AddComponent<ui::RectTransform>();
    // Both horizontal anchors sit on the left edge, so the size delta is the actual width and
    // SetWidth can write it directly. The pivot on the left makes the bar grow to the right, while
    // the vertical anchors keep it as high as its parent.
    rect.SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 0.5f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& image = node.AddComponent<ui::Image>();
    image.color = colour;
    // Purely decorative, so it must not catch taps meant for a button beneath it.
    image.raycastTarget = false;
    return node;
}

}  // namespace

ModalTemplate<ResourceInfoModal> MakeResourceInfoModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                               InsufficientFundsOpener insufficientFunds) {
    // The builder can run after this function has returned, so it owns copies of the binder and
    // the opener.
    return {scene, "ResourceInfoModal", [binder, insufficientFunds](engine::Node& root) -> ResourceInfoModal& {
                auto& modal = BuildModalFrame<ResourceInfoModal>(root, binder);
                modal.PurchaseConversionModalPrefab = insufficientFunds;
                engine::Node& panel = *root.Find("Container");
                panel.GetComponent<ui::RectTransform>()->SetAnchors({0.05f, 0.02f}, {0.95f, 0.98f});
                // The button closures below hold this handle and test it, so a tap that comes
                // after the modal is gone does nothing.
                const engine::Handle<ResourceInfoModal> self(modal);
                modal.HeaderParamsManager = WithParameters(Line(panel, "Header", "PRG/PRG_ResourceHeader", 14.0f, 40.0f, 28.0f), {"name"});
                // The gauge: the vertical fill, the bar towards the next point and the counts.
                engine::Node& gaugeNode = Across(panel, "ResourceGauge", 64.0f, 96.0f, 40.0f);
                Panel(gaugeNode, {0.08f, 0.09f, 0.12f, 1.0f});
                auto& gauge = gaugeNode.AddComponent<ResourceGauge>();
                // The gauge is a component of its own that the modal's Bind does not reach, so it
                // is bound here under its own type name.
                engine::AssetBinder forGauge = binder.ForComponent(gauge.TypeName());
                gauge.Bind(forGauge);
                engine::Node& fillBox = Place(gaugeNode, "FillContainer", 10.0f, 8.0f, 40.0f, 80.0f);
                auto& empty = fillBox.AddComponent<ui::Image>();
                empty.color = {0.2f, 0.2f, 0.25f, 1.0f};
                empty.raycastTarget = false;
                engine::Node& mask = fillBox.AddChild("FillMask");
                auto& maskRect = mask.AddComponent<ui::RectTransform>();
                // Anchored and pivoted at the bottom edge, so the height written by UpdateGauge
                // grows upwards. The zero width delta keeps it as wide as its container.
                maskRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
                maskRect.SetPivot({0.5f, 0.0f});
                maskRect.SetSizeDelta({0.0f, 0.0f});
                auto& fill = mask.AddComponent<ui::Image>();
                fill.raycastTarget = false;
                gauge.FillContainer = *fillBox.GetComponent<ui::RectTransform>();
                gauge.FillMaskRect = maskRect;
                gauge.FillImage = fill;
                gauge.EmptyImage = empty;
                engine::Node& earned = Place(gaugeNode, "EarnedTotal", 62.0f, 8.0f, 300.0f, 34.0f);
                gauge.EarnedTotalText = Label(earned, 24.0f, ui::TextAlign::MiddleLeft);
                engine::Node& available = Place(gaugeNode, "Available", 62.0f, 42.0f, 300.0f, 24.0f);
                ui::LocalizedText& availableLabel =
                    TermLabel(available, "PRG/PRG_ResourceAvailable", 16.0f, ui::TextAlign::MiddleLeft);
                // The term's number is left blank because a separate text shows it. That text
                // occupies the same rectangle but is aligned right, while this label is aligned
                // left.
                availableLabel.SetParameter("x", "");
                engine::Node& availableValue = Place(gaugeNode, "AvailableAmount", 62.0f, 42.0f, 300.0f, 24.0f);
                gauge.AvailableAmountText = Label(availableValue, 16.0f, ui::TextAlign::MiddleRight);
                engine::Node& barBox = Place(gaugeNode, "GaugeContainer", 62.0f, 72.0f, 300.0f, 12.0f);
                auto& barImage = barBox.AddComponent<ui::Image>();
                barImage.color = {0.2f, 0.2f, 0.25f, 1.0f};
                barImage.raycastTarget = false;
                gauge.GaugeImage = barImage;
                engine::Node& bar = Bar(barBox, "Gauge", {0.95f, 0.95f, 0.7f, 1.0f});
                gauge.GaugeContainer = *barBox.GetComponent<ui::RectTransform>();
                gauge.Gauge = *bar.GetComponent<ui::RectTransform>();
                modal.ResourceGauge = gauge;
                // Running top edge for the lines below. The cap is at 172, the rate at 204 and the
                // time to cap at 236, so inserting a line shifts what follows.
                float top = 172.0f;
                modal.CapParams = WithParameters(Line(panel, "Cap", "PRG/PRG_ResourceCap", top), {"amt", "name"});
                top += 32.0f;
                modal.PerSecParams = WithParameters(Line(panel, "PerSec", "PRG/PRG_ResourcePerSec", top), {"amt", "name"});
                top += 32.0f;
                modal.TimeToCapParams = WithParameters(Line(panel, "TimeToCap", "PRG/PRG_ResourceTimeToCap", top), {"time"});
                // Starts at 236 - 32 = 204 and is 64 high, covering both the rate and time lines.
                // They can share the space because UpdateVisual shows either those two or this
                // one.
                modal.ResourceNotGoingParams = WithParameters(Line(panel, "ResourceNotGoing", "ResourceNotStartedDesc", top - 32.0f, 64.0f, 18.0f), {"name"});
                // Both members refer to the same label: one is used to set its parameter, the
                // other to switch its term.
                modal.ResourcNotGoingLocalize = modal.ResourceNotGoingParams;
                // The button block starts at 280. The later steps put the two link buttons at 392
                // and 452 and the close button at 514.
                top += 44.0f;
                engine::Node& buttons = Across(panel, "ButtonContainer", top, 100.0f);
                modal.ButtonContainer = engine::Handle<engine::Node>(buttons);
                modal.ReallocateParams = WithParameters(Line(buttons, "ReallocateText", "PRG/PRG_Reallocate", 0.0f, 40.0f, 17.0f), {"ResourceName"});
                modal.ReallocateParams->GetNode().GetComponent<ui::Text>()->wrap = true;
                engine::Node& reallocate = Across(buttons, "ReallocateButton", 44.0f, 50.0f, 70.0f);
                modal.ReallocateButton = MakeButton(reallocate, "PRG/PRG_ReallocateButton", 20.0f, [self] {
                    if (self) {
                        self->OnPurchaseWithGold();
                    }
                });
                modal.ReallocateButtonImage = reallocate.GetComponent<ui::Image>();
                engine::Node& cost = Place(reallocate, "GoldCost", 0.0f, 0.0f, 80.0f, 50.0f);
                modal.GoldCostText = Label(cost, 20.0f, ui::TextAlign::MiddleCenter);
                modal.GoldCostText->color = kGoldColour;
                // The cost takes the left 80 units of the button, so the caption is stretched over
                // the rest to avoid overlapping it.
                reallocate.Find("Label")->GetComponent<ui::RectTransform>()->Stretch({80.0f, 2.0f}, {-6.0f, -2.0f});
                top += 112.0f;
                engine::Node& more = Across(panel, "GetMoreCapButton", top, 50.0f, 40.0f);
                modal.GetMoreMoreCapButton = MakeButton(more, "PRG/PRG_GetMoreCap", 19.0f, [self] {
                    if (self) {
                        self->OnGetMoreCapSelected();
                    }
                });
                // The value of "x" is filled in by UpdateVisual.
                modal.GetMoreCapParams = &WithParameters(*more.Find("Label")->GetComponent<ui::LocalizedText>(), {"x"});
                top += 60.0f;
                engine::Node& gems = Across(panel, "GetGemsButton", top, 50.0f, 40.0f);
                modal.GetGemsButton = MakeButton(gems, "PRG/PRG_GetGems", 19.0f, [self] {
                    if (self) {
                        self->OnGetGetmsSelected();
                    }
                });
                top += 62.0f;
                engine::Node& close = Across(panel, "CloseButton", top, 46.0f, 130.0f);
                MakeButton(close, "Close", 20.0f, [self] {
                    if (self) {
                        self->OnCloseButtonSelected();
                    }
                });
                return modal;
            }};
}

MiniResourceBoxScript& BuildMiniResourceBox(engine::Node& parent, const engine::AssetBinder& binder,
                                            vr::ResourceType resource, SubscreenName screen,
                                            std::function<ResourceInfoModal*()> infoModal) {
    const std::string name = NameOf(resource);
    engine::Node& node = parent.AddChild(name + "Box");
    // Built switched off, so its listeners register with every field bound.
    node.SetActive(false);
    node.AddComponent<ui::RectTransform>().Stretch();
    Panel(node, {0.12f, 0.13f, 0.18f, 0.95f});
    auto& box = node.AddComponent<MiniResourceBoxScript>();
    engine::AssetBinder own = binder.ForComponent(box.TypeName());
    box.Bind(own);
    box.Resource = resource;
    box.Screen = screen;
    box.InfoModalPrefab = std::move(infoModal);
    // The variable and its time per point depend on the resource, so they cannot be bound in Bind,
    // which does not know the type yet. The spelling "Stanima" is part of the asset key and has to
    // stay.
    own.Field(resource == ResourceType::Stamina ? "SO_ResourceInfo_Stanima" : "SO_ResourceInfo_Mana",
              box.SO_ResourceInfo);
    // Builds the key from the name, for example "Mana" + "AchieveTime".
    own.Field(name + "AchieveTime", box.ResourceAchieveTime);
    engine::Node& icon = Place(node, "ResourceIcon", 8.0f, 8.0f, 36.0f, 36.0f);
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    iconImage.SetSprite(name + " Icon");
    box.ResourceIcon = iconImage;
    engine::Node& balance = Place(node, "Balance", 52.0f, 4.0f, 70.0f, 28.0f);
    box.ResourceBalanceText = Label(balance, 22.0f, ui::TextAlign::MiddleLeft);
    box.ResourceBalanceText->SetText("0");
    // The box is as wide as two fit beside the page's information button; its cap and bar keep inside its border.
    engine::Node& cap = Place(node, "Cap", 120.0f, 4.0f, 106.0f, 28.0f);
    box.CapParams = TermLabel(cap, "PRG/PRG_ResourceBoxCap", 16.0f, ui::TextAlign::MiddleLeft);
    box.CapParams->SetParameter("cap", "0");
    // This width is what Update measures as a full bar, so resizing the background rescales the
    // bar by itself.
    engine::Node& bg = Place(node, "ResourceBG", 52.0f, 36.0f, 168.0f, 10.0f);
    auto& bgImage = bg.AddComponent<ui::Image>();
    bgImage.color = {0.05f, 0.05f, 0.08f, 1.0f};
    bgImage.raycastTarget = false;
    box.ResourceBG = *bg.GetComponent<ui::RectTransform>();
    engine::Node& bar = Bar(bg, "ResourceImage", ColourOf(resource));
    box.ResourceImage = *bar.GetComponent<ui::RectTransform>();
    // The button sits on the box's root node, so the whole box opens the modal. The icon and bar
    // images ignore taps and leave them to it.
    node.AddComponent<ui::Button>().onClick.AddListener([b = engine::Handle<MiniResourceBoxScript>(box)] {
        if (b) {
            b->OnInfoButtonTapped();
        }
    });
    node.SetActive(true);
    return box;
}

}  // namespace vr
