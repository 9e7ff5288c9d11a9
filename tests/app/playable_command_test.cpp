// export-playable: the page holds the program, the font and exactly the asset files the
// scene reads, safely inside its script elements; a missing web build or an oversized page
// is an error, not a quiet success.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include "app/playable_command.hpp"
#include "engine/assets/asset_root.hpp"
#include "engine/core/log.hpp"
#include "engine/storage/data_folder.hpp"
#include "engine/storage/file_io.hpp"
#include "engine/storage/preference_store.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {
namespace {

namespace fs = std::filesystem;

// Checks the export of a scene as one HTML page, from the text encoders up to the finished file.
// Base64 and ScriptSafe are tested on their own with tables. The fixture tests write assets and a
// web build into a scratch folder, point the asset and data roots at it, and call
// PlayableAssetFiles or ExportPlayable. Results are judged by return code, the page on disk and
// captured stderr. The roots are process-wide settings, so TearDown has to undo them before the
// next test.
TEST(PlayableBase64Test, EncodesTheStandardVectorsAndEveryByte) {
    // One leftover byte gives two padding signs, two leftover bytes give one. The last two cases
    // reach the symbols + and /: FF 00 FE splits into the 6-bit values 63, 48, 3, 62, which are
    // "/wD+". They pass a length because a zero byte would otherwise end the string.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\xff\x00\xfe", 3), "/wD+"},
        {std::string("\xfb\xff", 2), "+/8="},
    };
    for (const auto& [bytes, expected] : cases)
        EXPECT_EQ(app::Base64(bytes), expected) << "of \"" << bytes << "\"";
}

TEST(PlayableScriptSafeTest, NoClosingTagSurvivesInsideAScript) {
    // The backslash goes between "<" and "/" whatever follows and whatever the case, and inside a
    // JavaScript string "\/" still means "/". A "<" without a slash stays as it is, also when it
    // is the last character and there is nothing after it to look at.
    const std::pair<const char*, const char*> cases[] = {
        {"a</script>b", "a<\\/script>b"},
        {"x = \"</SCRIPT\"", "x = \"<\\/SCRIPT\""},
        {"1 < 2 && a <b", "1 < 2 && a <b"},
        {"ends with <", "ends with <"},
        {"<//", "<\\//"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(app::ScriptSafe(text), expected) << text;
}

// A small asset tree: the scene uses one template and one data asset; another scene,
// template and data asset lie beside them unused.
class PlayableExportTest : public ::testing::Test {
  protected:
    // The folders come first because an ofstream does not create missing directories.
    void SetUp() override {
        for (const char* folder : {"assets/scenes", "assets/templates", "assets/data", "web"})
            fs::create_directories(scratch / folder);
        // Holds both kinds of link the export must follow: an asset reference inside a component
        // field, and an entity's template name.
        Write("assets/scenes/ad.scene.json", R"({"entities": [
  {"name": "Ground", "components": [
    {"type": "Engine.MeshRenderer", "fields": {"materials": [{"asset": "paint"}]}}]},
  {"name": "Ball", "template": "ball"}
]}
)");
        Write("assets/scenes/other.scene.json",
              R"({"entities": [{"name": "Other", "template": "unused"}]})");
        Write("assets/templates/ball.template.json", R"({"entities": [{"name": "Ball"}]})");
        Write("assets/templates/unused.template.json", R"({"entities": [{"name": "Unused"}]})");
        Write("assets/data/paint.asset.json",
              R"({"type": "Engine.Material", "fields": {"renderQueue": 10}})");
        Write("assets/data/other.asset.json",
              R"({"type": "Engine.Material", "fields": {"renderQueue": 20}})");
        // A stand-in web build: what matters is where each part lands in the page.
        Write("web/casualkit.js", "var program = \"</script><b>not markup</b>\";\n");
        // The explicit length keeps the zero byte: four leading bytes and the four letters of
        // "wasm" make 8.
        Write("web/casualkit.wasm.gz", std::string("\x1f\x8b\x08\x00wasm", 8));
        Write("web/DejaVuSans.ttf.gz", std::string("\x1f\x8b\x08\x00font", 8));
        Write("web/boot.js", "function ckBoot() {}\n");
        // Each marker sits in a different context. The quotes around the wasm and font markers
        // belong to the template, so those parts must arrive as bare base64, while the config is
        // inserted as a JavaScript expression.
        Write("web/playable.html",
              "<script>/*CK_BOOT*/</script><script>var c = /*CK_CONFIG*/; var w = "
              "\"/*CK_WASM*/\"; var f = \"/*CK_FONT*/\";</script><script "
              "type=\"text/plain\">/*CK_PROGRAM*/</script>\n");
        AssetRoot::SetOverride(scratch / "assets");
        DataFolder::SetOverride(scratch / "data-folder");
    }
    void TearDown() override {
        // Closed while the data folder still points at the scratch folder, so an open store is not
        // carried over into the next test.
        PreferenceStore::CloseDefault();
        DataFolder::ClearOverride();
        AssetRoot::ClearOverride();
    }
    // Binary mode keeps line ends as written on every platform, and trunc lets a test replace a
    // file that SetUp already made.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(scratch / name, std::ios::binary | std::ios::trunc) << text;
    }
    app::PlayableOptions Options() {
        app::PlayableOptions options;
        options.scene = "ad";
        options.out = (scratch / "ad.html").string();
        options.webBuild = (scratch / "web").string();
        options.storeUrl = "https://store.example/app?id=7";
        return options;
    }

    LogCapture log;
    ck::testing::ScratchFolder scratch;
};

TEST_F(PlayableExportTest, OnlyTheFilesTheSceneReadsGoIn) {
    std::string error;
    const std::vector<fs::path> files = app::PlayableAssetFiles("ad", {}, error);
    EXPECT_EQ(error, "");
    // Paths are relative to the asset root. Whole vectors are compared, so the order counts, and
    // one extra file fails the test.
    const std::vector<fs::path> expected = {"data/paint.asset.json", "scenes/ad.scene.json",
                                            "templates/ball.template.json"};
    EXPECT_EQ(files, expected);
}

TEST_F(PlayableExportTest, ASceneThatDoesNotLoadIsAnError) {
    std::string error;
    EXPECT_TRUE(app::PlayableAssetFiles("missing", {}, error).empty());
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    app::PlayableOptions options = Options();
    options.scene = "missing";
    EXPECT_EQ(app::ExportPlayable(options), 1);
    // The failure must come before the output file is created.
    EXPECT_FALSE(fs::exists(options.out));
}

TEST_F(PlayableExportTest, ThePageHoldsProgramFontConfigAndTheScenesFiles) {
    ASSERT_EQ(app::ExportPlayable(Options()), 0);
    const std::string page = ReadTextFile(scratch / "ad.html");
    // All five template markers begin with this text, so one search finds any that was not
    // replaced.
    EXPECT_EQ(page.find("/*CK_"), std::string::npos) << "a part was left out";
    EXPECT_NE(page.find("function ckBoot() {}"), std::string::npos);
    EXPECT_NE(page.find(app::Base64(std::string("\x1f\x8b\x08\x00wasm", 8))), std::string::npos);
    EXPECT_NE(page.find(app::Base64(std::string("\x1f\x8b\x08\x00font", 8))), std::string::npos);
    // The program's own "</script>" must not close the element that carries it.
    EXPECT_NE(page.find("var program = \"<\\/script><b>not markup<\\/b>\";"), std::string::npos);
    EXPECT_EQ(page.find("</script><b>"), std::string::npos);
    // The packed program is started with a command line, so the order matters: folder options
    // first, then the play command and its scene.
    EXPECT_NE(page.find(R"("args":["--data-dir","/data","--assets","/assets","play","ad"])"),
              std::string::npos);
    EXPECT_NE(page.find("https://store.example/app?id=7"), std::string::npos);
    EXPECT_NE(page.find(R"("path":"/assets/templates/ball.template.json")"), std::string::npos);
    // The asset file travels as a string inside JSON, so its quotes appear escaped: the file's
    // renderQueue": 10 becomes renderQueue\": 10 in the page.
    EXPECT_NE(page.find("renderQueue\\\": 10"), std::string::npos) << "the used data asset";
    EXPECT_EQ(page.find("renderQueue\\\": 20"), std::string::npos) << "an unused data asset";
    EXPECT_EQ(page.find("unused.template"), std::string::npos);
}

TEST_F(PlayableExportTest, AMissingWebBuildIsNamed) {
    fs::remove(scratch / "web" / "casualkit.wasm.gz");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::ExportPlayable(Options()), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message must name the absent file and also the command that builds it.
    EXPECT_NE(err.find("casualkit.wasm.gz is missing"), std::string::npos) << err;
    EXPECT_NE(err.find("cmake --preset web"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(scratch / "ad.html"));
}

TEST_F(PlayableExportTest, APageOverTheLimitIsWrittenButFails) {
    // Incompressible bytes: base64 makes 4 MB of them a page of 5.3 MB.
    std::string noise(4'000'000, '\0');
    // The standard fixes this generator's sequence for a given seed, so the page has the same size
    // and content on each run.
    std::mt19937 random(7);
    for (char& c : noise)
        c = static_cast<char>(random() & 0xff);
    Write("web/casualkit.wasm.gz", noise);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::ExportPlayable(Options()), 1);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("over the 5 MB limit"), std::string::npos) << err;
    // Unlike a missing web build, this failure leaves a file behind: return code 1 does not imply
    // that nothing was written.
    EXPECT_GT(fs::file_size(scratch / "ad.html"), app::kPlayableByteLimit);
}

}  // namespace
}  // namespace ck::test
