// Runs the sample dungeon headless and prints one line per strike:
//   combat_demo [seed] [rooms]
#include "combat/demo/SampleDungeon.h"

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
    const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 7;
    const int rooms = argc > 2 ? std::atoi(argv[2]) : 3;
    for (const std::string& line : vr::RunSampleDungeon(seed, rooms > 0 ? rooms : 3)) {
        std::cout << line << '\n';
    }
    return 0;
}
