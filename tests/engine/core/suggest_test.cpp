// "Did you mean": which known names a typo finds.
#include <gtest/gtest.h>

#include "engine/core/suggest.hpp"

namespace ck::test {
namespace {

struct SuggestCase {
    const char* typed;
    std::vector<std::string> expected;  // in order, closest first
};

class SuggestTest : public ::testing::TestWithParam<SuggestCase> {};

TEST_P(SuggestTest, FindsWhatWasMeant) {
    const std::vector<std::string> known = {"useGravity",
                                            "isKinematic",
                                            "mass",
                                            "drag",
                                            "angularDrag",
                                            "constraints",
                                            "Rigidbody",
                                            "BoxCollider",
                                            "SphereCollider",
                                            "Engine.Rigidbody",
                                            "Brovik.Core.Actions.OneShot.Delay"};
    EXPECT_EQ(ClosestNames(GetParam().typed, known), GetParam().expected) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Typos, SuggestTest,
    ::testing::Values(SuggestCase{"usegravity", {"useGravity"}},    // case only
                      SuggestCase{"useGravty", {"useGravity"}},     // a letter missing
                      SuggestCase{"isKinemaitc", {"isKinematic"}},  // two letters swapped
                      SuggestCase{"mas", {"mass"}},                 // short names: one edit
                      SuggestCase{"darg", {"drag"}},                // swap in a short name
                      SuggestCase{"BoxColider", {"BoxCollider"}},
                      SuggestCase{"Collider", {}},  // a part is not a typo
                      SuggestCase{"speed", {}},     // nothing like it
                      SuggestCase{"engine.rigidbody", {"Engine.Rigidbody"}},
                      SuggestCase{"Brovik.Core.Actions.OneShot.Dealy",
                                  {"Brovik.Core.Actions.OneShot.Delay"}},
                      SuggestCase{"drags", {"drag"}}));

TEST(DidYouMeanTest, SaysOneOrSeveralNamesOrNothing) {
    EXPECT_EQ(DidYouMean("usegravity", {"useGravity", "mass"}), "; did you mean \"useGravity\"?");
    EXPECT_EQ(DidYouMean("cat", {"car", "bat", "cut", "dog"}),
              "; did you mean \"car\", \"bat\" or \"cut\"?");
    EXPECT_EQ(DidYouMean("zebra", {"car", "bat"}), "");
    EXPECT_EQ(DidYouMean("mass", {"mass"}), "");  // the name itself is no suggestion
}

}  // namespace
}  // namespace ck::test
