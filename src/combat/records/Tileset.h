#pragma once

#include "common/BlankText.h"

#include <cstdint>
#include <functional>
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

// The side of the current tile from which the next tile comes in.
enum class TileQuad : int { North = 0, South = 1, East = 2, West = 3 };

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

// The tiles a board draws from. Two tilesets are the same set when they are
// one record or share a non-blank id; Equals, which distinct lists use, also
// takes two blank ids as one.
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

    bool Equals(const Tileset* other) const { return other && (other == this || other->IdKey == IdKey); }

    friend bool operator==(const Tileset& a, const Tileset& b) {
        return &a == &b || (!IsBlankText(a.IdKey) && !IsBlankText(b.IdKey) && a.IdKey == b.IdKey);
    }
};

}  // namespace vr

template <>
struct std::hash<vr::Tileset> {
    std::size_t operator()(const vr::Tileset& t) const noexcept { return std::hash<std::string>{}(t.IdKey); }
};
