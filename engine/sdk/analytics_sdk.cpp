/*
 * Holds one process-wide reporter together with the data folder generation it was opened for.
 * Instance reopens when that number differs from the current one. Close drops only the reference
 * held here, so the files stay open while a caller still keeps its pointer.
 */
#include "engine/sdk/analytics_sdk.hpp"

#include <cstdint>

#include "engine/storage/data_folder.hpp"

namespace ck::sdk {

namespace {
struct Current {
    std::shared_ptr<AnalyticsReporter> reporter;
    std::uint64_t generation = 0;
};
Current& State() {
    static Current current;
    return current;
}
}  // namespace

std::shared_ptr<AnalyticsReporter> AnalyticsSdk::Instance() {
    Current& current = State();
    const std::uint64_t generation = DataFolder::Generation();
    if (!current.reporter || current.generation != generation) {
        current.reporter.reset();  // one reporter per folder: close before reopening
        current.reporter = std::make_shared<AnalyticsReporter>(DataFolder::Path());
        // Stored after construction, so if the constructor throws, the empty reporter makes the
        // next call try again.
        current.generation = generation;
    }
    return current.reporter;
}

void AnalyticsSdk::Close() {
    State().reporter.reset();
}

}  // namespace ck::sdk
