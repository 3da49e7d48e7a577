#pragma once

// Shared assets: named, long-lived data objects (event and variable assets)
// held in one registry for the whole run. A component field that points to an
// asset is bound by name in the composition root; a field binds to the asset
// that bears the field's own name unless the alias table names another.
//
// Invariants: an asset's address is stable for the registry's lifetime; names
// are unique; assets are enabled in creation order and disabled in reverse.
// A name is requested as one type only: the registry remembers who asked
// first and refuses a request of another type, naming both requesters.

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

// The readable name of a type, as the compiler spells it.
std::string ReadableTypeName(const std::type_info& type);

// Who asked for an asset and as what, for conflict reports.
struct AssetRequest {
    std::string type;
    std::string requester;
};

// One name asked for as two types. Thrown while the game is put together,
// so a mismatch stops the start instead of the first use.
class AssetTypeConflict : public AssetError {
public:
    AssetTypeConflict(std::string name, AssetRequest first, AssetRequest second);
    const std::string& AssetName() const { return name_; }
    const AssetRequest& First() const { return first_; }
    const AssetRequest& Second() const { return second_; }

private:
    std::string name_;
    AssetRequest first_;
    AssetRequest second_;
};

// Where a call was written, taken as a defaulted argument. The compiler
// builtins stand in for std::source_location, which clang 14 cannot build on
// this standard library.
struct SourceSite {
    static constexpr SourceSite Current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
        return SourceSite{file, line};
    }
    const char* file;
    int line;
};

// "file:line" of a call, the path from its "src/" or "tests/" folder on.
std::string CallSite(const SourceSite& where);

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

    // The asset of that name if it is a T, else the new T of that name. A
    // name first requested or created as another type is an
    // AssetTypeConflict naming both requesters.
    template <class T>
    T& GetOrCreate(const std::string& name, const SourceSite where = SourceSite::Current()) {
        return Request<T>(name, CallSite(where));
    }

    // GetOrCreate on behalf of `requester` (a component's field, a call site).
    template <class T>
    T& Request(const std::string& name, const std::string& requester) {
        Note(name, AssetRequest{ReadableTypeName(typeid(T)), requester});
        if (Asset* found = FindAny(name)) {
            if (auto* typed = dynamic_cast<T*>(found)) {
                return *typed;
            }
            throw AssetTypeConflict(name, FirstRequest(name), {ReadableTypeName(typeid(T)), requester});
        }
        return Create<T>(name);
    }

    // Who first asked for the name, or who created it; none when nobody has.
    const AssetRequest* FirstRequestOf(std::string_view name) const;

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
    void Note(const std::string& name, AssetRequest request);
    AssetRequest FirstRequest(const std::string& name) const;

    std::map<std::string, std::unique_ptr<Asset>, std::less<>> assets_;
    std::map<std::string, AssetRequest, std::less<>> requests_;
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
// A checking binder (Checking) changes nothing: it notes every field its
// Bind names that is still empty, which is how a test finds parts that were
// made but never bound.
class AssetBinder {
public:
    AssetBinder(AssetRegistry& registry, const AssetAliases& aliases, std::string component = {})
        : registry_(registry), aliases_(aliases), component_(std::move(component)) {}

    static AssetBinder Checking(AssetRegistry& registry, const AssetAliases& aliases,
                                std::vector<std::string>& problems) {
        AssetBinder binder(registry, aliases);
        binder.problems_ = &problems;
        return binder;
    }

    AssetBinder ForComponent(std::string component) const {
        AssetBinder binder(registry_, aliases_, std::move(component));
        binder.problems_ = problems_;
        return binder;
    }

    template <class T>
    void Field(std::string_view fieldName, T*& field, const SourceSite where = SourceSite::Current()) {
        std::string name = aliases_.Resolve(component_, fieldName);
        std::string requester =
            component_.empty() ? std::string(fieldName) : component_ + "." + std::string(fieldName);
        requester += " at " + CallSite(where);
        if (problems_) {
            Check(name, field ? static_cast<const Asset*>(field) : nullptr, requester);
            return;
        }
        field = &registry_.Request<T>(name, requester);
    }

    AssetRegistry& Registry() const { return registry_; }
    bool IsChecking() const { return problems_ != nullptr; }

private:
    void Check(const std::string& name, const Asset* held, const std::string& requester) const;

    AssetRegistry& registry_;
    const AssetAliases& aliases_;
    std::string component_;
    std::vector<std::string>* problems_ = nullptr;
};

}  // namespace vr::engine
