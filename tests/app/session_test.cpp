// What every command shares: reading a size and starting a session on a named or numbered scene.
#include <gtest/gtest.h>

#include <string>

#include "app/session.hpp"
#include "engine/core/entity.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

// Checks how a size such as 1280x720 is read and how StartSession finds its scene. ParseSize runs
// through a table of good and bad texts. The session tests share Options, whose setup callback
// registers five scenes and their build list on the engine. The scene text may then be a build
// index, a full name or a name without its folder. Success shows in the active scene, failure in
// the return value and on stderr.
TEST(ParseSizeTest, AcceptsWidthByHeightAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        int width, height;
    };
    // Each side may be 1 to 8192 inclusive, so 8193 and 0 are the nearest failures. Either case of
    // the x is accepted; a sign, a missing side or a letter among the digits is not.
    const Case cases[] = {
        {"1280x720", true, 1280, 720},   {"640X360", true, 640, 360}, {"1x1", true, 1, 1},
        {"8192x8192", true, 8192, 8192}, {"8193x100", false, 0, 0},   {"0x720", false, 0, 0},
        {"-5x5", false, 0, 0},           {"1280", false, 0, 0},       {"x720", false, 0, 0},
        {"1280x", false, 0, 0},          {"12a0x720", false, 0, 0},   {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        std::string error;
        EXPECT_EQ(app::ParseSize(c.text, w, h, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.width) << c.text;
            EXPECT_EQ(h, c.height) << c.text;
        } else {
            // A rejected text must be quoted in the message, so the user sees which argument was
            // wrong.
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
        }
    }
}

class SessionTest : public EngineTest {
  protected:
    // Two scenes built in code, in the build list in that order.
    app::SessionOptions Options(const std::string& scene) {
        app::SessionOptions options;
        options.scene = scene;
        options.setup = [](Engine& e) {
            // "third" is unique once its folder is dropped, while "twin" fits two scenes.
            for (const char* name : {"first", "second", "mod/third", "a/twin", "b/twin"}) {
                // The name is captured by value because the callback runs after this loop has
                // ended; the literals it points to live as long as the program.
                e.RegisterScene(name, [name](Scene& s, std::string&) {
                    s.CreateEntity(std::string("in ") + name);
                    return true;
                });
            }
            // Positions in this list are the build indexes, counted from 0, so "1" means "second".
            e.SetBuildList({"first", "second", "mod/third", "a/twin", "b/twin"});
            return true;
        };
        return options;
    }
};

TEST_F(SessionTest, ANumberPicksTheSceneAtThatBuildIndex) {
    ASSERT_TRUE(app::StartSession(engine, Options("1")));
    EXPECT_EQ(engine.ActiveScene().GetName(), "second");
}

TEST_F(SessionTest, ANameLoadsThatScene) {
    ASSERT_TRUE(app::StartSession(engine, Options("first")));
    EXPECT_EQ(engine.ActiveScene().GetName(), "first");
}

TEST_F(SessionTest, ANameWithoutItsModuleFolderFindsTheOneSceneOfThatName) {
    ASSERT_TRUE(app::StartSession(engine, Options("third")));
    EXPECT_EQ(engine.ActiveScene().GetName(), "mod/third");
    // Two modules' scenes of one name: the short name is not enough.
    testing::internal::CaptureStderr();
    // With a/twin and b/twin both matching, the start fails instead of picking one of them.
    EXPECT_FALSE(app::StartSession(engine, Options("twin")));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("scene 'twin' could not be loaded"),
              std::string::npos);
}

TEST_F(SessionTest, AnIndexOutsideTheBuildListOrAnUnknownNameFails) {
    testing::internal::CaptureStderr();
    // Valid indexes are 0 to 4, so 5 is the first one past the end. One capture spans both calls,
    // and both messages are searched in the same text.
    EXPECT_FALSE(app::StartSession(engine, Options("5")));
    EXPECT_FALSE(app::StartSession(engine, Options("nowhere")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("build index 5 is out of range (the build list has 5 scenes)"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("scene 'nowhere' could not be loaded"), std::string::npos) << err;
}

TEST_F(SessionTest, AnUnreadableInputScriptStopsTheSession) {
    app::SessionOptions options = Options("first");
    // The scene itself is valid, so only the script can make the start fail.
    options.inputScript = "/no/such/script.json";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app::StartSession(engine, options));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/no/such/script.json"),
              std::string::npos);
}

}  // namespace
}  // namespace ck::test
