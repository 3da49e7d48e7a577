#pragma once

namespace vr {

// Where the game-data getters read from; the gateway always answers
// FirebaseWithLocalStorage (cloud reads around a versioned local cache).
enum class DataStorageType : int {
    Firebase = 0,
    FirebaseWithLocalStorage = 1,
    StreamingAssets = 2,
    StreamingAssetsFirebaseFallback = 3,
};

}  // namespace vr
