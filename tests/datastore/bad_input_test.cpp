// Bad save files and failing writes: Load and Save report the error to the caller, never
// crash, never half-fill an asset, and never damage the file that was there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "datastore/examples/simple_model.hpp"
#include "engine/core/errors.hpp"
#include "tests/datastore/datastore_fixture.hpp"

namespace ck::test {
namespace {

namespace fs = std::filesystem;
using datastore::ModelList;
using datastore::ScriptableSimpleList;
using datastore::ScriptableSimpleModel;
using datastore::SimpleModel;
using ::testing::HasSubstr;

// Drives model and list assets into loads and saves that must fail. A test gives the asset known
// data, brings about one fault, then compares the data, file bytes, listener counts or log with
// what was there before. Bad text and values JSON cannot hold must surface as FormatError; a path
// or write the system refuses must surface as IoError. The folder mode, filesystem user id and
// file-size limit reach beyond the call under test, so the tests that change them put them back
// before making their later checks.
std::shared_ptr<SimpleModel> Simple(int i, const std::string& s) {
    auto model = std::make_shared<SimpleModel>();
    model->SetName("kept");
    model->someIntData = i;
    model->someFloatData = 0.25f;
    model->someStringData = s;
    return model;
}

enum class Kind { Model, List, Both };

// The array size counts the literal's terminator: sizeof is 15 and the JSON text is 14 bytes, so
// the table passes sizeof minus 1. Built from a plain pointer, the string would stop at the inner
// NUL after 10 bytes and become just another truncated file.
constexpr char kNulInside[] = "{\"name\":\"a\0b\"}";

// The text is a std::string and not a char pointer, so a NUL byte in the middle survives.
struct BadFile {
    const char* label;
    std::string text;
    Kind kind;
};

class BadFileTest : public DataStoreTest, public ::testing::WithParamInterface<BadFile> {
  protected:
    // Loads `asset` and checks that it threw a format error, kept its data and said nothing
    // of success.
    template <class A, class Snapshot>
    void ExpectRefused(A& asset, Snapshot snapshot) {
        // Two checks work together: comparing Data() shows whether the asset now holds another
        // object, and the snapshot text shows whether the same object was changed in place.
        const auto before = asset.Data();
        const std::string contentBefore = snapshot();
        int loads = 0;
        // The listener refers to a local counter, so the asset must not complete a load after this
        // function returns.
        asset.onLoad.AddListener([&] { ++loads; });
        // Cleared here so that the Info check below sees only what Load itself logged.
        log.Clear();
        try {
            asset.Load();
            // Records a failure without leaving the function, so the data checks below still run.
            // An exception that is not a FormatError passes through and fails the test.
            ADD_FAILURE() << "Load accepted " << GetParam().label;
        } catch (const FormatError& error) {
            EXPECT_THAT(error.what(), HasSubstr(FileOf(asset.GetName()).string()));
        }
        EXPECT_EQ(asset.Data(), before);
        EXPECT_EQ(snapshot(), contentBefore);
        EXPECT_EQ(loads, 0);
        EXPECT_TRUE(log.Messages(LogLevel::Info).empty());
    }
};

TEST_P(BadFileTest, LoadThrowsAFormatErrorAndKeepsTheData) {
    const BadFile& bad = GetParam();
    // Kind::Both passes this test and the one for lists below, so its text is tried on both
    // assets; Kind::Model and Kind::List each pass only one.
    if (bad.kind != Kind::List) {
        auto& model = MakeAsset<ScriptableSimpleModel>("Progress");
        model.SetData(Simple(7, "seven"));
        WriteFile("Progress", bad.text);
        ExpectRefused(
            model, [&] { return datastore::DumpJson(datastore::WriteModelJson(*model.Data())); });
    }
    if (bad.kind != Kind::Model) {
        auto& list = MakeAsset<ScriptableSimpleList>("Shapes");
        list.SetData(std::make_shared<ModelList<SimpleModel>>(
            ModelList<SimpleModel>{Simple(1, "one"), Simple(2, "two")}));
        WriteFile("Shapes", bad.text);
        // Joins the JSON of the elements in order, so an added, dropped, reordered or half-read
        // element changes the snapshot.
        ExpectRefused(list, [&] {
            std::string out;
            for (const auto& item : *list.Data())
                out += datastore::DumpJson(datastore::WriteModelJson(*item));
            return out;
        });
    }
}

// Cases with a bad field value go to the model and cases with a bad Data value go to the list,
// since each belongs to one file shape. The range cases are valid JSON numbers: 99999999999
// exceeds 2147483647, the largest 32-bit int, and 3.4028236e38 lies just above the largest finite
// float. The deeply nested text has balanced brackets, so it is not a truncated file in disguise.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFileTest,
    ::testing::Values(
        BadFile{"empty", "", Kind::Both}, BadFile{"only spaces", "  \n ", Kind::Both},
        BadFile{"truncated object", R"({"name":"x","someIntData":4)", Kind::Both},
        BadFile{"truncated list", R"({"Data":[{"someIntData":1},{"some)", Kind::List},
        BadFile{"not JSON", "Progress: 7", Kind::Both},
        BadFile{"trailing garbage", R"({"someIntData": 1} x)", Kind::Both},
        BadFile{"not UTF-8", "{\"name\":\"\xff\xfe\"}", Kind::Both},
        BadFile{"NUL inside", std::string(kNulInside, sizeof kNulInside - 1), Kind::Both},
        BadFile{"array", "[1, 2]", Kind::Both}, BadFile{"null", "null", Kind::Both},
        BadFile{"string", "\"text\"", Kind::Both}, BadFile{"number", "12", Kind::Both},
        BadFile{"string for an int", R"({"someIntData": "five"})", Kind::Model},
        BadFile{"fraction for an int", R"({"someIntData": 1.5})", Kind::Model},
        BadFile{"int out of range", R"({"someIntData": 99999999999})", Kind::Model},
        BadFile{"float out of range", R"({"someFloatData": 3.4028236e38})", Kind::Model},
        BadFile{"number for a string", R"({"someStringData": 5})", Kind::Model},
        BadFile{"null for a name", R"({"name": null})", Kind::Model},
        BadFile{"object for a float", R"({"someFloatData": {"v": 1}})", Kind::Model},
        BadFile{"Data not a list", R"({"Data": 5})", Kind::List},
        BadFile{"Data null", R"({"Data": null})", Kind::List},
        BadFile{"element not an object", R"({"Data": [1]})", Kind::List},
        // The first element reads; the second does not: nothing of either may land.
        BadFile{"second element bad", R"({"Data": [{"someIntData": 10}, {"someIntData": "bad"}]})",
                Kind::List},
        BadFile{"deeply nested", std::string(100000, '[') + std::string(100000, ']'), Kind::Model}),
    [](const ::testing::TestParamInfo<BadFile>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "not
        // UTF-8" becomes "not_UTF_8". Labels must stay distinct after this replacement. The cast
        // matters because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

using BadStorageTest = DataStoreTest;

// Both kinds of asset: the list reader has a path of its own to the file.
template <class A>
void ExpectUnreadableFilesRefused(A& asset, const fs::path& file) {
    const auto before = asset.Data();
    int loads = 0;
    asset.onLoad.AddListener([&] { ++loads; });

    // A directory at the save path exists but holds no text, so the expected error is IoError and
    // not the FormatError of bad content.
    fs::create_directory(file);
    EXPECT_THROW(asset.Load(), IoError);
    EXPECT_EQ(asset.Data(), before);
    // The directory has to go first, or the stream below could not create a file at the same path.
    fs::remove(file);

    // Sparse, so the test stays fast: the reader refuses it by its size before reading.
    { std::ofstream out(file, std::ios::binary); }
    // Resizing needs an existing file, hence the empty one made above. One byte over the limit is
    // the smallest size that must be refused.
    fs::resize_file(file, kDefaultMaxTextFileSize + 1);
    try {
        asset.Load();
        ADD_FAILURE() << "an oversized file loaded";
    } catch (const IoError& error) {
        // The wording tells a refusal by size from an IoError with another cause.
        EXPECT_THAT(error.what(), HasSubstr("larger than the limit"));
    }
    EXPECT_EQ(asset.Data(), before);
    EXPECT_EQ(loads, 0);
    fs::remove(file);
}

TEST_F(BadStorageTest, ADirectoryOrAnOversizedFileIsAnIoErrorAndKeepsTheData) {
    auto& model = MakeAsset<ScriptableSimpleModel>("Progress");
    model.SetData(Simple(3, "three"));
    ExpectUnreadableFilesRefused(model, FileOf("Progress"));
    // The helper compares only what Data() returns, so this looks at a value inside it.
    EXPECT_EQ(model.Data()->someIntData, 3);

    auto& list = MakeAsset<ScriptableSimpleList>("Shapes");
    list.SetData(std::make_shared<ModelList<SimpleModel>>(ModelList<SimpleModel>{Simple(1, "a")}));
    ExpectUnreadableFilesRefused(list, FileOf("Shapes"));
    ASSERT_EQ(list.Data()->size(), 1u);
    EXPECT_TRUE(log.Messages(LogLevel::Error).empty());  // a file was there: not "No Stored data"
}

// Makes file-permission checks apply to this thread even when the tests run as root, by
// switching the filesystem user id to an unprivileged one while alive.
class UnprivilegedFiles {
  public:
    // setfsuid returns the previous id, which is kept for the destructor. On Linux, moving the
    // filesystem id away from root also drops root's right to bypass file permissions, and only
    // for the calling thread.
    UnprivilegedFiles() : previous_(static_cast<uid_t>(setfsuid(65534))) {}
    ~UnprivilegedFiles() { setfsuid(previous_); }
    // A copy would have a destructor of its own and could switch the id back while the first
    // object is still in use.
    UnprivilegedFiles(const UnprivilegedFiles&) = delete;
    UnprivilegedFiles& operator=(const UnprivilegedFiles&) = delete;

  private:
    uid_t previous_;
};

TEST_F(BadStorageTest, SaveIntoAReadOnlyFolderThrowsAndKeepsTheOldFile) {
    auto& asset = MakeAsset<ScriptableSimpleModel>("Progress");
    asset.SetData(Simple(1, "old"));
    ASSERT_TRUE(asset.Save());
    const std::string old = ReadFile("Progress");
    int saves = 0;
    asset.onSave.AddListener([&] { ++saves; });
    // Changes the asset's own model after the first save, so a write that got through would leave
    // different bytes in the file.
    asset.Data()->someIntData = 2;
    log.Clear();

    // Without write permission on the folder, no entry in it can be created, renamed or removed,
    // which also rules out a temporary file beside the save.
    ASSERT_EQ(chmod(folder.Path().c_str(), 0555), 0);
    {
        // The inner scope gives the old id back before the second chmod, which only the folder's
        // owner or root may do. EXPECT_THROW does not leave the test, so that chmod is reached
        // even if the check fails.
        UnprivilegedFiles unprivileged;
        EXPECT_THROW(asset.Save(), IoError);
    }
    ASSERT_EQ(chmod(folder.Path().c_str(), 0755), 0);

    EXPECT_EQ(ReadFile("Progress"), old);
    // Neither a temporary file nor a backup may be left by the refused save.
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"Progress.json"});
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(log.Messages().empty());
}

// The file-size limit stops a write half way even for root: the old list must survive.
TEST_F(BadStorageTest, SaveFailingHalfWayKeepsTheOldFile) {
    auto& asset = MakeAsset<ScriptableSimpleList>("Big");
    asset.SetData(std::make_shared<ModelList<SimpleModel>>(ModelList<SimpleModel>{Simple(1, "a")}));
    ASSERT_TRUE(asset.Save());
    const std::string old = ReadFile("Big");
    // The list grows to 1001 elements. The 1000 new ones carry 40 characters each, at least 40000
    // bytes of text, well over the 16384 bytes allowed below.
    for (int i = 0; i < 1000; ++i)
        asset.Data()->push_back(Simple(i, std::string(40, 'x')));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that Save can turn into an exception.
    auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is only noted here and checked later, because the limit covers the whole process,
    // including any file the test output goes to.
    bool threw = false;
    try {
        asset.Save();
    } catch (const IoError&) {
        threw = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(threw);
    EXPECT_EQ(ReadFile("Big"), old);
    // The backup taken before the write is the same old file.
    EXPECT_EQ((folder.Entries()), (std::set<std::string>{"Big.json", "Big.json.bak"}));
    // Reads by full path, since ReadFile would add ".json" to the name.
    EXPECT_EQ(ReadTextFile(folder.Path() / "Big.json.bak"), old);
}

TEST_F(BadStorageTest, AFolderThatCannotBeMadeFailsSaveAndLoad) {
    // A regular file where the data folder should be.
    { std::ofstream(folder / "blocker") << "x"; }
    // Replaces the fixture's override with a path below a regular file, where no directory can be
    // created. TearDown clears this override as well.
    DataFolder::SetOverride(folder / "blocker" / "data");
    auto& asset = MakeAsset<ScriptableSimpleModel>("Progress");
    auto before = asset.Data();
    EXPECT_THROW(asset.Save(), IoError);
    // The unusable folder must count as an error on Load too, and not as a save that was never
    // made.
    EXPECT_THROW(asset.Load(), IoError);
    EXPECT_EQ(asset.Data(), before);
}

// Values that JSON cannot hold are refused before the file is touched: written anyway, they
// would make the whole file fail to load.
struct Unsaveable {
    const char* label;
    // Edits a live model in place, after a good save, to give it a value the writer must refuse.
    std::function<void(SimpleModel&)> spoil;
};

class UnsaveableTest : public DataStoreTest, public ::testing::WithParamInterface<Unsaveable> {};

TEST_P(UnsaveableTest, SaveThrowsAndTheOldFileStays) {
    auto& model = MakeAsset<ScriptableSimpleModel>("Progress");
    model.SetData(Simple(1, "fine"));
    auto& list = MakeAsset<ScriptableSimpleList>("Shapes");
    list.SetData(std::make_shared<ModelList<SimpleModel>>(
        ModelList<SimpleModel>{Simple(1, "one"), Simple(2, "two")}));
    ASSERT_TRUE(model.Save());
    ASSERT_TRUE(list.Save());
    const std::string oldModel = ReadFile("Progress");
    const std::string oldList = ReadFile("Shapes");
    int saves = 0;
    model.onSave.AddListener([&] { ++saves; });
    list.onSave.AddListener([&] { ++saves; });
    log.Clear();

    GetParam().spoil(*model.Data());
    // Only the last element is spoiled, so the writer meets a good element first and must still
    // leave the file alone.
    GetParam().spoil(*list.Data()->back());
    EXPECT_THROW(model.Save(), FormatError);
    EXPECT_THROW(list.Save(), FormatError);
    EXPECT_EQ(ReadFile("Progress"), oldModel);
    EXPECT_EQ(ReadFile("Shapes"), oldList);
    // No .bak appears although both assets had a saved file: the values are refused before a
    // backup is taken, unlike the write that fails half way.
    EXPECT_EQ(folder.Entries(), (std::set<std::string>{"Progress.json", "Shapes.json"}));
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(log.Messages().empty());
}

// These labels serve as test names unchanged, so they must keep to letters, digits and
// underscores. In the not_utf8 case, 0xC3 opens a two-byte sequence and 0x28 is not a valid second
// byte.
INSTANTIATE_TEST_SUITE_P(
    Table, UnsaveableTest,
    ::testing::Values(Unsaveable{"not_utf8", [](SimpleModel& m) { m.someStringData = "\xc3\x28"; }},
                      Unsaveable{"nan",
                                 [](SimpleModel& m) {
                                     m.someFloatData = std::numeric_limits<float>::quiet_NaN();
                                 }},
                      Unsaveable{"infinity",
                                 [](SimpleModel& m) {
                                     m.someFloatData = std::numeric_limits<float>::infinity();
                                 }},
                      Unsaveable{"minus_infinity",
                                 [](SimpleModel& m) {
                                     m.someFloatData = -std::numeric_limits<float>::infinity();
                                 }}),
    [](const ::testing::TestParamInfo<Unsaveable>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace ck::test
