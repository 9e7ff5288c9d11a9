/*
 * Checks an address and hands it on: to the page in a browser build, else to an opener program
 * started without a shell. Open runs Refusal first, then takes the program from the url_opener
 * setting or, on a desktop, xdg-open; with neither it only logs. Started programs are remembered
 * by pid and collected at a later start. Outcome::Opened means the address was handed over, not
 * that it was shown.
 */
#include "engine/sdk/url_opener.hpp"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/sdk/settings.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

extern char** environ;

namespace ck::sdk {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The address as it may appear in a log line: printable, and not endless.
std::string Printable(std::string_view url) {
    std::string out;
    // A newline in a refused address would otherwise split the log line; control bytes come out as
    // a question mark.
    for (char c : url.substr(0, 200))
        out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
    if (url.size() > 200)
        out += "...";
    return out;
}

// Openers we started; those that finished are reaped at the next Open, so none stays a
// zombie for long. Only our own: other children belong to whoever started them.
std::vector<pid_t>& Openers() {
    static std::vector<pid_t> pids;
    return pids;
}

void ReapOpeners() {
    auto& pids = Openers();
    for (std::size_t i = 0; i < pids.size();) {
        int status = 0;
        // Zero means the child still runs. Its pid means it has finished, and -1 that there is no
        // such child to wait for; in both cases the entry goes.
        if (::waitpid(pids[i], &status, WNOHANG) != 0) {
            // The last pid takes the freed slot, so i stays put to look at it next: with 11, 12,
            // 13 and 11 finished, the list becomes 13, 12.
            pids[i] = pids.back();
            pids.pop_back();
        } else {
            ++i;
        }
    }
}

}  // namespace

std::string UrlOpener::Refusal(std::string_view url) {
    const std::size_t colon = url.find(':');
    // Without a colon the scheme is empty and refused just below, so the later uses of colon + 1
    // have a real position to work from.
    const std::string scheme = colon == std::string_view::npos ? "" : Lower(url.substr(0, colon));
    if (scheme != "http" && scheme != "https" && scheme != "mailto")
        return "only http, https and mailto addresses are opened";
    if ((scheme == "http" || scheme == "https") && url.substr(colon + 1, 2) != "//")
        return "a web address needs // after its scheme";
    if (url.size() <= colon + 1)
        return "the address is empty after its scheme";
    // The cast lets UTF-8 bytes from 0x80 up pass where char is signed.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return "an address may not hold spaces or control characters";
    return {};
}

bool UrlOpener::HasDesktop() {
    // Any non-empty value counts, even "0", and it wins over both display variables.
    if (const char* headless = std::getenv("CASUALKIT_HEADLESS"); headless && *headless)
        return false;
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
}

UrlOpener::Outcome UrlOpener::Open(std::string_view url) {
    if (std::string why = Refusal(url); !why.empty()) {
        Log::Error(fmt::format("OpenURL: refused \"{}\": {}", Printable(url), why));
        return Outcome::Refused;
    }
#ifdef __EMSCRIPTEN__
    // The page opens it: through the ad container when there is one, else a new tab.
    const std::string address(url);
    EM_ASM(
        {
            var url = UTF8ToString($0);
            if (Module.ckOpenUrl)
                Module.ckOpenUrl(url);
            else
                window.open(url, "_blank");
        },
        address.c_str());
    return Outcome::Opened;
#endif
    std::optional<std::string> opener = SdkSettings::Get("url_opener");
    // HasDesktop is asked only when no opener is configured, so a configured one runs without a
    // display too.
    if (!opener) {
        if (!HasDesktop()) {
            Log::Info(fmt::format("OpenURL: no desktop; would open {}", url));
            return Outcome::Logged;
        }
        opener = "xdg-open";
    }
    ReapOpeners();
    std::string program = *opener;
    std::string argument(url);
    // argv needs writable strings, so both are local copies that must live until the spawn
    // returns. The address is a single argument that no shell splits or expands.
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so errno is not consulted.
    const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        Log::Error(fmt::format("OpenURL: cannot start {}: {}", program, std::strerror(error)));
        return Outcome::Failed;
    }
    Openers().push_back(pid);
    return Outcome::Opened;
}

}  // namespace ck::sdk
