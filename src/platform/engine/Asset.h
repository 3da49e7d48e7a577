#pragma once

// Shared assets: named, long-lived data objects (event and variable assets)
// held in one registry for the whole run. A component field that points to an
// asset is bound by name in the composition root; a field binds to the asset
// that bears the field's own name unless the alias table names another.
//
// Invariants: an asset's address is stable for the registry's lifetime; names
// are unique; assets are enabled in creation order and disabled in reverse.

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace vr::engine {

class Asset {
public:
    Asset() = default;
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Called when the scene loads and when it unloads.
    virtual void OnEnable() {}
    virtual void OnDisable() {}

private:
    std::string name_;
};

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetRegistry {
public:
    AssetRegistry() = default;
    ~AssetRegistry();
    AssetRegistry(const AssetRegistry&) = delete;
    AssetRegistry& operator=(const AssetRegistry&) = delete;

    // Creates a named asset of type T; a name already taken is an AssetError.
    template <class T, class... Args>
    T& Create(std::string name, Args&&... args) {
        auto asset = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *asset;
        Add(std::move(name), std::move(asset));
        return ref;
    }

    // The asset of that name if it is a T, else the new T of that name. An
    // asset of another type under that name is an AssetError.
    template <class T>
    T& GetOrCreate(const std::string& name) {
        if (Asset* found = FindAny(name)) {
            if (auto* typed = dynamic_cast<T*>(found)) {
                return *typed;
            }
            throw AssetError("Asset '" + name + "' is not a " + typeid(T).name());
        }
        return Create<T>(name);
    }

    template <class T>
    T* Find(std::string_view name) const {
        return dynamic_cast<T*>(FindAny(name));
    }

    Asset* FindAny(std::string_view name) const;
    const std::vector<Asset*>& All() const { return order_; }

    void EnableAll();
    void DisableAll();
    bool Enabled() const { return enabled_; }

private:
    void Add(std::string name, std::unique_ptr<Asset> asset);

    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
    std::vector<Asset*> order_;
    bool enabled_ = false;
};

// Asset-field aliases: where a raising and a listening component name one
// asset differently, the table maps "Component.field" or a plain "field" to
// the asset's name. The component-qualified entry wins.
class AssetAliases {
public:
    void Add(std::string key, std::string assetName) { aliases_[std::move(key)] = std::move(assetName); }
    std::string Resolve(std::string_view component, std::string_view field) const;

private:
    std::map<std::string, std::string, std::less<>> aliases_;
};

// Points component fields at shared assets by name, creating an asset on its
// first reference. Components describe their asset fields in Bind().
class AssetBinder {
public:
    AssetBinder(AssetRegistry& registry, const AssetAliases& aliases, std::string component = {})
        : registry_(registry), aliases_(aliases), component_(std::move(component)) {}

    AssetBinder ForComponent(std::string component) const {
        return {registry_, aliases_, std::move(component)};
    }

    template <class T>
    void Field(std::string_view fieldName, T*& field) {
        field = &registry_.GetOrCreate<T>(aliases_.Resolve(component_, fieldName));
    }

    AssetRegistry& Registry() const { return registry_; }

private:
    AssetRegistry& registry_;
    const AssetAliases& aliases_;
    std::string component_;
};

}  // namespace vr::engine
