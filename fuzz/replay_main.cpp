// Runs a fuzz target as an ordinary program over files and folders of inputs (its corpus
// and the crash reproducers kept beside it), so that the dev build and ctest catch a target
// that no longer compiles or an input that crashes again. libFuzzer is not needed: the
// sanitizers of the build turn a fault into a failing exit.
//
//   ck_fuzz_replay TARGET FILE_OR_FOLDER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/replay_targets.hpp"

namespace {

bool Replay(const ck::fuzz::Target& target, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    target.testOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const ck::fuzz::Target* target = nullptr;
    for (std::size_t i = 0; argc > 1 && i < ck::fuzz::kTargetCount; ++i) {
        if (std::string(argv[1]) == ck::fuzz::kTargets[i].name)
            target = &ck::fuzz::kTargets[i];
    }
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET FILE_OR_FOLDER... (targets:", argv[0]);
        for (std::size_t i = 0; i < ck::fuzz::kTargetCount; ++i)
            std::fprintf(stderr, " %s", ck::fuzz::kTargets[i].name);
        std::fprintf(stderr, ")\n");
        return 2;
    }
    if (target->initialize)
        target->initialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            }
        } else if (std::filesystem::exists(arg, ec)) {
            files.push_back(arg);
        }
        // An absent folder is an empty one: a target may have no reproducers yet.
    }
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const auto& file : files)
        failed += Replay(*target, file) ? 0 : 1;
    std::printf("%s: replayed %zu inputs\n", target->name,
                files.size() - static_cast<std::size_t>(failed));
    return failed == 0 ? 0 : 1;
}
