// Input scripts from arbitrary bytes. Checks: nothing but ck::FormatError leaves FromJson,
// events come out in time order with finite times and values, and a script that loads
// writes back to text that reads back to the same events.
//
//   build/fuzz/fuzz/ck_input_script_fuzz -max_total_time=60 fuzz/corpus/input_script
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_script.hpp"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "input script fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool Finite(const ck::Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        ck::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ck::InputScript script;
    try {
        script = ck::InputScript::FromJson(text, "fuzz.json");
    } catch (const ck::FormatError& e) {
        if (std::string_view(e.what()).substr(0, 9) != "fuzz.json")
            Broken("a problem does not name the file", e.what());
        return 0;
    }
    double last = 0.0;
    for (const ck::TimedInputEvent& e : script.Events()) {
        if (!std::isfinite(e.time) || e.time < last)
            Broken("events are out of order or at no finite time", script.ToJsonText());
        last = e.time;
        if (!Finite(e.event.position) || !Finite(e.event.value) || !std::isfinite(e.event.amount))
            Broken("an event holds a value that is not finite", script.ToJsonText());
    }
    const std::string written = script.ToJsonText();
    ck::InputScript again;
    try {
        again = ck::InputScript::FromJson(written, "written.json");
    } catch (const ck::FormatError& e) {
        Broken("a written script does not load", std::string(e.what()) + "\n" + written);
    }
    if (again.ToJsonText() != written)
        Broken("a written script reads back differently", written);
    return 0;
}
