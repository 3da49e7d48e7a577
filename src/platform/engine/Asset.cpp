#include "platform/engine/Asset.h"

#include <algorithm>

namespace vr::engine {

AssetRegistry::~AssetRegistry() {
    if (enabled_) {
        DisableAll();
    }
}

void AssetRegistry::Add(std::string name, std::unique_ptr<Asset> asset) {
    if (assets_.contains(name)) {
        throw AssetError("An asset named '" + name + "' already exists");
    }
    asset->SetName(name);
    Asset* raw = asset.get();
    assets_.emplace(std::move(name), std::move(asset));
    order_.push_back(raw);
    if (enabled_) {
        raw->OnEnable();
    }
}

Asset* AssetRegistry::FindAny(std::string_view name) const {
    auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : it->second.get();
}

void AssetRegistry::EnableAll() {
    enabled_ = true;
    for (Asset* a : order_) {
        a->OnEnable();
    }
}

void AssetRegistry::DisableAll() {
    enabled_ = false;
    for (auto a = order_.rbegin(); a != order_.rend(); ++a) {
        (*a)->OnDisable();
    }
}

std::string AssetAliases::Resolve(std::string_view component, std::string_view field) const {
    if (!component.empty()) {
        std::string key;
        key.reserve(component.size() + field.size() + 1);
        key.append(component).append(".").append(field);
        if (auto it = aliases_.find(key); it != aliases_.end()) {
            return it->second;
        }
    }
    if (auto it = aliases_.find(field); it != aliases_.end()) {
        return it->second;
    }
    return std::string(field);
}

}  // namespace vr::engine
