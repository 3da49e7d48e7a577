#pragma once

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vr::testing {

// A fixture for runs of the real executable: a folder of the test's own
// (`root`, kept when the test fails, for its logs and screenshots) with the
// game's data folder `data` inside, made empty before the test.
class GameRunFolder : public ::testing::Test {
protected:
    explicit GameRunFolder(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        root = TestFolderPath(prefix_);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        data = root / "data";
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::filesystem::remove_all(root);
        }
    }

    std::filesystem::path root;
    std::filesystem::path data;

private:
    std::string prefix_;
};

}  // namespace vr::testing
