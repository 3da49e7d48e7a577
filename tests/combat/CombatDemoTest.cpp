/*
 * Starts the combat demo program twice with the same arguments and compares what it prints, for a
 * dungeon run and for a tower climb. A few expected words are checked too, so that two equal but
 * empty outputs don't pass.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Returns the program's standard output. If the pipe can't be opened the result is empty; an exit
// status other than 0 fails the calling test.
std::string RunDemo(const std::string& arguments) {
    const std::string command = std::string(VR_BINARY_DIR) + "/src/combat/combat_demo " + arguments;
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        output += buffer;
    }
    EXPECT_EQ(pclose(pipe), 0);
    return output;
}

TEST(CombatDemo, TheSameSeedPrintsTheSameStrikes) {
    const std::string first = RunDemo("42 4");
    ASSERT_NE(first.find("party "), std::string::npos) << first;
    EXPECT_EQ(first, RunDemo("42 4"));
    EXPECT_NE(first.find("room 4"), std::string::npos);
}

}  // namespace

namespace {

TEST(CombatDemo, TheSameSeedClimbsTheSameTower) {
    const std::string first = RunDemo("tower 42 2");
    ASSERT_NE(first.find("party "), std::string::npos) << first;
    EXPECT_EQ(first, RunDemo("tower 42 2"));
    EXPECT_NE(first.find("tile"), std::string::npos);
    EXPECT_NE(first.find("ended at encounter"), std::string::npos) << first;
}

}  // namespace
