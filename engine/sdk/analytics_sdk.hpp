#pragma once
// The analytics SDK stand-in's entry point: the reporter instance of the data folder.
//
//   auto reporter = ck::sdk::AnalyticsSdk::Instance();
//   reporter->ReportEvent("level_start", params);
//   reporter->SendBufferedEvents();
#include <memory>

#include "engine/sdk/analytics_reporter.hpp"

namespace ck::sdk {

class AnalyticsSdk {
  public:
    // The reporter writing into DataFolder::Path(), opened on first use. When the data folder
    // changes (DataFolder's override or game name), the next call opens a new one there;
    // holders of the old one can tell by comparing.
    static std::shared_ptr<AnalyticsReporter> Instance();
    // Drops the current reporter (its files stay); the next Instance() opens them again.
    static void Close();
};

}  // namespace ck::sdk
