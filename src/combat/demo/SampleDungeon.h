#pragma once

#include "combat/DungeonCombatPolicy.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct Tileset;

// The sample dungeon's board: three cellar tiles with chest places and a few
// ambient cells.
std::shared_ptr<Tileset> MakeSampleTileset();

// A small dungeon with a party of three, made in code so the fight can run
// without the catalogue: rooms, an elite, a boss and one dungeonality.
DungeonCombatContext MakeSampleDungeon(int roomCount);

struct StrikeRecord;

// One strike as the sample prints it.
std::string SampleStrikeLine(const StrikeRecord& strike, int roomNumber);

class CombatEngine;

// Steps the engine at 60 frames a second until `over` or the frame limit;
// adds "unfinished" to the lines when the limit came first.
void RunSampleFrames(CombatEngine& engine, const bool& over, int maxFrames, std::vector<std::string>& lines);

// Runs the sample dungeon headless with the seed to its end (or the frame
// limit) and returns one line per strike, then the outcome.
std::vector<std::string> RunSampleDungeon(std::uint64_t seed, int roomCount = 3, int maxFrames = 200000);

}  // namespace vr
