// Saving and loading a list asset of 10 000 SimpleModel records: the whole Save (JSON text,
// atomic write with fsync), the whole Load (read, parse, fill), both in a row, and the
// in-memory halves alone so the cost of the disk can be told apart.
// The data folder is made under CK_BENCH_DIR if set, else the system temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "datastore/examples/simple_model.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/data_folder.hpp"

namespace {

namespace fs = std::filesystem;
using ck::datastore::ModelList;
using ck::datastore::ScriptableSimpleList;
using ck::datastore::SimpleModel;

constexpr int kRecords = 10000;

class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("CK_BENCH_DIR");
        fs::path root = base ? fs::path(base) : fs::temp_directory_path();
        std::string pattern = (root / "ck_datastore_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
        ck::DataFolder::SetOverride(path_);
        ck::Log::SetConsoleEnabled(false);  // every Save and Load logs a success line
    }
    ~BenchFolder() {
        ck::DataFolder::ClearOverride();
        std::error_code ec;
        fs::remove_all(path_, ec);
    }

  private:
    fs::path path_;
};

std::unique_ptr<ScriptableSimpleList> MakeList() {
    auto asset = std::make_unique<ScriptableSimpleList>();
    asset->SetName("BenchList");
    auto list = std::make_shared<ModelList<SimpleModel>>();
    list->reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) {
        auto model = std::make_shared<SimpleModel>();
        model->SetName("Item " + std::to_string(i));
        model->someIntData = i * 37;
        model->someFloatData = static_cast<float>(i) * 0.1f;
        model->someStringData = "value of record " + std::to_string(i);
        list->push_back(std::move(model));
    }
    asset->SetData(list);
    return asset;
}

void BM_SaveList(benchmark::State& state) {
    BenchFolder folder;
    auto asset = MakeList();
    for (auto _ : state)
        benchmark::DoNotOptimize(asset->Save());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

void BM_LoadList(benchmark::State& state) {
    BenchFolder folder;
    auto asset = MakeList();
    asset->Save();
    for (auto _ : state)
        benchmark::DoNotOptimize(asset->Load());
    if (asset->Data()->size() != kRecords)
        state.SkipWithError("the list did not load whole");
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LoadList)->Unit(benchmark::kMillisecond);

void BM_SaveThenLoadList(benchmark::State& state) {
    BenchFolder folder;
    auto asset = MakeList();
    for (auto _ : state) {
        asset->Save();
        asset->Load();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SaveThenLoadList)->Unit(benchmark::kMillisecond);

// The text alone: records to JSON text, and JSON text back to records, without the disk.
void BM_ListToText(benchmark::State& state) {
    auto asset = MakeList();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = ck::datastore::storage_detail::ListText(*asset->Data());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ListToText)->Unit(benchmark::kMillisecond);

void BM_TextToList(benchmark::State& state) {
    auto asset = MakeList();
    const std::string text = ck::datastore::storage_detail::ListText(*asset->Data());
    for (auto _ : state) {
        ck::datastore::Collection<SimpleModel> read;
        ck::datastore::ModelReadContext ctx;
        ck::detail::ReadRecord(*ck::datastore::Collection<SimpleModel>::Registered(), &read,
                               ck::datastore::ParseJson(text, "bench text"), ctx);
        benchmark::DoNotOptimize(read.Data->data());
    }
}
BENCHMARK(BM_TextToList)->Unit(benchmark::kMillisecond);

// What an immutable list asset pays on every read of Data: a copy of every record.
void BM_ImmutableListData(benchmark::State& state) {
    auto asset = MakeList();
    asset->immutable = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(asset->Data());
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_ImmutableListData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
