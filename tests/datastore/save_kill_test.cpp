// Kills a process in the middle of saving a list asset, many times over, and loads what it
// left: always one whole saved version, never a torn or unreadable file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "datastore/examples/simple_model.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

using datastore::ModelList;
using datastore::ScriptableSimpleList;
using datastore::SimpleModel;

// Large enough that a save takes a while, so kills land inside writes too.
constexpr int kItems = 500;
constexpr int kRounds = 40;

// Version n of the list: every element carries n, and the strings change length with it, so
// a mix of two versions or a cut file cannot pass for one version.
std::shared_ptr<ModelList<SimpleModel>> Version(std::int32_t n) {
    auto list = std::make_shared<ModelList<SimpleModel>>();
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_shared<SimpleModel>();
        item->SetName("item " + std::to_string(i));
        item->someIntData = n;
        item->someFloatData = static_cast<float>(n) + 0.5f;
        item->someStringData =
            std::string(static_cast<std::size_t>(8 + n % 5), static_cast<char>('a' + n % 26));
        list->push_back(std::move(item));
    }
    return list;
}

// The version that `list` is, or -1 when it is not exactly one of them.
std::int32_t VersionOf(const ModelList<SimpleModel>& list) {
    if (list.size() != static_cast<std::size_t>(kItems) || !list.front())
        return -1;
    const std::int32_t n = list.front()->someIntData;
    const auto expected = Version(n);
    for (int i = 0; i < kItems; ++i) {
        const SimpleModel* a = list[static_cast<std::size_t>(i)].get();
        const SimpleModel& b = *(*expected)[static_cast<std::size_t>(i)];
        if (!a || a->Name() != b.Name() || a->someIntData != n ||
            a->someFloatData != b.someFloatData || a->someStringData != b.someStringData)
            return -1;
    }
    return n;
}

class SaveKillTest : public DataStoreTest {};

TEST_F(SaveKillTest, AKilledSaveLeavesTheOldFileOrTheNewOne) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Catalogue");
    asset.SetData(Version(0));
    ASSERT_TRUE(asset.Save());

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(1000, 60000);

    std::int32_t saved = 0;  // the last version whose Save returned
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves the next versions forever, reporting each one once Save has returned.
            close(fds[0]);
            try {
                if (write(fds[1], &saved, sizeof saved) != sizeof saved)  // ready
                    _exit(3);
                for (std::int32_t n = saved + 1;; ++n) {
                    asset.SetData(Version(n));
                    asset.Save();
                    log.Clear();
                    if (write(fds[1], &n, sizeof n) != sizeof n)
                        _exit(3);
                }
            } catch (...) {
                _exit(1);
            }
        }
        close(fds[1]);
        std::int32_t ready = -1;
        ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ASSERT_EQ(ready, saved);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself, status " << status;
        std::int32_t n = 0;
        while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n))
            saved = n;
        close(fds[0]);

        // The save in flight may have finished without being reported.
        bool loadedFile = false;
        ASSERT_NO_THROW(loadedFile = asset.Load()) << "a torn file after version " << saved;
        ASSERT_TRUE(loadedFile);
        const std::int32_t loaded = VersionOf(*asset.Data());
        ASSERT_TRUE(loaded == saved || loaded == saved + 1)
            << "loaded version " << loaded << " after version " << saved << " was saved";
        saved = loaded;
    }
    EXPECT_GT(saved, 0) << "the saver never got a save done";
    // The next save clears the temporary files the killed savers left.
    ASSERT_TRUE(asset.Save());
    EXPECT_EQ((folder.Entries()), (std::set<std::string>{"Catalogue.json", "Catalogue.json.bak"}));
}

}  // namespace
}  // namespace ck::test
