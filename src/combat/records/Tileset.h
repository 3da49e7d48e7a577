#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

struct TilePosition {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("z", z);
    }
};

// A point on a tile where a chest or a fountain may stand.
struct TileChestLocation {
    float x = 0.0f;
    float y = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
    }
};

enum class AnimQuadType : int { LavaBubble = 0 };

struct TileAnimQuad {
    AnimQuadType QuadType = AnimQuadType::LavaBubble;
    std::int32_t Column = 0;
    std::int32_t Row = 0;

    template <class V>
    void Fields(V& v) {
        v("QuadType", QuadType);
        v("Column", Column);
        v("Row", Row);
    }
};

struct TileAnim {
    std::string AssetName;
    AnimQuadType QuadType = AnimQuadType::LavaBubble;

    template <class V>
    void Fields(V& v) {
        v("AssetName", AssetName);
        v("QuadType", QuadType);
    }
};

// One tile of the combat board.
struct CombatTile {
    std::string AssetBundleName;
    std::string AssetName;
    TilePosition EnemyPosition;
    std::vector<TilePosition> PlayerPositions;
    std::vector<TileChestLocation> AvailableChestLocations;
    std::vector<TileChestLocation> AvailableFountainLocations;
    std::vector<TileAnimQuad> TileAnimQuads;
    std::vector<TileAnim> QuadAnims;

    template <class V>
    void Fields(V& v) {
        v("AssetBundleName", AssetBundleName);
        v("AssetName", AssetName);
        v("EnemyPosition", EnemyPosition);
        v("PlayerPositions", PlayerPositions);
        v("AvailableChestLocations", AvailableChestLocations);
        v("AvailableFountainLocations", AvailableFountainLocations);
        v("TileAnimQuads", TileAnimQuads);
        v("QuadAnims", QuadAnims);
    }
};

// The tiles a board draws from.
struct Tileset {
    std::string IdKey;
    std::string AssetBundleName;
    std::string IconName;
    std::vector<CombatTile> Tiles;
    CombatTile FinalTile;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
        v("Tiles", Tiles);
        v("FinalTile", FinalTile);
    }

    friend bool operator==(const Tileset& a, const Tileset& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
