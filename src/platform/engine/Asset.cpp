/*
 * Keeps named assets, remembers who first asked for each name and as what type, and resolves field
 * names to asset names. A second request for a name with a different type is refused with an error
 * describing both sides, using readable type names and shortened source positions. The registry
 * owns the assets by name and also keeps their creation order, which decides the order of enabling
 * and, reversed, of disabling. The name and position texts are cached in tables shared by the
 * whole process, each behind its own mutex.
 */
#include "platform/engine/Asset.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <ranges>
#include <typeindex>
#include <unordered_map>

namespace vr::engine {

std::string ReadableTypeName(const std::type_info& type) {
    // Every asset field bound names its type: a start binds thousands of
    // fields over a few hundred types, so each type is demangled once.
    static std::mutex guard;
    static std::unordered_map<std::type_index, std::string> names;
    const std::lock_guard lock(guard);
    const auto [it, added] = names.try_emplace(std::type_index(type));
    if (added) {
        int status = 0;
        // The demangler allocates its result with malloc, hence free as the deleter. If it fails,
        // the mangled name is used.
        std::unique_ptr<char, void (*)(void*)> readable(
            abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
        it->second = status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
    }
    return it->second;
}

namespace {

std::string Describe(const AssetRequest& request) {
    return request.type + " by " + request.requester;
}

}  // namespace

// The base class is initialised before the members, so the message is built while the arguments
// still hold their text; the moves come after.
AssetTypeConflict::AssetTypeConflict(std::string name, AssetRequest first, AssetRequest second)
    : AssetError("Asset '" + name + "' is requested as two types: " + Describe(first) + ", and " +
                 Describe(second)),
      name_(std::move(name)),
      first_(std::move(first)),
      second_(std::move(second)) {}

std::string CallSite(const SourceSite& where) {
    // Asked for at every asset field bound, from a few hundred places; the
    // file is the compiler's own literal, so its address names it.
    static std::mutex guard;
    static std::map<std::pair<const char*, int>, std::string> sites;
    const std::lock_guard lock(guard);
    const auto [it, added] = sites.try_emplace({where.file, where.line});
    if (!added) {
        return it->second;
    }
    std::string_view file = where.file;
    for (std::string_view root : {"/src/", "/tests/", "/bench/"}) {
        if (const auto at = file.rfind(root); at != std::string_view::npos) {
            file.remove_prefix(at + 1);
            break;
        }
    }
    it->second = std::string(file) + ":" + std::to_string(where.line);
    return it->second;
}

AssetRegistry::~AssetRegistry() {
    // The assets are still alive here, since the members are destroyed only after this body, so
    // OnDisable can run on them.
    if (enabled_) {
        DisableAll();
    }
}

void AssetRegistry::Add(std::string name, std::unique_ptr<Asset> asset) {
    // Checked before anything changes, so a refused name leaves the registry as it was.
    if (assets_.contains(name)) {
        throw AssetError("An asset named '" + name + "' already exists");
    }
    asset->SetName(name);
    Asset* raw = asset.get();
    // A request noted before the asset existed is kept as the first one; creation counts as a
    // request only when there was none.
    requests_.try_emplace(name, AssetRequest{ReadableTypeName(typeid(*raw)), "AssetRegistry::Create"});
    assets_.emplace(std::move(name), std::move(asset));
    order_.push_back(raw);
    // EnableAll has already run, so a late asset is enabled on its own.
    if (enabled_) {
        raw->OnEnable();
    }
}

// The first request stays on record: later ones of the same type change nothing, and one of
// another type throws without replacing it.
void AssetRegistry::Note(const std::string& name, AssetRequest request) {
    auto [it, first] = requests_.try_emplace(name, request);
    if (!first && it->second.type != request.type) {
        throw AssetTypeConflict(name, it->second, std::move(request));
    }
}

AssetRequest AssetRegistry::FirstRequest(const std::string& name) const {
    const AssetRequest* first = FirstRequestOf(name);
    return first ? *first : AssetRequest{"none", "nobody"};
}

const AssetRequest* AssetRegistry::FirstRequestOf(std::string_view name) const {
    auto it = requests_.find(name);
    return it == requests_.end() ? nullptr : &it->second;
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
    // Reverse creation order, so an asset is disabled before those created ahead of it.
    for (auto a = order_.rbegin(); a != order_.rend(); ++a) {
        (*a)->OnDisable();
    }
}

void AssetBinder::Check(const std::string& name, const Asset* held, const std::string& requester) const {
    // An installer may point a field at a per-instance asset after binding;
    // only a field left empty is a part that was never bound.
    if (!held) {
        // Collected instead of thrown, so several unbound fields can be reported together.
        problems_->push_back(requester + " is unbound (asset '" + name + "')");
    }
}

// The most specific alias wins: for component "Door" and field "icon", "Door.icon" is tried first,
// then "icon", and with neither the field's own name is the asset name. An empty component skips
// the first step.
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
