// Input-action definitions from arbitrary bytes. Checks: nothing but ck::FormatError leaves
// FromJson, every problem names its line, and a definition that loads writes back to one
// that loads to the same definition.
//
//   build/fuzz/fuzz/ck_input_actions_fuzz -max_total_time=60 fuzz/corpus/input_actions
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/input/actions/input_action_asset.hpp"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "input actions fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// Each line is "fuzz.inputactions.json:LINE: message" or, for the file as a whole,
// "fuzz.inputactions.json: message".
void CheckLines(const std::string& what) {
    constexpr std::string_view kFile = "fuzz.inputactions.json";
    std::size_t start = 0;
    while (start < what.size()) {
        std::size_t end = what.find('\n', start);
        if (end == std::string::npos)
            end = what.size();
        const std::string_view line(what.data() + start, end - start);
        if (line.substr(0, kFile.size()) != kFile ||
            (line.size() > kFile.size() && line[kFile.size()] != ':'))
            Broken("a problem does not name the file", what);
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        ck::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<ck::InputActionAsset> asset;
    try {
        asset = ck::InputActionAsset::FromJson(text, "fuzz.inputactions.json");
    } catch (const ck::FormatError& e) {
        CheckLines(e.what());
        return 0;
    }
    const std::string written = asset->ToJson().dump();
    std::unique_ptr<ck::InputActionAsset> again;
    try {
        again = ck::InputActionAsset::FromJson(written, "written.inputactions.json");
    } catch (const ck::FormatError& e) {
        Broken("a written definition does not load", std::string(e.what()) + "\n" + written);
    }
    if (again->ToJson() != asset->ToJson())
        Broken("a written definition reads back differently", written);
    return 0;
}
