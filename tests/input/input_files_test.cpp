// The input module's shipped files: a designer's slip in the playground scene or in an
// input-action file is reported at its line, and the untouched file has no problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/errors.hpp"
#include "engine/input/actions/input_action_asset.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::input::test {
namespace {

// Plants one wrong value in an in-memory copy of a shipped JSON asset and checks that loading
// blames the line it sits on. Each case gives a file, a piece of its text and the replacement.
// ProblemLines turns two ways of reporting, a thrown error for input-action files and a returned
// problem list for the rest, into one list of lines. The test calls it before and after the swap.
struct BadValueCase {
    const char* file;  // under assets/input/
    const char* good;
    const char* bad;
};

class InputBadFileTest : public ck::test::EngineTest,
                         public ::testing::WithParamInterface<BadValueCase> {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no case runs without an
        // installed database.
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
    }
};

// The lines of the problems found in `text`, checked as the file at `path` is: input-action
// files by building them, the others as the asset database loads them. Each problem must
// name the file.
std::vector<int> ProblemLines(AssetDatabase& db, const std::string& text,
                              const std::filesystem::path& path) {
    const std::string file = path.string();
    std::vector<int> lines;
    // The suffix is 18 characters long; requiring more than 18 keeps the subtraction from wrapping
    // on a short path.
    if (file.size() > 18 && file.compare(file.size() - 18, 18, ".inputactions.json") == 0) {
        try {
            InputActionAsset::FromJson(text, file);
        } catch (const FormatError& e) {
            const std::string what = e.what();
            // One message may hold several problems. In "a.json:12: text" stoi starts after the
            // first colon, reads 12 and stops at the next colon; it throws if no number follows.
            for (std::size_t at = what.find(file + ":"); at != std::string::npos;
                 at = what.find(file + ":", at + 1))
                lines.push_back(std::stoi(what.substr(at + file.size() + 1)));
            EXPECT_FALSE(lines.empty()) << what;
            // An error that names no line must still count as a problem. 0 cannot match the
            // expected line, which is at least 1.
            if (lines.empty())
                lines.push_back(0);
        }
        return lines;
    }
    for (const Problem& p : db.CheckText(text, file, AssetFileKindOf(path))) {
        EXPECT_EQ(p.file, file) << p.ToString();
        lines.push_back(p.line);
    }
    return lines;
}

TEST_P(InputBadFileTest, ABadValueIsAProblemAtItsLine) {
    const BadValueCase& c = GetParam();
    const std::filesystem::path path = AssetRoot::Path() / "input" / c.file;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(c.good);
    ASSERT_NE(at, std::string::npos) << c.good;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    AssetDatabase& db = AssetDatabase::Of(engine);
    // The untouched text must pass first, or an existing problem could be mistaken for the planted
    // one.
    ASSERT_TRUE(ProblemLines(db, text, path).empty());
    text.replace(at, std::strlen(c.good), c.bad);

    const std::vector<int> lines = ProblemLines(db, text, path);
    ASSERT_FALSE(lines.empty());
    for (int l : lines)
        EXPECT_EQ(l, line);
}

INSTANTIATE_TEST_SUITE_P(
    Slips, InputBadFileTest,
    ::testing::Values(
        BadValueCase{"scenes/input_playground.scene.json", R"("joystickPosition": "Floating")",
                     R"("joystickPosition": "Floatin")"},
        BadValueCase{"scenes/input_playground.scene.json", R"("actionTime": 0.4)",
                     R"("actionTime": "slow")"},
        BadValueCase{"scenes/input_playground.scene.json", R"("operation": "SetDirection")",
                     R"("operation": "SetDirectoin")"},
        BadValueCase{"input/PlayerInput.inputactions.json", R"("type": "Button")",
                     R"("type": "Buton")"},
        BadValueCase{"input/PlayerInput.inputactions.json", R"("isOptional": false)",
                     R"("isOptional": "no")"},
        BadValueCase{"input/MainInput.inputactions.json", R"("expectedControlType": "Vector2")",
                     R"("expectedControlType": 2)"}));

}  // namespace
}  // namespace ck::input::test
