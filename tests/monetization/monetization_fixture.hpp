#pragma once
// A fresh install per test: an empty data folder (preferences, analytics files), no settings
// but a network forced online, and the analytics and ad statics of a new run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/sdk/analytics_reporter.hpp"
#include "engine/sdk/analytics_sdk.hpp"
#include "engine/sdk/settings.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/preference_store.hpp"
#include "monetization/analytics/telemetry_system.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::monetization::test {

class MonetizationTest : public ck::test::EngineTest {
  protected:
    std::filesystem::path folder;

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("ck_monetization_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        sdk::SdkSettings::Clear();
        sdk::SdkSettings::Set(sdk::SdkSettings::kNetwork, "online");
        DataFolder::SetOverride(folder);
        PreferenceStore::CloseDefault();
        sdk::AnalyticsSdk::Close();
        analytics::TelemetrySystem::ResetState();
    }
    void TearDown() override {
        analytics::TelemetrySystem::ResetState();
        sdk::AnalyticsSdk::Close();
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        sdk::SdkSettings::Clear();
        std::filesystem::remove_all(folder);
    }

    std::vector<sdk::AnalyticsRecord> Sent() const {
        return sdk::AnalyticsReporter::ReadLog(folder / sdk::AnalyticsReporter::kSentFile);
    }
    std::vector<sdk::AnalyticsRecord> Outbox() const {
        return sdk::AnalyticsReporter::ReadLog(folder / sdk::AnalyticsReporter::kOutboxFile);
    }
    // Every event reported so far, sent or not, in order.
    std::vector<sdk::AnalyticsRecord> Reported() const {
        auto all = Sent();
        for (auto& r : Outbox())
            all.push_back(std::move(r));
        return all;
    }

    template <class T>
    T* Add(const std::string& name = "Entity") {
        return Make(name)->AddComponent<T>();
    }
};

}  // namespace ck::monetization::test
