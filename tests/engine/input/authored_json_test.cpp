// Every kind of authored file turns each failure of JSON reading (numbers beyond a double,
// nesting beyond the limit, bytes that are not UTF-8) into its own "file:line: message";
// nothing else escapes the loaders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/core/errors.hpp"
#include "engine/input/actions/input_action_asset.hpp"
#include "engine/input/input_script.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// A kind of file: how a bad value on line 2 is wrapped, and what reading it reports (every
// problem as text, or empty when it was accepted).
struct FileKind {
    std::string name;
    // Handed to the loader as the file name and expected back at the start of its first problem.
    std::string file;
    std::function<std::string(const std::string&)> wrap;
    std::function<std::vector<std::string>(const std::string& text, const std::string& file)> read;
};

// For the kinds the asset database checks: problems come back as a list, so no exception is needed
// to report them.
std::vector<std::string> Check(Engine& engine, AssetFileKind kind, const std::string& text,
                               const std::string& file) {
    std::vector<std::string> out;
    for (const Problem& p : AssetDatabase::Of(engine).CheckText(text, file, kind))
        out.push_back(p.ToString());
    return out;
}

// For loaders that throw: splits the message of a FormatError into one entry per line, so both
// ways of reporting look alike to the test. Returning normally gives an empty list, which means
// accepted. Exceptions of other types pass through and fail the test at its ASSERT_NO_THROW.
template <class Fn>
std::vector<std::string> Thrown(Fn&& read) {
    try {
        read();
    } catch (const FormatError& e) {
        std::vector<std::string> out;
        std::string what = e.what();
        // The test is <= so that an empty message still yields one empty entry and is not mistaken
        // for acceptance. For "a\nb" the starts are 0 and 2; the next start, 4, is past the size
        // of 3 and ends the loop.
        for (std::size_t start = 0; start <= what.size();) {
            std::size_t end = what.find('\n', start);
            if (end == std::string::npos)
                end = what.size();
            out.push_back(what.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }
    return {};
}

struct BadValue {
    const char* label;
    std::string value;
    const char* message;
};

class AuthoredJsonTest : public EngineTest {};

// Runs every kind of file against every bad value, six by six, and names the pair in the trace
// when one fails.
TEST_F(AuthoredJsonTest, EveryReadingFailureIsAProblemOnItsLine) {
    Engine& e = engine;
    const std::vector<FileKind> kinds = {
        {"scene", "s.scene.json",
         [](const std::string& v) { return "{\"entities\": [\n" + v + "]}"; },
         [&](const std::string& t, const std::string& f) {
             return Check(e, AssetFileKind::Scene, t, f);
         }},
        {"template", "t.template.json",
         [](const std::string& v) { return "{\"entities\": [\n" + v + "]}"; },
         [&](const std::string& t, const std::string& f) {
             return Check(e, AssetFileKind::Template, t, f);
         }},
        {"data asset", "d.asset.json",
         [](const std::string& v) {
             return "{\"type\": \"Engine.Mesh\",\n \"fields\": {\"primitive\": " + v + "}}";
         },
         [&](const std::string& t, const std::string& f) {
             return Check(e, AssetFileKind::DataAsset, t, f);
         }},
        {"build list", "build.json",
         [](const std::string& v) { return "{\"scenes\": [\n" + v + "]}"; },
         [&](const std::string& t, const std::string& f) {
             return Check(e, AssetFileKind::BuildList, t, f);
         }},
        {"input actions", "a.inputactions.json",
         [](const std::string& v) { return "{\"name\": \"X\",\n \"maps\": " + v + "}"; },
         [](const std::string& t, const std::string& f) {
             return Thrown([&] { InputActionAsset::FromJson(t, f); });
         }},
        {"input script", "script.json", [](const std::string& v) { return "[\n" + v + "]"; },
         [](const std::string& t, const std::string& f) {
             return Thrown([&] { InputScript::FromJson(t, f); });
         }},
    };
    const std::vector<BadValue> values = {
        {"overflow", "1e400", "number out of range: 1e400"},
        {"negative overflow", "[-1e400]", "number out of range: -1e400"},
        {"too deep", std::string(200, '[') + std::string(200, ']'), "nested deeper than 128"},
        {"not UTF-8", "\"\xC3\x28\"", "not UTF-8"},
        {"overlong UTF-8", "\"\xC0\xAF\"", "not UTF-8"},
        {"truncated", "[1, ", "malformed JSON"},
    };
    for (const FileKind& kind : kinds) {
        for (const BadValue& bad : values) {
            SCOPED_TRACE(kind.name + ", " + bad.label);
            std::vector<std::string> problems;
            // Catches whatever a loader lets out beyond the failures its reader turns into text.
            ASSERT_NO_THROW(problems = kind.read(kind.wrap(bad.value), kind.file));
            ASSERT_FALSE(problems.empty()) << "accepted";
            // Only the first problem is pinned; a loader may list more after it.
            EXPECT_THAT(problems[0], ::testing::StartsWith(kind.file + ":2: "));
            EXPECT_THAT(problems[0], ::testing::HasSubstr(bad.message));
        }
    }
}

}  // namespace
}  // namespace ck::test
