// Every shipped authored file at the asset root checks clean with every module's types
// registered (the launcher's scene names the program's own).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_database.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::test {
namespace {

class AuthoredFilesTest : public EngineTest {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
    }
};

TEST_F(AuthoredFilesTest, EveryAuthoredFileChecksClean) {
    AssetDatabase& db = AssetDatabase::Of(engine);
    std::vector<std::filesystem::path> files{db.BuildListPath()};
    for (const char* folder : {"scenes", "templates", "data"}) {
        for (const auto& entry : std::filesystem::directory_iterator(db.Root() / folder))
            files.push_back(entry.path());
    }
    for (const auto& file : files) {
        Problems problems = db.CheckFile(file);
        std::vector<std::string> lines;
        for (const Problem& p : problems)
            lines.push_back(p.ToString());
        EXPECT_THAT(lines, ::testing::IsEmpty()) << file;
    }
}

}  // namespace
}  // namespace ck::test
