/*
 * Wires the store manager to its service, ledger, receipt check and modals, and hands out
 * functions that open purchase modals from elsewhere. InstallStore fills the manager while its
 * node is inactive and activates it last. The openers share one path: a filler makes a modal from
 * its template, sets the product and refreshes it, and the manager's modal event is then raised
 * with it. The bundle pages get their openers when they are built.
 */
#include "store/StoreInstaller.h"

#include "store/screens/MerchantScreens.h"

#include "app/modals/ModalTemplate.h"
#include "platform/cloud/CloudValue.h"
#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/Functions.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "store/records/StoreHolders.h"
#include "store/screens/BundlesScreen.h"
#include "store/screens/CharacterBundlesScreen.h"
#include "store/screens/MerchantScreens.h"
#include "store/screens/ProductModals.h"

namespace vr {

void AddStoreAliases(engine::AssetAliases& aliases) {
    // Their leaving names themselves, unlike the modal manager's field of that name.
    aliases.Add("IAPPurchaseResultsModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
    aliases.Add("PurchaseErrorModal.RemoveCurrentModalGameEvent", "SE_RemoveModalView");
}

// The texts are taken by value because the coroutine keeps them across the wait, where a caller's
// temporaries would be gone. The functions object is held by reference and must outlive the task.
engine::Task<ReceiptVerdict> ValidateReceiptWith(cloud::Functions& functions, std::string productId,
                                                 std::string receipt) {
    cloud::CloudValue::Map data;
    data["productId"] = cloud::CloudValue(productId);
    data["receipt"] = cloud::CloudValue(receipt);
    const cloud::DataSnapshot answer = co_await functions.CallAsync("validateReceipt", cloud::CloudValue(data));
    const std::string status = answer.Child("status").AsText();
    if (status == "accepted") {
        co_return ReceiptVerdict::Accepted;
    }
    if (status == "granted") {
        co_return ReceiptVerdict::AlreadyGranted;
    }
    // Every status other than the two above ends here, so an answer that is not understood counts
    // as a refusal and grants nothing.
    engine::Log::Warning("Store: the receipt of " + productId + " was refused: " + answer.Child("why").AsText());
    co_return ReceiptVerdict::Invalid;
}

namespace {

// Looks the event up under the manager's component name, so these modals open through the event
// bound for that component. The pointer starts as null and the callers test it before raising.
GameEventOfIModalViewBool* ModalOpener(const engine::AssetBinder& binder) {
    GameEventOfIModalViewBool* open = nullptr;
    engine::AssetBinder forOpen = binder.ForComponent("VaultreachIAPManager");
    forOpen.Field("SE_AddModalViewStack", open);
    return open;
}

}  // namespace

namespace {

// A purchase modal filled with a product, from one template made when first asked for.
std::function<IAPPurchaseModal*(const std::shared_ptr<IAPProduct>&)> PurchaseModalFiller(engine::Scene& scene,
                                                                                        const engine::AssetBinder& binder) {
    // Shared, because a std::function can be copied and its copies must use the same template. The
    // optional inside stays empty until the first modal is asked for.
    auto made = std::make_shared<std::optional<ModalTemplate<IAPPurchaseModal>>>();
    // The binder is copied since the call comes later, but the scene is captured by reference and
    // must outlive the returned function.
    return [&scene, binder, made](const std::shared_ptr<IAPProduct>& product) -> IAPPurchaseModal* {
        if (!*made) {
            made->emplace(MakeIAPPurchaseModalTemplate(scene, binder));
        }
        IAPPurchaseModal* modal = (*made)->Instantiate();
        if (!modal) {
            return nullptr;
        }
        // The product is set before the refresh, which would otherwise draw the modal without it.
        modal->product = product;
        modal->UpdateVisual();
        return modal;
    };
}

}  // namespace

// Every call makes a filler with its own template, so keep the returned function rather than
// asking for a new one per click.
OpenProductDetail DetailOpener(engine::Scene& scene, const engine::AssetBinder& binder) {
    GameEventOfIModalViewBool* open = ModalOpener(binder);
    return [fill = PurchaseModalFiller(scene, binder), open](const std::shared_ptr<IAPProduct>& product) {
        IAPPurchaseModal* modal = fill(product);
        if (modal && open) {
            open->Raise(modal, true);
        }
    };
}

// Only fills the modal and returns it; raising the event is left to the caller, as OfferOpener
// does. The offer list is looked up once here, but searched at each call, so later changes to the
// offers are seen.
std::function<IModalView*(const std::string&)> OfferedPurchaseModal(engine::Scene& scene,
                                                                   const engine::AssetBinder& binder) {
    IAPProductListVariable* offers = nullptr;
    engine::AssetBinder forOffers = binder.ForComponent("VaultreachIAPManager");
    forOffers.Field("SO_QualifiedIAPs", offers);
    return [offers, fill = PurchaseModalFiller(scene, binder)](const std::string& productId) -> IModalView* {
        const auto product = offers ? offers->WithId(productId) : nullptr;
        // Without the store's answer there is no price to show yet.
        if (!product || !product->CueProduct) {
            return nullptr;
        }
        return fill(product);
    };
}

std::function<void(const std::string&)> OfferOpener(engine::Scene& scene, const engine::AssetBinder& binder) {
    return [modalFor = OfferedPurchaseModal(scene, binder), open = ModalOpener(binder)](const std::string& productId) {
        IModalView* modal = modalFor(productId);
        // No modal means the product is not on offer or has no store answer; the request is then
        // dropped silently.
        if (modal && open) {
            open->Raise(modal, true);
        }
    };
}

VaultreachIAPManager& InstallStore(engine::Engine& engine, const engine::AssetBinder& binder, StoreOptions options) {
    engine::Scene& scene = engine.GetScene();
    engine::Node& node = scene.CreateRoot("VaultreachIAPManager");
    // Off until the last step, so the manager is never active with only part of its fields set.
    node.SetActive(false);
    auto& manager = node.AddComponent<VaultreachIAPManager>();
    engine::AssetBinder own = binder.ForComponent(manager.TypeName());
    manager.Bind(own);
    manager.Service = options.Service;
    manager.Leavers = std::move(options.Leavers);
    manager.Ledger = std::make_unique<PurchaseLedger>(options.DataFolder);
    // Loaded before activation, so purchases handled from then on are checked against the grants
    // of earlier sessions.
    manager.Ledger->Load();
    // Without cloud functions the receipt check is not assigned here. The lambda keeps the raw
    // pointer, so the functions object must outlive the manager.
    if (cloud::Functions* functions = options.Functions) {
        manager.ValidateReceipt = [functions](std::string productId, std::string receipt) {
            return ValidateReceiptWith(*functions, std::move(productId), std::move(receipt));
        };
    }
    // Made once and shared with the maker below, which takes a new modal from the template for
    // each result.
    const auto results = std::make_shared<ModalTemplate<IAPPurchaseResultsModal>>(
        MakeIAPPurchaseResultsModalTemplate(scene, binder, {options.PurchaseAudio}));
    const auto error = std::make_shared<ModalTemplate<PurchaseErrorModal>>(MakePurchaseErrorModalTemplate(scene, binder));
    // Declared now, so their fields are checked at the start; the party's hero slot opens the hire modal.
    [[maybe_unused]] const auto detail = MakeIAPPurchaseModalTemplate(scene, binder);
    [[maybe_unused]] const auto hire = MakeHireAHeroModalTemplate(scene, binder, DetailOpener(scene, binder));
    manager.MakeResultsModal = [results](const std::shared_ptr<IAPProduct>& product) -> IModalView* {
        IAPPurchaseResultsModal* modal = results->Instantiate();
        if (modal) {
            modal->product = product;
            modal->UpdateVisual();
        }
        // Null when the template gave no modal, so the caller has to test it.
        return modal;
    };
    manager.MakeErrorModal = [error](const std::shared_ptr<IAPProduct>& product) -> IModalView* {
        PurchaseErrorModal* modal = error->Instantiate();
        if (modal) {
            modal->product = product;
            modal->UpdateVisual();
        }
        return modal;
    };
    // Last on purpose: the service, ledger and both modal makers are in place by now.
    node.SetActive(true);
    return manager;
}

// Registers makers that run when a page is built, so each keeps its own copy of the binder and
// takes the scene from the page it is given.
void AddStoreScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder) {
    navigation.Makers[SubscreenName::BundlesScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return BuildBundlesScreen(page, binder, DetailOpener(page.GetScene(), binder));
    };
    navigation.Makers[SubscreenName::CharacterBundlesScreen] = [binder](engine::Node& page) -> SubMatrixScreen& {
        return BuildCharacterBundlesScreen(page, binder, DetailOpener(page.GetScene(), binder));
    };
    AddMerchantScreens(navigation, binder);
}

}  // namespace vr
