#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace vr::testing {

// A path under the temporary folder that no other test process uses: ctest
// runs tests of one fixture side by side, and two runs of the suite can share
// a machine, so the test's name alone is not enough.
inline std::filesystem::path TestFolderPath(const std::string& prefix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "-" + std::to_string(::getpid());
    if (info) {
        name += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace vr::testing
