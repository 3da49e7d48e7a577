#pragma once

// The hero bundles page: race buttons and, for the selected race, the
// character bundles the store sells now and whose dates and version allow
// them, by priority. The race is remembered for the run ("Human" at first).
// The hire-a-hero modal, opened from the party's hero slot, lists the same
// cards without the date and version rule, always starts with "Human" and
// closes, with all below it, once a purchase succeeds.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "store/screens/BundlesScreen.h"

#include <string>

namespace vr {

class FirebasePlayerDataVariable;

using HeroCardPrefab = StoreCardPrefab;

class IAPRaceButton : public engine::Component {
public:
    std::string TypeName() const override { return "IAPRaceButton"; }
    void Bind(engine::AssetBinder& binder) override;
    std::string RaceId;
    engine::Handle<engine::Node> Hightlight;
    GameEventString* SE_IAPRaceIdSelected = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    void OnButtonSelected();
    void OnIAPRaceIdSelected(const std::string& raceId);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class IAPCharacterProductWidget : public StoreCard {
public:
    std::string TypeName() const override { return "IAPCharacterProductWidget"; }
    engine::Handle<ui::Image> Portrait;
    engine::Handle<ui::Image> Gamepiece;
    void UpdateVisual() override;
};

class CharacterBundlesScreen : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "CharacterBundlesScreen"; }
    void Bind(engine::AssetBinder& binder) override;

    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    StringVariableNonSerialized* SO_CurrentBundleRace = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    BuildNumberVariable* SO_BuildNumber = nullptr;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEventString* SE_IAPRaceIdSelected = nullptr;
    engine::Handle<engine::Node> BundlesVert;
    HeroCardPrefab IAPBundlePrefab;

    void FilterIAPProducts(const std::string& raceId);
    void OnRaceButtonSelected(const std::string& raceId) { FilterIAPProducts(raceId); }
    void OnIAPRaceIdSelected(const std::string& raceId) { FilterIAPProducts(raceId); }
    void OnIAPProductsUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class HireAHeroModal : public ModalView {
public:
    HireAHeroModal() : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::Always}) {}
    std::string TypeName() const override { return "HireAHeroModal"; }
    void Bind(engine::AssetBinder& binder) override;

    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEventString* SE_IAPRaceIdSelected = nullptr;
    GameEventIAPProduct* SE_IAPPurchaseSuccess = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    GameEventIModalView* SE_RemoveAllBelowModalInStack = nullptr;
    engine::Handle<engine::Node> BundlesVert;
    HeroCardPrefab IAPBundlePrefab;

    // Selects "Human" for the modal, the race buttons and an enabled hero page alike.
    void UpdateVisual();
    void FilterIAPProducts(const std::string& raceId);
    void OnRaceButtonSelected(const std::string& raceId);
    void OnXButtonSelected();
    void OnIAPPurchaseSuccess(const std::shared_ptr<IAPProduct>& product, bool success);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    ListenerTable listeners_;
    bool leaving_ = false;
};

// The products of that race the hero page lists, in order.
std::vector<std::shared_ptr<IAPProduct>> HeroBundlesFor(const IAPProductListVariable* list, const std::string& raceId,
                                                        std::optional<std::int64_t> nowSeconds,
                                                        const std::string& buildVersion);

// The same without the date and version rule, as the hire-a-hero modal lists them.
std::vector<std::shared_ptr<IAPProduct>> HeroBundlesOfRace(const IAPProductListVariable* list,
                                                           const std::string& raceId);

ModalTemplate<HireAHeroModal> MakeHireAHeroModalTemplate(engine::Scene& scene, const engine::AssetBinder& binder,
                                                         OpenProductDetail open);

CharacterBundlesScreen& BuildCharacterBundlesScreen(engine::Node& page, const engine::AssetBinder& binder,
                                                    OpenProductDetail open);

}  // namespace vr
