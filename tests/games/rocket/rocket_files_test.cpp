// The rocket module's shipped files: a designer's slip in one of them is reported at its line
// by the same check that `casualkit check` runs, and the untouched file has no problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/asset_database.hpp"
#include "engine/assets/asset_root.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::rocket::test {
namespace {

struct BadValueCase {
    const char* file;  // under assets/rocket/
    const char* good;
    const char* bad;
};

class RocketBadFileTest : public ck::test::EngineTest,
                          public ::testing::WithParamInterface<BadValueCase> {
  protected:
    void SetUp() override {
        AssetRoot::ClearOverride();
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
    }
};

TEST_P(RocketBadFileTest, ABadValueIsAProblemAtItsLine) {
    const BadValueCase& c = GetParam();
    const std::filesystem::path path = AssetRoot::Path() / "rocket" / c.file;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(c.good);
    ASSERT_NE(at, std::string::npos) << c.good;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    const AssetFileKind kind = AssetFileKindOf(path);
    AssetDatabase& db = AssetDatabase::Of(engine);
    ASSERT_TRUE(db.CheckText(text, path.string(), kind).empty());
    text.replace(at, std::strlen(c.good), c.bad);

    const Problems problems = db.CheckText(text, path.string(), kind);
    ASSERT_FALSE(problems.empty());
    for (const Problem& p : problems) {
        EXPECT_EQ(p.line, line) << p.ToString();
        EXPECT_EQ(p.file, path.string());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slips, RocketBadFileTest,
    ::testing::Values(
        BadValueCase{"data/SegmentCatalogue.asset.json", R"("segmentType": "Tail")",
                     R"("segmentType": "Tial")"},
        BadValueCase{"data/SegmentCatalogue.asset.json", R"("height": 1.0)", R"("height": "1m")"},
        BadValueCase{"data/tail_mesh.asset.json", R"("part": "Tail")", R"("part": "Fin")"},
        BadValueCase{"scenes/rocket_draw.scene.json", R"("operation": "Build")",
                     R"("operation": "Biuld")"},
        BadValueCase{"templates/Rocket.template.json", R"("segmentWorkTime": 0.3)",
                     R"("segmentWorkTime": "fast")"},
        BadValueCase{"templates/Rocket.template.json", R"("notBurningSegmentsAmount": 0)",
                     R"("notBurningSegmentsAmount": 0.5)"},
        BadValueCase{"templates/Rocket.template.json",
                     R"("type": "Rocket.Builder.RocketFlyBurnRateSegments")",
                     R"("type": "Rocket.Builder.RocketFlyBurnRateSegment")"},
        BadValueCase{"templates/DrawSegment.template.json", R"("raycastTarget": false)",
                     R"("raycastTarget": "no")"}));

}  // namespace
}  // namespace ck::rocket::test
