// casualkit: runs any scene in a window or headless, renders shots, checks asset files.
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/analytics_command.hpp"
#include "app/launcher.hpp"
#include "app/play_command.hpp"
#include "app/playable_command.hpp"
#include "app/session.hpp"
#include "app/shot_command.hpp"
#include "app/type_reference.hpp"
#include "engine/assets/asset_database.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/log.hpp"
#include "engine/core/type_registry.hpp"
#include "engine/input/actions/input_action_asset.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/file_io.hpp"
#include "engine/storage/preference_store.hpp"

namespace {

// Turns one command line into one action and an exit code. The main function declares the options,
// lets CLI11 fill them in, settles the asset root and the data folder, and then hands over to the
// command that was given, or to the launcher when none was. Both folders are overrides shared by
// the whole process, so they are set before a command starts and have to stay in place while it
// runs. The helpers above main carry out the run, check, types and schema commands and the checks
// on option values; the other commands are only prepared here and run elsewhere.
struct RunOptions {
    std::string scene;
    int frames = 60;
    float dt = 1.0f / 60.0f;
    std::optional<std::uint32_t> seed;
    bool traceEvents = false;
    bool strict = false;
    std::string inputScript;
};

// Returns the session's own status, which --strict can only make worse. With --strict, a run that
// logged 2 errors and ended with 0 returns 1; without it the same run returns 0.
int RunHeadless(const RunOptions& options) {
    // The last member is left empty on purpose: a headless run from here adds no engine setup of
    // its own.
    ck::app::SessionOptions session{options.scene, options.seed, options.inputScript, {}};
    // --strict: a smoke test in CI fails on any error line, not only on a failed start.
    int errors = 0;
    int status = 0;
    {
        // The callback writes to a local by reference, so the connection must not outlive this
        // function. The inner block ends its life before the count is read.
        ck::Connection sink = ck::Log::AddSink([&errors](const ck::LogRecord& record) {
            if (record.level == ck::LogLevel::Error)
                ++errors;
        });
        status = ck::app::RunHeadless(session, options.frames, options.dt, options.traceEvents);
    }
    // A start that already failed keeps its own status and prints no extra line, so a more telling
    // exit code is not overwritten with 1.
    if (options.strict && errors > 0 && status == 0) {
        std::cerr << fmt::format("casualkit: {} error{} logged (--strict)\n", errors,
                                 errors == 1 ? "" : "s");
        status = 1;
    }
    return status;
}

// Input-action definitions are checked by building them, as the game does; each problem is
// already "file:line: message".
std::vector<std::string> CheckInputActions(const std::string& file) {
    // The parsed asset is thrown away; only whether building it throws matters. An empty list
    // tells CheckFiles that the file is fine.
    try {
        ck::InputActionAsset::FromFile(file);
        return {};
    } catch (const ck::FormatError& e) {
        std::vector<std::string> lines;
        const std::string what = e.what();
        // Splits the message at its line breaks. For "a\nb" the first turn takes 0 to 1, the
        // second starts at 2 and takes "b", and start becomes 4, which ends the loop. A final line
        // break adds no empty line.
        for (std::size_t start = 0; start < what.size();) {
            std::size_t end = what.find('\n', start);
            if (end == std::string::npos)
                end = what.size();
            lines.push_back(what.substr(start, end - start));
            start = end + 1;
        }
        return lines;
    } catch (const ck::Error& e) {
        // These messages are not split, and get the file name in front so that the output still
        // tells which file failed.
        return {file + ": " + e.what()};
    }
}

// CLI11's range checks print the whole double range; these say what is wanted.
CLI::Validator FrameCount(int least = 0) {
    // CLI11 takes an empty string from a validator as accepted and any other text as the error to
    // show. The least value is captured by copy because the validator is used long after this
    // function has returned.
    return CLI::Validator(
        [least](std::string& text) -> std::string {
            int frames = 0;
            // std::from_chars stops at the first character that does not fit, so "12x" is caught
            // by the end pointer and "3000000000" by the error code. "-1" parses well and is
            // refused by the least value.
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
            if (ec != std::errc() || end != text.data() + text.size() || frames < least)
                return fmt::format("'{}' is not a whole number of frames from {} to 2147483647",
                                   text, least);
            return {};
        },
        "FRAMES");
}

CLI::Validator FrameSeconds() {
    // Meant for the time step of a frame, which has to be above zero; "0", "-1", "nan" and "inf"
    // are all refused.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Read as the option's float, so that 1e40 (infinite as a float) is refused too.
            char* end = nullptr;
            // The end pointer shows how much was read: "0.1s" stops at the "s" and is refused,
            // though strtof returns 0.1 for it.
            const float seconds = std::strtof(text.c_str(), &end);
            if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(seconds) ||
                seconds <= 0.0f)
                return "'" + text + "' is not a positive number of seconds (e.g. 0.0166667)";
            return {};
        },
        "SECONDS");
}

// Checks files that share one asset root (templates and data assets they name are found
// there); returns how many had problems.
int CheckFiles(const std::vector<std::string>& files) {
    // Made anew on every call, after Check has switched the asset root, so each root is checked
    // with an engine and database of its own.
    ck::Engine engine;  // logs the registry's problems as it starts
    ck::AssetDatabase& db = ck::AssetDatabase::Of(engine);
    int failed = 0;
    for (const std::string& file : files) {
        constexpr std::string_view kActions = ".inputactions.json";
        // The length is compared first because the subtraction is unsigned and would wrap round
        // for a short name. "a.inputactions.json" has 19 characters and the ending 18, so the
        // comparison starts at 1.
        const bool actions =
            file.size() >= kActions.size() &&
            file.compare(file.size() - kActions.size(), kActions.size(), kActions) == 0;
        std::vector<std::string> lines;
        if (actions) {
            lines = CheckInputActions(file);
        } else {
            for (const ck::Problem& p : db.CheckFile(file))
                lines.push_back(p.ToString());
        }
        // Results go to two streams: "ok" lines to standard output, problems to standard error, so
        // either can be redirected alone.
        if (lines.empty()) {
            std::cout << file << ": ok\n";
            continue;
        }
        // Counts files, not problems: a file with five bad lines adds one.
        ++failed;
        for (const std::string& line : lines)
            std::cerr << line << "\n";
    }
    return failed;
}

// A file's asset root, from where it lies, unless --assets named one.
std::filesystem::path RootOf(const std::string& file, bool assetsGiven) {
    // With --assets given, main has already set the override, so this is the folder the user
    // named, wherever the file lies.
    if (assetsGiven)
        return ck::AssetRoot::Path();
    // A file that lies in no asset root is checked against the current one.
    std::filesystem::path root = ck::AssetRoot::FindFor(file);
    return root.empty() ? ck::AssetRoot::Path() : root;
}

// Validates each file against the asset root it lies in; problems go to stderr as
// "file:line: message".
int Check(const std::vector<std::string>& files, bool assetsGiven) {
    // The map alone would go through the roots sorted by path. For b/x, a/y, b/z, where a and b
    // are roots, the order list holds b, a and the group of b holds x and z.
    std::map<std::filesystem::path, std::vector<std::string>> byRoot;
    std::vector<std::filesystem::path> order;  // roots in the order their files came
    // Every file gets its root before any is checked, because RootOf can fall back to the current
    // root, and the checking loop below changes that.
    for (const std::string& file : files) {
        std::filesystem::path root = RootOf(file, assetsGiven);
        // Must be asked before the file is added: the index operator creates the entry, and the
        // root would then never reach the order list.
        if (!byRoot.count(root))
            order.push_back(root);
        byRoot[root].push_back(file);
    }
    int failed = 0;
    if (files.empty()) {
        // Without files the loop below does not run and no engine would start, so this one is made
        // just to have the registry's problems logged.
        ck::Engine engine;  // only the registry's problems
    }
    for (const std::filesystem::path& root : order) {
        // Set before CheckFiles makes its engine, and not put back afterwards: the last root stays
        // in force when Check returns.
        ck::AssetRoot::SetOverride(root);
        failed += CheckFiles(byRoot[root]);
    }
    // Counted once for the whole command, however many engines were started, and apart from the
    // files: sound files still give exit code 1 when a registered type has a problem.
    const std::size_t registry = ck::TypeRegistry::Instance().Problems().size();
    if (registry > 0) {
        std::cerr << fmt::format("casualkit: {} problem{} with registered types\n", registry,
                                 registry == 1 ? "" : "s");
    }
    if (failed > 0) {
        std::cerr << fmt::format("casualkit: {} of {} file{} had problems\n", failed, files.size(),
                                 files.size() == 1 ? "" : "s");
    }
    return failed > 0 || registry > 0 ? 1 : 0;
}

// Headless runs start from an empty data folder of their own, removed afterwards, so the same
// command gives the same output twice; --data-dir (or the environment's folder) keeps saves.
class ScratchDataFolder {
  public:
    // Either makes the folder and points the game at it, or throws with no override set; the
    // destructor does not run after a throw here.
    ScratchDataFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "casualkit-run-XXXXXX").string();
        // mkdtemp replaces the six X's in the string itself, so it needs a writable buffer. It
        // creates the folder in the same step, which keeps two runs at once from getting the same
        // one.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw ck::IoError("cannot make a temporary data folder in " +
                              std::filesystem::temp_directory_path().string());
        path_ = pattern;
        ck::DataFolder::SetOverride(path_);
    }
    // The order matters: the preference store is closed while its folder still exists, then the
    // override is dropped, and only then are the files deleted.
    ~ScratchDataFolder() {
        ck::PreferenceStore::CloseDefault();
        ck::DataFolder::ClearOverride();
        // With an error code remove_all reports a failure instead of throwing. An exception
        // leaving a destructor would end the program, so a folder that cannot be removed is left
        // behind silently.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // One object owns the folder. A copy would delete it and drop the override while the other is
    // still in use.
    ScratchDataFolder(const ScratchDataFolder&) = delete;
    ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  private:
    std::filesystem::path path_;
};

// For a scene given as a file, the asset root it lies in, unless --assets named one; a note
// says so when it is not the default root.
void UseRootOfSceneFile(const std::string& scene) {
    constexpr std::string_view kScene = ".scene.json";
    // A plain scene name from the build list, such as "wiring_demo", leaves here and keeps the
    // current root.
    if (scene.size() < kScene.size() ||
        scene.compare(scene.size() - kScene.size(), kScene.size(), kScene) != 0)
        return;
    const std::filesystem::path root = ck::AssetRoot::FindFor(scene);
    if (root.empty())
        return;
    std::error_code ec;
    // Compares the folders themselves, not their spelling, so a relative path or a symbolic link
    // to the current root prints no note. If the comparison fails it counts as different, and the
    // note appears.
    if (!std::filesystem::equivalent(root, ck::AssetRoot::Path(), ec)) {
        std::cerr << "casualkit: assets from " << root.string() << " (where " << scene
                  << " lies)\n";
    }
    // Set even when no note was printed; it is then the same folder under another spelling.
    ck::AssetRoot::SetOverride(root);
}

// The JSON branch comes before the check for matches, so a tool gets JSON and exit code 0 even for
// a pattern that matches nothing. The plain listing treats that as an error and returns 1.
int Types(const std::string& pattern, bool json) {
    if (json) {
        std::cout << ck::app::DescribeTypesJson(pattern).dump(2) << "\n";
        return 0;
    }
    if (ck::app::CountTypes(pattern) == 0) {
        std::cerr << "casualkit: no registered type matches '" << pattern << "'\n";
        return 1;
    }
    std::cout << ck::app::DescribeTypes(pattern);
    return 0;
}

// The schema goes to standard output or to a file. The "wrote" line is printed only in the second
// case, so redirected output holds nothing but the schema.
int Schema(const std::string& kindText, const std::string& out) {
    // Has no value until ParseSchemaKind succeeds, so it must not be read before that check.
    ck::app::SchemaKind kind;
    if (!ck::app::ParseSchemaKind(kindText, kind)) {
        std::cerr << "casualkit: unknown schema kind '" << kindText
                  << "' (expected all, scene, template, data, build or input)\n";
        return 1;
    }
    const std::string text = ck::app::FileSchema(kind).dump(1) + "\n";
    if (out.empty()) {
        std::cout << text;
        return 0;
    }
    ck::WriteTextFileAtomic(out, text);
    std::cout << "casualkit: wrote " << out << "\n";
    return 0;
}

}  // namespace

// Mesa's software GL driver and its LLVM JIT keep allocations past the context's deletion;
// they are not ours to free (the window keeps the driver loaded so these names apply). Read
// by LeakSanitizer in sanitizer builds.
extern "C" const char* __lsan_default_suppressions() {
    // Each entry is "leak:" followed by part of a name, which LeakSanitizer looks for in the
    // functions, source files and modules of an allocation's stack. The two literals join into one
    // string, one entry per line.
    return "leak:swrast_dri.so\nleak:libLLVM\nleak:libEGL_mesa.so\nleak:libGLX_mesa.so\n"
           "leak:libgallium\n";
}

// Options are bound to local variables by reference and written during parsing, so those variables
// are declared here and must live until the commands have used them.
int main(int argc, char** argv) {
    CLI::App app{"casualkit — hyper-casual game kit: play, shoot, run and check scenes"};
    app.set_version_flag("--version", std::string("casualkit ") + CASUALKIT_VERSION);
    std::string dataDir;
    app.add_option("--data-dir", dataDir, "Folder for saved games and preferences");
    std::string assetsDir;
    app.add_option("--assets", assetsDir,
                   "Folder of scenes/, templates/, data/ and build.json (default: "
                   "$CASUALKIT_ASSETS, else the source tree's assets/)");
    // At most one command is accepted, and none is valid too: that case falls through to the
    // launcher at the end.
    app.require_subcommand(0, 1);
    // With no command the launcher opens: it takes play's window and input options.
    ck::app::LauncherOptions launcher;
    std::string launcherSize;
    // The flags say "no" while the option structs say yes, so they land in locals first and are
    // turned round after parsing.
    bool launcherNoSound = false;
    bool launcherNoVsync = false;
    // Kept in a list so that they can be refused when a command follows. They belong to the bare
    // program: "casualkit --fps" is fine, "casualkit --fps play x" is not.
    std::vector<CLI::Option*> launcherOptions = {
        app.add_option("--size", launcherSize, "Launcher window size WxH (default 720x1280)"),
        app.add_flag("--fullscreen", launcher.fullscreen, "Launcher: fill the screen"),
        app.add_flag("--fps", launcher.showFrameRate, "Launcher: show the frame-rate counter"),
        app.add_flag("--no-sound", launcherNoSound, "Launcher: play without sound"),
        app.add_flag("--no-vsync", launcherNoVsync, "Launcher: draw as fast as possible"),
        app.add_option("--seed", launcher.seed, "Launcher: seed for the random generator"),
        app.add_option("--input", launcher.inputScript,
                       "Launcher: input script (JSON) played from frame 1")
            ->check(CLI::ExistingFile),
        app.add_option("--record", launcher.recordScript,
                       "Launcher: save the session's input as a script for `run --input`"),
    };

    RunOptions run;
    CLI::App* runCmd = app.add_subcommand(
        "run",
        "Run a scene headless on the manual clock (saves go to a fresh temporary data folder, "
        "removed afterwards, unless --data-dir is given)");
    runCmd->add_option("scene", run.scene, "Scene name (from build.json) or .scene.json file")
        ->required();
    // Zero frames are allowed here, unlike for shot, which asks for at least 1.
    runCmd->add_option("--frames", run.frames, "Frames to run")->check(FrameCount());
    runCmd->add_option("--dt", run.dt, "Seconds per frame")->check(FrameSeconds());
    runCmd->add_option("--seed", run.seed, "Seed for the random generator");
    runCmd->add_flag("--trace-events", run.traceEvents,
                     "Log every wired delivery: frame, source, event, target, operation");
    runCmd->add_option("--input", run.inputScript, "Input script (JSON) played from frame 1")
        ->check(CLI::ExistingFile);
    runCmd->add_flag("--strict", run.strict, "Exit non-zero when any error was logged");

    std::vector<std::string> checkFiles;
    CLI::App* checkCmd = app.add_subcommand(
        "check", "Validate scene, template, data-asset, build and input-action files");
    checkCmd->add_option("files", checkFiles,
                         "Files to check (none: only the registered types are checked)");

    ck::app::PlayOptions play;
    // Kept as text until the command runs. Empty means not given, which is what lets the size
    // declared by the scene apply.
    std::string playSize;
    CLI::App* playCmd = app.add_subcommand(
        "play",
        "Play a scene in a window (F1 frame rate, F2 inspector, P pause, F5 reload; saved "
        "asset files reload by themselves)");
    playCmd->add_option("scene", play.scene, "Scene name (from build.json) or .scene.json file")
        ->required();
    playCmd->add_option("--size", playSize,
                        "Window size WxH (default: the size the scene declares, else 1280x720)");
    playCmd->add_flag("--fullscreen", play.fullscreen, "Fill the screen");
    playCmd->add_flag("--fps", play.showFrameRate, "Show the frame-rate counter from the start");
    bool noSound = false;
    bool noVsync = false;
    playCmd->add_flag("--no-sound", noSound, "Play without sound");
    playCmd->add_flag("--no-vsync", noVsync, "Draw as fast as possible");
    playCmd->add_option("--seed", play.seed, "Seed for the random generator");
    playCmd->add_option("--input", play.inputScript, "Input script (JSON) played from frame 1")
        ->check(CLI::ExistingFile);
    playCmd->add_option("--record", play.recordScript,
                        "Save the session's input as a script for `run --input`");

    ck::app::ShotOptions shot;
    std::string shotSize;
    CLI::App* shotCmd = app.add_subcommand(
        "shot",
        "Render a scene offscreen after N frames into a PNG (with a fresh temporary data "
        "folder unless --data-dir is given)");
    shotCmd->add_option("scene", shot.scene, "Scene name (from build.json) or .scene.json file")
        ->required();
    shotCmd->add_option("--frames", shot.frames, "Frames to run before the picture")
        ->check(FrameCount(1));
    shotCmd->add_option("--out", shot.out, "PNG file to write")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // Takes the part from the last dot, so "a.b.png" passes, while "shot" and
                // "shot.Png" are refused. This happens during parsing, before any frame is run.
                const std::string ext = std::filesystem::path(text).extension().string();
                if (ext != ".png" && ext != ".PNG")
                    return "'" + text + "' is not a .png file name (shot writes PNG pictures)";
                return {};
            },
            "FILE.png"));
    shotCmd->add_option("--size", shotSize,
                        "Picture size WxH (default: the size the scene declares, else 1280x720)");
    shotCmd->add_option("--dt", shot.dt, "Seconds per frame")->check(FrameSeconds());
    shotCmd->add_option("--seed", shot.seed, "Seed for the random generator");
    shotCmd->add_option("--input", shot.inputScript, "Input script (JSON) played from frame 1")
        ->check(CLI::ExistingFile);
    shotCmd->add_flag("--inspector", shot.inspector,
                      "Draw the F2 inspector over the picture (the first entity selected)");
    shotCmd->add_option("--select", shot.select,
                        "Entity the inspector shows, by path (\"Canvas/Score\"; implies "
                        "--inspector)");

    ck::app::AnalyticsOptions analytics;
    CLI::App* analyticsCmd = app.add_subcommand(
        "analytics", "Summarise the analytics events of a data folder (sent and waiting)");
    // Separate from the program's own --data-dir: given after the command it only fills in this
    // command's options and sets no override.
    analyticsCmd->add_option("--data-dir", analytics.dataDir,
                             "Data folder to read (default: the game's data folder)");
    analyticsCmd->add_option("--html", analytics.html,
                             "Also write the figures as charts into one HTML page");

    std::string typesPattern;
    bool typesJson = false;
    CLI::App* typesCmd = app.add_subcommand(
        "types", "List registered types with their fields, events and operations");
    typesCmd->add_option("pattern", typesPattern,
                         "Part of a type name, or a pattern with * and ? (case-blind)");
    typesCmd->add_flag("--json", typesJson, "Print JSON for tools");

    std::string schemaKind = "all";
    std::string schemaOut;
    CLI::App* schemaCmd =
        app.add_subcommand("schema", "Write a JSON Schema of the file formats, for code editors");
    schemaCmd->add_option("--kind", schemaKind,
                          "all (by the file's shape), scene, template, data, build or input");
    schemaCmd->add_option("--out", schemaOut, "File to write (default: standard output)");

    ck::app::PlayableOptions playable;
    CLI::App* playableCmd = app.add_subcommand(
        "export-playable",
        "Write a scene as one self-contained HTML playable ad (needs the web build)");
    playableCmd
        ->add_option("scene", playable.scene, "Scene name (from build.json) or .scene.json file")
        ->required();
    playableCmd->add_option("--out", playable.out, "HTML file to write")->required();
    playableCmd->add_option("--web-build", playable.webBuild,
                            "Folder of the web build's program (default: build/web/app)");
    playableCmd->add_option("--store-url", playable.storeUrl,
                            "Address the call-to-action button opens");
    playableCmd
        ->add_option("--seconds", playable.seconds,
                     "Seconds of play before the call to action shows (0: the round's end)")
        ->check(CLI::Range(0.0, 3600.0));
    playableCmd->add_option("--button", playable.buttonText, "Text of the call-to-action button");

    // This macro returns from main when parsing stops, which includes --help and --version as well
    // as wrong options. Nothing below runs then.
    CLI11_PARSE(app, argc, argv);
    // An empty value would otherwise look the same as no option. With --data-dir "$SAVES" and
    // SAVES unset, the run would quietly use another folder, so it stops here.
    if (app.count("--data-dir") > 0 && dataDir.empty()) {
        std::cerr << "casualkit: --data-dir needs a folder (it was given empty)\n";
        return 1;
    }
    if (app.count("--assets") > 0 && assetsDir.empty()) {
        std::cerr << "casualkit: --assets needs a folder (it was given empty)\n";
        return 1;
    }
    // Done before the try block because the commands below look at these folders; an empty text
    // here can only mean that the option was not given.
    if (!dataDir.empty())
        ck::DataFolder::SetOverride(dataDir);
    if (!assetsDir.empty())
        ck::AssetRoot::SetOverride(assetsDir);
    play.sound = !noSound;
    play.vsync = !noVsync;
    launcher.sound = !launcherNoSound;
    launcher.vsync = !launcherNoVsync;
    // Counts the commands that were actually given, not those declared above.
    if (app.get_subcommands().size() > 0) {
        for (const CLI::Option* option : launcherOptions) {
            if (option->count() > 0) {
                std::cerr << "casualkit: " << option->get_name()
                          << " before a command is the launcher's; give it after the command\n";
                return 1;
            }
        }
    }

    try {
        // A folder named with --assets wins over the place of the scene file. The check command is
        // not listed because it finds a root for each file itself.
        if (assetsDir.empty()) {
            if (*runCmd)
                UseRootOfSceneFile(run.scene);
            if (*shotCmd)
                UseRootOfSceneFile(shot.scene);
            if (*playCmd)
                UseRootOfSceneFile(play.scene);
        }
        // Null when the variable is unset; the condition below treats an empty value the same way.
        const char* envData = std::getenv(ck::DataFolder::kEnvVariable);
        // Declared outside the condition so that the folder lasts until the command has returned.
        // Leaving the try block, by a return or an exception, removes it.
        std::optional<ScratchDataFolder> scratch;
        if (assetsDir.empty() && *playableCmd)
            UseRootOfSceneFile(playable.scene);
        // Only the commands that should give the same result twice get a scratch folder. For play
        // and the launcher it stays unset, since a player's saves have to survive.
        if ((*runCmd || *shotCmd || *playableCmd) && dataDir.empty() && !(envData && *envData))
            scratch.emplace();
        if (*runCmd)
            return RunHeadless(run);
        // The second argument tells RootOf whether the current root was chosen by the user or
        // should be looked up for each file.
        if (*checkCmd)
            return Check(checkFiles, !assetsDir.empty());
        if (*analyticsCmd)
            return ck::app::RunAnalytics(analytics);
        if (*typesCmd)
            return Types(typesPattern, typesJson);
        if (*schemaCmd)
            return Schema(schemaKind, schemaOut);
        if (*playableCmd)
            return ck::app::ExportPlayable(playable);
        std::string error;
        if (*shotCmd) {
            if (!shotSize.empty() &&
                !ck::app::ParseSize(shotSize, shot.width, shot.height, error)) {
                std::cerr << "casualkit: " << error << "\n";
                return 1;
            }
            // Only without --size, so that a size given by the user is not replaced by the one the
            // scene declares.
            if (shotSize.empty())
                ck::app::UseDeclaredScreen(shot.scene, shot.width, shot.height);
            return ck::app::RunShot(shot);
        }
        // Compares the scene's name only. The launcher needs its own options, so those given to
        // play are copied over; none of its own can be set by now, because they are refused before
        // a command.
        if (*playCmd && play.scene == ck::app::kLauncherScene) {
            // The launcher as the bare command opens it, with its menu button and Esc.
            if (!playSize.empty() &&
                !ck::app::ParseSize(playSize, launcher.width, launcher.height, error)) {
                std::cerr << "casualkit: " << error << "\n";
                return 1;
            }
            // An option added to both commands needs a line here too, or "play launcher" would
            // ignore it. Without --size the launcher keeps its upright 720x1280.
            launcher.fullscreen = play.fullscreen;
            launcher.showFrameRate = play.showFrameRate;
            launcher.sound = play.sound;
            launcher.vsync = play.vsync;
            launcher.seed = play.seed;
            launcher.inputScript = play.inputScript;
            launcher.recordScript = play.recordScript;
            return ck::app::RunLauncher(launcher);
        }
        if (*playCmd) {
            if (!playSize.empty() &&
                !ck::app::ParseSize(playSize, play.width, play.height, error)) {
                std::cerr << "casualkit: " << error << "\n";
                return 1;
            }
            if (playSize.empty())
                ck::app::UseDeclaredScreen(play.scene, play.width, play.height);
            return ck::app::RunPlay(play);
        }
        // No command: the launcher in a window, or the headless demo without a display.
        if (!launcherSize.empty() &&
            !ck::app::ParseSize(launcherSize, launcher.width, launcher.height, error)) {
            std::cerr << "casualkit: " << error << "\n";
            return 1;
        }
        // Reached only without a command, so the launcher's options hold just what was given to
        // the bare program.
        return ck::app::RunLauncher(launcher);
    } catch (const std::exception& e) {
        // By now the scratch folder is already gone, as unwinding destroys it before the handler
        // runs, so a command that throws leaves no temporary saves behind.
        std::cerr << "casualkit: " << e.what() << "\n";
        return 1;
    }
}
