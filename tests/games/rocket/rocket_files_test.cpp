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
#include "tests/support/bad_value_check.hpp"
#include "tests/support/engine_fixture.hpp"

namespace ck::rocket::test {
namespace {

using ck::test::BadValueCase;
using ck::test::ExpectTheSlipAtItsLine;

// Each case is one file of the module with one piece of its text swapped, so a failing case names
// both the file and the slip.
class RocketBadFileTest : public ck::test::EngineTest,
                          public ::testing::WithParamInterface<BadValueCase> {
  protected:
    // The override is dropped first so that the paths lead to the module's own files, then the
    // database is installed, since the test asks for it through the engine. A failed install ends
    // the case here and prints the logged messages, which say more than a false result.
    void SetUp() override {
        AssetRoot::ClearOverride();
        ASSERT_TRUE(AssetDatabase::Install(engine)) << ::testing::PrintToString(log.Messages());
    }
};

TEST_P(RocketBadFileTest, ABadValueIsAProblemAtItsLine) {
    ExpectTheSlipAtItsLine(AssetDatabase::Of(engine),
                           AssetRoot::Path() / "rocket" / GetParam().file, GetParam());
}

// Each case gives a file below the rocket folder, the text as it stands there and the text put in
// its place. The middle text has to match the file exactly, so reformatting an asset means
// changing its case too. Between them the slips cover a misspelt or foreign name, words where a
// number or a boolean belongs, and a fraction in place of a whole number.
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
