// A walk's copy: what the walk sees while the list changes, and a walk inside a walk.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/walk_copy.hpp"

namespace ck::test {
namespace {

TEST(WalkCopyTest, TheWalkSeesTheListAsItWasWhenItBegan) {
    std::vector<int> list{1, 2, 3};
    std::vector<int> seen;
    for (int i : WalkCopy<int>(list)) {
        seen.push_back(i);
        list.push_back(i * 10);
        if (i == 1)
            list.erase(list.begin() + 2);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list, (std::vector<int>{1, 2, 10, 20, 30}));
}

TEST(WalkCopyTest, AWalkInsideAWalkDoesNotDisturbTheOuterOne) {
    const std::vector<int> outer{1, 2, 3};
    const std::vector<int> inner{7, 8};
    std::vector<int> seen;
    for (int i : WalkCopy<int>(outer)) {
        seen.push_back(i);
        for (int j : WalkCopy<int>(inner))
            seen.push_back(j);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 7, 8, 2, 7, 8, 3, 7, 8}));
    // After the walks the shared copy is free again: a new walk sees its own list.
    seen.clear();
    for (int i : WalkCopy<int>(inner))
        seen.push_back(i);
    EXPECT_EQ(seen, inner);
}

}  // namespace
}  // namespace ck::test
