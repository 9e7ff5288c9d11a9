/*
 * Checks reading whole files and replacing them atomically, mostly through the failures. Tests
 * prepare files with a plain stream or the writer itself, run one call, then look at the error
 * text, the content and the folder's listing. The listing matters as much as the content, because
 * a write goes through a temporary file beside the target that must be gone afterwards, whether
 * the write succeeded or failed. Error texts are matched by the step they name, which shows how
 * far a write got before it failed.
 */
#include "engine/storage/file_io.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/core/errors.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Writes without the code under test. The stream closes on return, so the file is complete for the
// next call.
void WritePlain(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Returns the text of the IoError that the call throws. If nothing is thrown, the test is marked
// as failed and an empty text comes back; an exception of another type passes through to the test
// framework.
std::string IoErrorMessage(const std::function<void()>& call) {
    try {
        call();
    } catch (const IoError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no IoError thrown";
    return {};
}

TEST(FileIoTest, WriteThenReadGivesTheExactBytes) {
    testing::ScratchFolder folder;
    static constexpr char kBytes[] = "line one\r\nline two\n\0binary\xff tail";
    // The length is given because the text holds a NUL, at which a plain conversion would stop;
    // the 1 taken off is the terminator that sizeof counts.
    const std::string text(kBytes, sizeof kBytes - 1);
    WriteTextFileAtomic(folder / "data.json", text);
    EXPECT_EQ(ReadTextFile(folder / "data.json"), text);
    // Compares an optional with a string, so an empty result would fail here too.
    EXPECT_EQ(TryReadTextFile(folder / "data.json"), text);

    WriteTextFileAtomic(folder / "empty.json", "");
    EXPECT_EQ(ReadTextFile(folder / "empty.json"), "");
}

TEST(FileIoTest, ReadErrorsNameThePathAndTheReason) {
    testing::ScratchFolder folder;
    fs::path missing = folder / "missing.json";
    std::string message = IoErrorMessage([&] { ReadTextFile(missing); });
    EXPECT_THAT(message, HasSubstr(missing.string()));
    EXPECT_THAT(message, HasSubstr("No such file or directory"));

    message = IoErrorMessage([&] { ReadTextFile(folder.Path()); });
    EXPECT_THAT(message, HasSubstr(folder.Path().string()));
    EXPECT_THAT(message, HasSubstr("directory"));
}

TEST(FileIoTest, SizeLimitRefusesLargerFilesCleanly) {
    testing::ScratchFolder folder;
    struct Case {
        std::size_t fileSize;
        std::size_t limit;
        bool readable;
    };
    // The limit is inclusive: 1024 bytes pass a limit of 1024 and 1025 do not. An empty file
    // passes even a limit of 0.
    const Case cases[] = {
        {0, 0, true},           {1024, 1024, true},      {1025, 1024, false},
        {100000, 99999, false}, {100000, 1 << 20, true}, {5000, 4096, false},
    };
    for (const Case& c : cases) {
        fs::path file = folder / "sized.txt";
        // The stream truncates the file left by the previous case, so its size is exactly that of
        // this one.
        WritePlain(file, std::string(c.fileSize, 'x'));
        SCOPED_TRACE(::testing::Message() << c.fileSize << " bytes, limit " << c.limit);
        if (c.readable) {
            EXPECT_EQ(ReadTextFile(file, c.limit).size(), c.fileSize);
        } else {
            EXPECT_THAT(IoErrorMessage([&] { ReadTextFile(file, c.limit); }),
                        HasSubstr("larger than the limit"));
            // A file over the limit exists, so this must throw instead of returning nothing.
            EXPECT_THROW(TryReadTextFile(file, c.limit), IoError);
        }
    }
}

TEST(FileIoTest, TryReadGivesNothingOnlyForAnAbsentFile) {
    testing::ScratchFolder folder;
    EXPECT_EQ(TryReadTextFile(folder / "absent.json"), std::nullopt);
    // A file that exists but cannot be read must not look absent.
    EXPECT_THROW(TryReadTextFile(folder.Path()), IoError);
    WritePlain(folder / "plain", "x");
    // Here a regular file stands where a folder is needed. The system reports that differently
    // from a missing file, and it must not be taken for one.
    EXPECT_THROW(TryReadTextFile(folder / "plain" / "below"), IoError);
}

TEST(FileIoTest, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFiles) {
    testing::ScratchFolder folder;
    fs::path target = folder / "save.json";
    WriteTextFileAtomic(target, "{\"old\": true}");
    WriteTextFileAtomic(target, std::string(300000, 'n'));
    EXPECT_EQ(ReadTextFile(target), std::string(300000, 'n'));
    // Going from 300000 bytes to 5 would show any tail of the longer content left behind.
    WriteTextFileAtomic(target, "short");
    EXPECT_EQ(ReadTextFile(target), "short");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"save.json"});
}

TEST(FileIoTest, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
    testing::ScratchFolder folder;
    fs::path target = folder / "save.json";
    WritePlain(target, "old");
    // Set by chmod, since the mode a file gets at creation depends on the umask.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    WriteTextFileAtomic(target, "new");
    struct stat info {};
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permissions together with the setuid, setgid
    // and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(FileIoTest, AtomicWriteFailsWhenTheFolderDoesNotExist) {
    testing::ScratchFolder folder;
    fs::path target = folder / "no_such_folder" / "save.json";
    EXPECT_THAT(IoErrorMessage([&] { WriteTextFileAtomic(target, "x"); }),
                HasSubstr(target.string()));
    EXPECT_FALSE(fs::exists(folder / "no_such_folder"));
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(FileIoTest, AtomicWriteUnderARegularFileFailsAndKeepsTheFile) {
    testing::ScratchFolder folder;
    WritePlain(folder / "plain", "keep me");
    EXPECT_THROW(WriteTextFileAtomic(folder / "plain" / "save.json", "x"), IoError);
    EXPECT_EQ(ReadTextFile(folder / "plain"), "keep me");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"plain"});
}

TEST(FileIoTest, AtomicWriteOverADirectoryFailsAfterTheTemporaryFileAndRemovesIt) {
    testing::ScratchFolder folder;
    // A file cannot be renamed over a directory, so the write gets through the temporary file and
    // fails only at the last step.
    fs::create_directory(folder / "save.json");
    WritePlain(folder / "save.json" / "inside", "kept");
    EXPECT_THAT(IoErrorMessage([&] { WriteTextFileAtomic(folder / "save.json", "x"); }),
                HasSubstr("replacing the file"));
    EXPECT_TRUE(fs::is_directory(folder / "save.json"));
    EXPECT_EQ(ReadTextFile(folder / "save.json" / "inside"), "kept");
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"save.json"});
}

// The file-size limit stops writes even for root, so it fails the write half way through the
// temporary file: the old content must survive and the partial file must go.
TEST(FileIoTest, AtomicWriteFailingMidWayLeavesTheOldFileIntact) {
    testing::ScratchFolder folder;
    fs::path target = folder / "save.json";
    const std::string old = "{\"coins\": 120}";
    WriteTextFileAtomic(target, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default this signal kills a process that exceeds the limit. When it is ignored, the write
    // call returns an error instead, which can surface as an IoError.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again without privileges. The
    // write below is 1048576 bytes against a limit of 65536.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        WriteTextFileAtomic(target, std::string(1 << 20, 'z'));
    } catch (const IoError& error) {
        message = error.what();
    }
    // Restored before the checks, because the limit holds for the whole process, including the
    // files those checks or the test's own output may write.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_THAT(message, HasSubstr("writing the temporary file"));
    EXPECT_EQ(ReadTextFile(target), old);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"save.json"});
}

TEST(FileIoTest, AtomicWriteRemovesTemporaryFilesOfDeadWritersOnly) {
    testing::ScratchFolder folder;
    pid_t dead = fork();
    // Leaves without running the test framework's exit handlers or flushing output buffers copied
    // from the parent.
    if (dead == 0)
        _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an exited child is a zombie whose pid still counts as existing, and
    // the cleanup could take it for a live writer.
    ASSERT_EQ(waitpid(dead, nullptr, 0), dead);
    const std::string stale = ".save.json." + std::to_string(dead) + ".0.tmp";
    // The parent of the test process is alive and is not the process doing the write, so it serves
    // as another writer still at work.
    const std::string live = ".save.json." + std::to_string(getppid()) + ".0.tmp";
    // The pid is dead, but the file belongs to another target, which a write to save.json must
    // leave alone.
    const std::string otherTarget = ".other.json." + std::to_string(dead) + ".0.tmp";
    // Belongs to the live writer of "save.json.<dead pid>", not to a dead writer of save.json.
    const std::string longerName =
        ".save.json." + std::to_string(dead) + "." + std::to_string(getppid()) + ".0.tmp";
    for (const std::string& name : {stale, live, otherTarget, longerName}) {
        WritePlain(folder / name, "partial");
    }

    WriteTextFileAtomic(folder / "save.json", "done");
    // Of the four prepared files only the stale one is gone.
    EXPECT_EQ(folder.Entries(),
              (std::set<std::string>{"save.json", live, otherTarget, longerName}));
}

}  // namespace
}  // namespace ck
