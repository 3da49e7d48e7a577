#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vr::cloud::local {

// One node written: its path as keys and its new value (null removes).
struct NodeChange {
    std::vector<std::string> path;
    nlohmann::json value;
};

// The stored value of a node (null when it does not exist).
using NodeReader = std::function<nlohmann::json(const std::vector<std::string>& path)>;

// Code the back end runs on a client's write, as a hosted back end runs its
// rules and database triggers. It sees the write before it is applied: it
// refuses it by throwing a CloudError (nothing is changed), or gives the
// changes of its own that are applied together with the client's in one
// update (committed, heard and failed as one).
class ServerTrigger {
public:
    virtual ~ServerTrigger() = default;

    virtual std::vector<NodeChange> OnClientWrite(const std::string& uid, const std::vector<NodeChange>& changes,
                                                  const NodeReader& read, std::int64_t serverMs) = 0;
};

}  // namespace vr::cloud::local
