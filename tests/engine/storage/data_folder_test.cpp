/*
 * Checks how the process-wide data folder is resolved, created and joined with file names. The
 * fixture first clears the environment variables and DataFolder settings that steer the result,
 * then points HOME into a scratch folder, so a test starts from the weakest source and adds others
 * itself. Those settings outlive a single test, so TearDown puts back what SetUp saved. Resolve is
 * checked as a pure path computation, while Path is also checked for what it creates on disk.
 */
#include "engine/storage/data_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;

// Saves and restores the environment and the process-wide settings the folder depends on.
class DataFolderTest : public ::testing::Test {
  protected:
    // Fills saved_ with one entry per variable in the order of kVariables; TearDown pairs the two
    // by index.
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = getenv(name);
            // The text is copied before unsetenv, which may invalidate the pointer from getenv. A
            // nullopt marks a variable that was not set, so that TearDown removes it rather than
            // setting it to an empty text.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        savedOverride_ = DataFolder::Override();
        savedGame_ = DataFolder::GameName();
        DataFolder::ClearOverride();
        DataFolder::SetGameName(DataFolder::kDefaultGameName);
        // Has to follow the loop, which unsets HOME along with the others. From here on the
        // fallback location lies in the scratch folder, not in the real home directory.
        setenv("HOME", (scratch_ / "home").c_str(), 1);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        DataFolder::SetOverride(savedOverride_);
        DataFolder::SetGameName(savedGame_);
    }

    static inline const std::vector<const char*> kVariables = {"HOME", "XDG_DATA_HOME",
                                                               "CASUALKIT_DATA_DIR"};
    std::vector<std::optional<std::string>> saved_;
    fs::path savedOverride_;
    std::string savedGame_;
    // As a fixture member it exists before SetUp and until after TearDown, so the settings never
    // point into a destroyed scratch folder.
    testing::ScratchFolder scratch_;
};

TEST_F(DataFolderTest, ResolutionOrderIsOverrideThenEnvironmentThenXdgThenHome) {
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "home/.local/share/casualkit");

    // Sources are added from weakest to strongest while the earlier ones stay set, so each step
    // proves that the new one wins over those below it.
    setenv("XDG_DATA_HOME", (scratch_ / "xdg").c_str(), 1);
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "xdg/casualkit");

    // This variable names the whole folder: unlike with XDG_DATA_HOME, no game name is appended.
    setenv("CASUALKIT_DATA_DIR", (scratch_ / "env").c_str(), 1);
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "env");

    DataFolder::SetOverride(scratch_ / "flag");
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "flag");

    DataFolder::ClearOverride();
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "env");
}

TEST_F(DataFolderTest, GameNameNamesTheFolderUnderTheUserDataDirectory) {
    DataFolder::SetGameName("rocket_demo");
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "home/.local/share/rocket_demo");
    setenv("XDG_DATA_HOME", (scratch_ / "xdg").c_str(), 1);
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "xdg/rocket_demo");
    EXPECT_THROW(DataFolder::SetGameName("../escape"), ArgumentError);
    // A refused name leaves the previous one in force.
    EXPECT_EQ(DataFolder::GameName(), "rocket_demo");
}

TEST_F(DataFolderTest, RelativeXdgDataHomeIsIgnored) {
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(DataFolder::Resolve(), scratch_ / "home/.local/share/casualkit");
}

TEST_F(DataFolderTest, RelativeOverrideIsFixedAgainstTheWorkingDirectoryOfTheCall) {
    DataFolder::SetOverride("saves");
    EXPECT_EQ(DataFolder::Resolve(), fs::current_path() / "saves");
    EXPECT_TRUE(DataFolder::Resolve().is_absolute());
}

TEST_F(DataFolderTest, PathCreatesTheFolderWithItsParents) {
    fs::path deep = scratch_ / "a/b/c";
    DataFolder::SetOverride(deep);
    // Setting the override creates nothing; the folder appears only with the call to Path.
    ASSERT_FALSE(fs::exists(deep));
    EXPECT_EQ(DataFolder::Path(), deep);
    EXPECT_TRUE(fs::is_directory(deep));
    // Again, now that it exists.
    EXPECT_EQ(DataFolder::Path(), deep);
}

TEST_F(DataFolderTest, PathFailsWithIoErrorWhenAFileIsInTheWay) {
    // The temporary stream closes at the end of the statement, so the file is in place before Path
    // runs.
    std::ofstream(scratch_ / "plain").put('x');
    DataFolder::SetOverride(scratch_ / "plain/data");
    EXPECT_THROW(DataFolder::Path(), IoError);
    // Now the file is the data folder's own path; before, it was the parent.
    DataFolder::SetOverride(scratch_ / "plain");
    EXPECT_THROW(DataFolder::Path(), IoError);
}

TEST_F(DataFolderTest, PathForJoinsPlainNames) {
    DataFolder::SetOverride(scratch_.Path());
    // Names such as "a..b" and "..." hold dots without being a parent reference, so a plain search
    // for ".." would wrongly refuse them.
    for (std::string name : {"GameData.json", "my save.json", ".hidden", "a..b", "...", "é.json"}) {
        EXPECT_EQ(DataFolder::PathFor(name), scratch_.Path() / name) << name;
        EXPECT_EQ(DataFolder::PathFor(name).parent_path(), scratch_.Path()) << name;
    }
}

TEST_F(DataFolderTest, PathForRefusesNamesThatLeaveTheFolder) {
    fs::path folder = scratch_ / "data";
    DataFolder::SetOverride(folder);
    // The last entry needs its explicit length: without it the text would end at the NUL and
    // become "a", a valid name.
    const std::vector<std::string> refused = {
        "",
        ".",
        "..",
        "../x.json",
        "a/b.json",
        "/etc/passwd",
        "dir/",
        "a\\b.json",
        "..\\x",
        "./x",
        std::string("a\0b", 3),
    };
    for (const std::string& name : refused) {
        EXPECT_THROW(DataFolder::PathFor(name), ArgumentError) << "name: " << name;
    }
    // Refusing happens before anything is created.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(DataFolderTest, GenerationChangesOnlyWhenTheSettingsChange) {
    auto before = DataFolder::Generation();
    DataFolder::SetOverride(scratch_ / "one");
    auto afterOverride = DataFolder::Generation();
    EXPECT_NE(afterOverride, before);
    // Setting the same value again must not count as a change.
    DataFolder::SetOverride(scratch_ / "one");
    EXPECT_EQ(DataFolder::Generation(), afterOverride);
    DataFolder::SetGameName("other");
    EXPECT_NE(DataFolder::Generation(), afterOverride);
}

}  // namespace
}  // namespace ck
