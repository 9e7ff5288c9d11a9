// Preference writes and atomic whole-file writes on a real disk folder.
// The folder is made under CK_BENCH_DIR if set, else the system temporary folder; the label
// says whether that is tmpfs, whose missing fsync cost would flatter the numbers.
#include <benchmark/benchmark.h>
#include <linux/magic.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/storage/file_io.hpp"
#include "engine/storage/preference_store.hpp"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one benchmark run, deleted with its contents at scope exit. Declare it before
// any store that uses it: locals die in reverse order, so the store is gone before its folder is.
class BenchFolder {
  public:
    BenchFolder() {
        const char* base = std::getenv("CK_BENCH_DIR");
        fs::path root = base ? fs::path(base) : fs::temp_directory_path();
        std::string pattern = (root / "ck_storage_bench_XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so path_ may be taken from pattern
        // only after it succeeds.
        if (!mkdtemp(pattern.data()))
            std::abort();
        path_ = pattern;
    }
    ~BenchFolder() {
        // The error_code overload reports a failed removal without throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }
    std::string Label() const {
        struct statfs info {};
        std::string kind = "unknown fs";
        if (statfs(path_.c_str(), &info) == 0) {
            kind = info.f_type == TMPFS_MAGIC        ? "tmpfs (no real sync!)"
                   : info.f_type == EXT4_SUPER_MAGIC ? "ext4"
                                                     : "fs 0x" + ToHex(info.f_type);
        }
        // The parent is shown because the folder's own name is random:
        // /tmp/ck_storage_bench_ab12cd is labelled with /tmp.
        return kind + " " + path_.parent_path().string();
    }

  private:
    static std::string ToHex(long value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%lx", static_cast<unsigned long>(value));
        return buffer;
    }
    fs::path path_;
};

// Argument 0 selects Full and 1 selects Normal, matching the argument name "normal" in the
// registrations below.
ck::PreferenceStore::Durability DurabilityOf(const benchmark::State& state) {
    return state.range(0) == 0 ? ck::PreferenceStore::Durability::Full
                               : ck::PreferenceStore::Durability::Normal;
}

void BM_PreferenceSetInt(benchmark::State& state) {
    BenchFolder folder;
    ck::PreferenceStore store(folder.Path(), DurabilityOf(state));
    std::int32_t value = 0;
    for (auto _ : state) {
        // Incrementing first means no write repeats the value before it.
        store.SetInt("playerScore", ++value);
    }
    state.SetLabel((state.range(0) == 0 ? "FULL sync, " : "NORMAL sync, ") + folder.Label());
}
// A fixed iteration count gives both durability settings the same number of writes.
BENCHMARK(BM_PreferenceSetInt)
    ->ArgName("normal")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_PreferenceSetStringManyKeys(benchmark::State& state) {
    BenchFolder folder;
    ck::PreferenceStore store(folder.Path(), DurabilityOf(state));
    int i = 0;
    for (auto _ : state) {
        // Over 10000 iterations the 500 keys are written 20 times each: the first 500 writes add
        // keys and the rest overwrite, so i = 500 puts "value 500" into key0.
        store.SetString("key" + std::to_string(i % 500), "value " + std::to_string(i));
        ++i;
    }
    state.SetLabel((state.range(0) == 0 ? "FULL sync, " : "NORMAL sync, ") + folder.Label());
}
BENCHMARK(BM_PreferenceSetStringManyKeys)
    ->ArgName("normal")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_PreferenceGetInt(benchmark::State& state) {
    BenchFolder folder;
    ck::PreferenceStore store(folder.Path());
    // Written before timing starts, so the loop measures reads of a key that exists.
    store.SetInt("playerScore", 7);
    std::int64_t sum = 0;
    for (auto _ : state) {
        sum += store.GetInt("playerScore");
    }
    // Using the sum keeps the compiler from discarding the reads.
    benchmark::DoNotOptimize(sum);
    state.SetLabel(folder.Label());
}
BENCHMARK(BM_PreferenceGetInt)->Unit(benchmark::kMicrosecond);

void BM_WriteTextFileAtomic1MiB(benchmark::State& state) {
    BenchFolder folder;
    const std::string text(std::size_t{1} << 20, 'x');
    // One target for all iterations, so from the second on each write replaces an existing file of
    // 1048576 bytes.
    const fs::path target = folder.Path() / "GameData.json";
    for (auto _ : state) {
        ck::WriteTextFileAtomic(target, text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.SetLabel(folder.Label());
}
BENCHMARK(BM_WriteTextFileAtomic1MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
