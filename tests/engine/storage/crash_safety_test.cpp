// Kills a writer process at random moments and checks what it leaves on disk: the saved file
// is always one whole version, and the preference store is intact and holds every write that
// had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "engine/storage/file_io.hpp"
#include "engine/storage/preference_store.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = 256 * 1024;
constexpr int kRounds = 50;

// What the writer reports through the pipe after each call returns. Records are smaller than
// PIPE_BUF, so they arrive whole.
enum class Kind : std::int32_t { Ready, CounterWritten, FileWritten };
struct Record {
    Kind kind;
    std::int32_t value;
};

// Version n of the file; consecutive versions differ in every byte.
const std::string& Content(std::int32_t n) {
    static const std::string even = [] {
        std::string text(kFileSize, ' ');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('a' + i % 26);
        return text;
    }();
    static const std::string odd = [] {
        std::string text(kFileSize, ' ');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = static_cast<char>('0' + i % 10);
        return text;
    }();
    return n % 2 == 0 ? even : odd;
}

void Report(int fd, Kind kind, std::int32_t value) {
    Record record{kind, value};
    if (write(fd, &record, sizeof record) != sizeof record)
        _exit(3);
}

// The child: counts up in the store and rewrites the file with the matching version, forever.
[[noreturn]] void RunWriter(const fs::path& folder, int reportFd) {
    try {
        PreferenceStore store(folder);
        std::int32_t counter = store.GetInt("counter");
        Report(reportFd, Kind::Ready, counter);
        for (;;) {
            ++counter;
            store.SetInt("counter", counter);
            Report(reportFd, Kind::CounterWritten, counter);
            WriteTextFileAtomic(folder / "save.json", Content(counter));
            Report(reportFd, Kind::FileWritten, counter);
        }
    } catch (...) {
        _exit(1);
    }
}

std::string IntegrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

TEST(StorageCrashTest, KillingAWriterAtRandomMomentsLosesNothingThatWasWritten) {
    testing::ScratchFolder folder;
    const fs::path saved = folder / "save.json";
    WriteTextFileAtomic(saved, Content(0));
    PreferenceStore(folder.Path()).SetInt("counter", 0);

    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(500, 5000);

    std::int32_t lastCounter = 0;  // the last counter a returned SetInt wrote
    std::int32_t lastFile = 0;     // the version of the last returned file write
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(folder.Path(), fds[1]);
        }
        close(fds[1]);
        Record ready{};
        ASSERT_EQ(read(fds[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ASSERT_EQ(ready.kind, Kind::Ready);
        EXPECT_EQ(ready.value, lastCounter);

        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        Record record{};
        while (read(fds[0], &record, sizeof record) == static_cast<ssize_t>(sizeof record)) {
            (record.kind == Kind::CounterWritten ? lastCounter : lastFile) = record.value;
        }
        close(fds[0]);

        // The file is whole: the last version written, or the one in flight.
        std::string content = ReadTextFile(saved);
        ASSERT_TRUE(content == Content(lastFile) || content == Content(lastCounter))
            << "torn file after counter " << lastCounter << ", file " << lastFile;
        // A write in flight may have completed without being reported.
        if (content == Content(lastCounter))
            lastFile = lastCounter;

        ASSERT_EQ(IntegrityCheck(folder / "preferences.sqlite"), "ok");
        PreferenceStore store(folder.Path());
        std::int32_t stored = store.GetInt("counter", -1);
        // Every returned write is there; at most the write in flight went in unreported.
        ASSERT_GE(stored, lastCounter);
        ASSERT_LE(stored, lastCounter + 1);
        lastCounter = stored;
    }
    EXPECT_GT(lastCounter, 0) << "the writer never got a write done";

    // The kills left temporary files behind; the next write clears those of dead writers.
    WriteTextFileAtomic(saved, Content(0));
    for (const std::string& name : folder.Entries()) {
        EXPECT_NE(name.rfind(".save.json.", 0), 0u) << "left over: " << name;
    }
}

}  // namespace
}  // namespace ck
