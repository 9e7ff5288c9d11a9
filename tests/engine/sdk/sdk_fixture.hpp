/*
 * Gives each SDK test an empty folder and known settings, and clears both afterwards, so a derived
 * fixture that overrides SetUp or TearDown has to call these versions.
 */
#pragma once
// A temporary folder per test and no settings but a network forced online.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/sdk/settings.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::sdk::test {

class SdkTest : public ck::test::EngineTest {
  protected:
    std::filesystem::path folder;

    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("ck_sdk_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        SdkSettings::Clear();
        SdkSettings::Set(SdkSettings::kNetwork, "online");
    }
    void TearDown() override {
        SdkSettings::Clear();
        std::filesystem::remove_all(folder);
    }
};

}  // namespace ck::sdk::test
