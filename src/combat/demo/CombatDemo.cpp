// Runs the sample dungeon or the sample tower headless and prints one line
// per strike:
//   combat_demo [seed] [rooms]
//   combat_demo tower [seed] [landings]
#include "combat/demo/SampleDungeon.h"
#include "combat/demo/SampleTower.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const bool tower = argc > 1 && std::string(argv[1]) == "tower";
    const int first = tower ? 2 : 1;
    const std::uint64_t seed = argc > first ? std::strtoull(argv[first], nullptr, 10) : 7;
    const int count = argc > first + 1 ? std::atoi(argv[first + 1]) : tower ? 2 : 3;
    const auto lines = tower ? vr::RunSampleTower(seed, count > 0 ? count : 2)
                             : vr::RunSampleDungeon(seed, count > 0 ? count : 3);
    for (const std::string& line : lines) {
        std::cout << line << '\n';
    }
    return 0;
}
