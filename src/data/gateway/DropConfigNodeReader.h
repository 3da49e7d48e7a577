#pragma once

#include "loot/records/DropConfig.h"
#include "platform/cloud/DataSnapshot.h"

#include <memory>

namespace vr {

// Builds the drop config from its cloud node, which keeps the config child
// by child under the names of enum values rather than as the record's JSON.
// All or nothing: a node that lacks one of the six scalars, or holds a
// section entry not of its form, gives no record and one error line saying
// why, so a half-read config never reaches the holder or the cache.
class DropConfigNodeReader {
public:
    DropConfigNodeReader() = delete;

    // node must exist; the getter tests that before asking.
    static std::shared_ptr<DropConfig> Read(const cloud::DataSnapshot& node);
};

}  // namespace vr
