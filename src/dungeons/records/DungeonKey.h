#pragma once

#include <string>

namespace vr {

// The key of one dungeon, identified by the dungeon's id.
struct DungeonKey {
    std::string DungeonId;
    std::string DisplayNameKey;
    std::string AssetBundleName;
    std::string IconName;

    template <class V>
    void Fields(V& v) {
        v("DungeonId", DungeonId);
        v("DisplayNameKey", DisplayNameKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
    }
};

}  // namespace vr
