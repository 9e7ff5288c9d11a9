/*
 * Checks that a data asset is loaded once and then shared, between components, across scene
 * changes and within a circle of references, and that a failed load is not remembered. The tests
 * write JSON files, request the assets through a scene or straight from the database, and use
 * addresses and the count of OnLoaded calls to tell a shared object from a second load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/assets/asset_fixture.hpp"

namespace ck::test::assets {
namespace {

using DataAssetTest = AssetFilesTest;

TEST_F(DataAssetTest, ADataAssetIsOneSharedObjectThatOutlivesSceneLoads) {
    Data("shared",
         R"({"type": "Tests.Assets.TestData", "fields": {"score": 1, "title": "Shared"}})");
    Scene("one", R"({"entities": [{"name": "A", "components": [
        {"type": "Probe", "fields": {"data": {"asset": "shared"}}}]}]})");
    Scene("two", R"({"entities": [{"name": "B", "components": [
        {"type": "Probe", "fields": {"data": {"asset": "shared"}}},
        {"type": "AllKinds", "fields": {"data": {"asset": "shared"}}}]}]})");
    ASSERT_TRUE(LoadScene("one"));
    // Kept as a raw pointer across the scene change, which works only because the asset is not
    // destroyed with the scene that first used it.
    TestData* first = Find("A")->GetComponent<Probe>()->data.Get();
    EXPECT_EQ(first->GetName(), "shared");
    EXPECT_EQ(first->title, "Shared");
    first->score = 99;  // run-time state stays with the asset

    // Unlike the fixture's LoadScene, this call leaves the switch to the next frame, so Frames has
    // to run before B can be found.
    engine.LoadScene("two");
    Frames(1);
    ASSERT_EQ(Find("A"), nullptr);
    Entity* b = Find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetComponent<Probe>()->data.Get(), first);
    EXPECT_EQ(b->GetComponent<AllKinds>()->data.Get(), first);
    // Reading the file again would have brought the score back to 1.
    EXPECT_EQ(first->score, 99);
    EXPECT_EQ(first->loadedCalls, 1);
    EXPECT_EQ(db().GetAsset<TestData>("shared"), first);
}

TEST_F(DataAssetTest, DataAssetsMayReferToEachOtherInACircle) {
    // Loading ping needs pong, which refers back to ping before ping is finished. The inner
    // reference must get the object already being loaded, since starting another load would never
    // end.
    Data("ping", R"({"type": "Tests.Assets.TestData", "fields": {"next": {"asset": "pong"}}})");
    Data("pong", R"({"type": "Tests.Assets.TestData", "fields": {"next": {"asset": "ping"}}})");
    auto* ping = db().GetAsset<TestData>("ping");
    ASSERT_NE(ping, nullptr) << ::testing::PrintToString(log.Messages());
    ASSERT_TRUE(ping->next);
    EXPECT_EQ(ping->next->GetName(), "pong");
    EXPECT_EQ(ping->next->next.Get(), ping);
    EXPECT_EQ(ping->loadedCalls, 1);
    EXPECT_EQ(ping->next->loadedCalls, 1);
}

TEST_F(DataAssetTest, ABrokenDataAssetIsNotKeptAndIsReportedOnEveryRequest) {
    Data("broken", "{\"type\": \"TestData\", \"fields\": {\n\"score\": \"high\"}}");
    EXPECT_EQ(db().GetAsset("broken"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, (root_ / "data/broken.asset.json").string() +
                                          ":2: Tests.Assets.TestData.score: expected an integer"))
        << ::testing::PrintToString(log.Messages());
    // Fixed on disk, it loads on the next request.
    Data("broken", R"({"type": "Tests.Assets.TestData", "fields": {"score": 3}})");
    // No reload or reset is needed in between, because the failed attempt left nothing behind
    // under this name.
    auto* fixed = db().GetAsset<TestData>("broken");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->score, 3);
}

}  // namespace
}  // namespace ck::test::assets
