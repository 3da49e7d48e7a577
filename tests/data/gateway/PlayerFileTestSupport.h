/*
 * Gives tests a player file manager that works in a temporary folder of their own and keeps its
 * crash reports as texts to check. The constructor sets folders and reports before a test body
 * runs.
 */
#pragma once

#include "data/gateway/VaultreachFileManager.h"
#include "platform/cloud/CrashReports.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace vr::testing {

// Crash reports kept as their messages.
class RecordingCrashReports : public cloud::CrashReports {
public:
    void SetUserId(std::string_view) override {}
    void SetCustomKey(std::string_view, std::string_view) override {}
    void LogException(const std::exception& error) override { messages.emplace_back(error.what()); }
    std::vector<std::string> messages;
};

// A file store over a fresh data folder, with its reports recorded.
class PlayerFilesFixture : public ::testing::Test {
protected:
    PlayerFilesFixture() {
        files.SetFolders(data.Path() / "data", data.Path() / "tmp");
        std::filesystem::create_directories(data.Path() / "tmp");
        files.SetCrashReports(&reports);
    }

    std::filesystem::path CharacterFolder() const { return files.CharacterFolder(); }

    engine::testing::TempFolder data;
    // Declared before the file manager, which is given its address, so it is destroyed after it.
    RecordingCrashReports reports;
    VaultreachFileManager files;
    const std::string user = "user-1";
};

}  // namespace vr::testing
