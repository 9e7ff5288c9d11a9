// Finding the asset root from where a file lies.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/asset_root.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck::test {
namespace {

struct RootCase {
    const char* file;  // inside the scratch tree below
    const char* root;  // expected root, relative to the tree; nullptr: none
};

TEST(AssetRootTest, FindsTheRootAFileLiesIn) {
    // game/ is a root with a module; loose/ has scenes/ but nothing above it.
    ck::testing::ScratchFolder tree;
    for (const char* folder : {"game/scenes", "game/templates", "game/data", "game/rocket/scenes",
                               "game/rocket/templates", "loose/scenes", "notes"})
        std::filesystem::create_directories(tree / folder);
    std::ofstream(tree / "game/build.json") << "{\"scenes\": [], \"modules\": [\"rocket\"]}";
    std::ofstream(tree / "game/rocket/build.json") << "{\"scenes\": []}";

    const RootCase cases[] = {
        {"game/scenes/a.scene.json", "game"},
        {"game/templates/t.template.json", "game"},
        {"game/data/d.asset.json", "game"},
        {"game/rocket/scenes/r.scene.json", "game"},
        {"game/rocket/templates/r.template.json", "game"},
        {"loose/scenes/a.scene.json", "loose"},
        {"notes/a.scene.json", nullptr},
        {"game/build.json", "game"},
        {"game/rocket/build.json", "game"},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::filesystem::path found = AssetRoot::FindFor(tree / c.file);
        if (c.root)
            EXPECT_EQ(found, (tree / c.root).lexically_normal());
        else
            EXPECT_TRUE(found.empty()) << found;
    }
}

}  // namespace
}  // namespace ck::test
