#pragma once

// The Free Rewards page of the store section: the ad ladder panel with its
// benefit rows, and the merchant's ad product cards ("MerchantCard <n>").

#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "store/records/Products.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace vr {

class AdsScreenScript : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "AdsScreenScript"; }
};

// The merchant's ad products ("v/v1/Merch/ad/1/AdProducts.json" under the
// assets, in the list wrapper); a missing or damaged file gives none, logged.
std::vector<std::shared_ptr<AdProduct>> LoadMerchantAdProducts(const std::filesystem::path& assetsFolder);

struct AdsScreenOptions {
    std::vector<std::shared_ptr<AdProduct>> Products;
};

void AddAdsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder, AdsScreenOptions options);

}  // namespace vr
