#pragma once

// The hero bundles page: race buttons and, for the selected race, the
// character bundles the store sells now and whose dates and version allow
// them, by priority. The race is remembered for the run ("Human" at first).

#include "app/navigation/SubMatrixScreen.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "store/screens/BundlesScreen.h"

#include <string>

namespace vr {

class FirebasePlayerDataVariable;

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
    std::function<StoreCard&(engine::Node& list, const std::shared_ptr<IAPProduct>& product)> IAPBundlePrefab;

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

// The products of that race the hero page lists, in order.
std::vector<std::shared_ptr<IAPProduct>> HeroBundlesFor(const IAPProductListVariable* list, const std::string& raceId,
                                                        std::optional<std::int64_t> nowSeconds,
                                                        const std::string& buildVersion);

CharacterBundlesScreen& BuildCharacterBundlesScreen(engine::Node& page, const engine::AssetBinder& binder,
                                                    OpenProductDetail open);

}  // namespace vr
