#pragma once

#include "common/CultureInfo.h"
#include "common/VaultreachNumberFormatter.h"

#include <gtest/gtest.h>

#include <string>

namespace vr {

// Every formatter chooses its culture once; tests that change the device
// language start and end from English with fresh formatters.
class NumberFormatTest : public ::testing::Test {
protected:
    void SetUp() override { UseDeviceLanguage("English"); }
    void TearDown() override { UseDeviceLanguage("English"); }

    static void UseDeviceLanguage(std::string englishName) {
        CultureInfo::SetDeviceLanguage(std::move(englishName));
        VaultreachNumberFormatter::Instance().Reset();
    }
};

}  // namespace vr
