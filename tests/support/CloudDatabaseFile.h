#pragma once

#include "platform/cloud/CloudJson.h"
#include "platform/cloud/local/NodeStore.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace vr::testing {

// The whole tree a finished run left in a local cloud folder, as the back end
// hands it out; null when the run wrote no database.
inline nlohmann::json ReadCloudDatabase(const std::filesystem::path& cloudFolder) {
    const auto file = cloudFolder / "database.sqlite";
    if (!std::filesystem::exists(file)) {
        return nullptr;
    }
    cloud::local::NodeStore store(file);
    return cloud::cloudjson::Export(store.Read({}));
}

}  // namespace vr::testing
