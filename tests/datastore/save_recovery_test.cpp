// What a save file that cannot be read leaves behind: the file kept aside before any save can
// replace it, the previous save kept as a backup and named in the error, a leading UTF-8
// byte-order mark accepted, and nothing written that could not be read back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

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

// Follows a save file through failed loads and later saves, checking which files end up beside it.
// A file that cannot be read is moved to a name containing ".unreadable-", so the next save writes
// a new file and does not destroy the old content. A save that replaces a readable file first
// keeps it as a single .bak. The asset's data in memory must outlast a failed load, since it is
// what the next save writes.
std::shared_ptr<SimpleModel> Simple(int i, const std::string& s = "") {
    auto model = std::make_shared<SimpleModel>();
    model->someIntData = i;
    model->someStringData = s;
    return model;
}

class SaveRecoveryTest : public DataStoreTest {
  protected:
    // The files beside the save files whose names contain `part`.
    std::set<std::string> EntriesWith(const std::string& part) const {
        // Matches by part of the name because the full name of a file kept aside is not known in
        // advance.
        std::set<std::string> out;
        for (const std::string& name : folder.Entries()) {
            if (name.find(part) != std::string::npos)
                out.insert(name);
        }
        return out;
    }
};

// The text is what a test writes as the save file, byte for byte.
struct Unreadable {
    const char* label;
    std::string text;
};

class UnreadableFileTest : public SaveRecoveryTest,
                           public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableFileTest, IsKeptAsideBeforeASaveReplacesIt) {
    auto& list = MakeAsset<ScriptableSimpleList>("Shapes");
    list.SetData(std::make_shared<ModelList<SimpleModel>>(ModelList<SimpleModel>{Simple(1)}));
    // Held to show after the failed load that the asset still has the same list.
    const auto kept = list.Data();
    WriteFile("Shapes", GetParam().text);
    log.Clear();

    std::string error;
    try {
        list.Load();
        // FAIL leaves the test at once, since the checks below need the error text.
        FAIL() << "the unreadable file loaded";
    } catch (const Error& e) {
        error = e.what();
    }
    EXPECT_EQ(list.Data(), kept);
    EXPECT_TRUE(log.Messages(LogLevel::Info).empty()) << "no success message";

    // The ending after the dash is not fixed, so the test searches by prefix and requires exactly
    // one match before using it.
    const std::set<std::string> aside = EntriesWith("Shapes.json.unreadable-");
    ASSERT_EQ(aside.size(), 1u) << ::testing::PrintToString(folder.Entries());
    const fs::path asidePath = folder.Path() / *aside.begin();
    // The bytes must be the original ones, so that whatever can be recovered from them is still
    // there.
    EXPECT_EQ(ReadTextFile(asidePath), GetParam().text);
    // The path must appear in the exception for the caller and also in the single warning in the
    // log.
    EXPECT_THAT(error, HasSubstr(asidePath.string()));
    ASSERT_EQ(log.Messages(LogLevel::Warning).size(), 1u);
    EXPECT_THAT(log.Messages(LogLevel::Warning)[0], HasSubstr(asidePath.string()));

    // The scene saves later: the kept file is still there, untouched.
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(ReadTextFile(asidePath), GetParam().text);
    // This load reads the file Save has just written from the data kept in memory, hence the one
    // element.
    ASSERT_TRUE(list.Load());
    EXPECT_EQ(list.Data()->size(), 1u);
}

// The cases fail at different depths: JSON cut short, text that is not JSON, bytes that are not
// UTF-8, and sound JSON with a string where an int belongs.
INSTANTIATE_TEST_SUITE_P(
    Table, UnreadableFileTest,
    ::testing::Values(Unreadable{"truncated", R"({"Data":[{"someIntData":1},{"some)"},
                      Unreadable{"garbage", "\x01\x02 not json at all"},
                      Unreadable{"invalid UTF-8", "{\"Data\":[{\"someStringData\":\"\xc3\x28\"}]}"},
                      Unreadable{"wrong types", R"({"Data":[{"someIntData":"x"}]})"}),
    [](const ::testing::TestParamInfo<Unreadable>& info) {
        // Turns the label into a legal GoogleTest name, for example "invalid UTF-8" into
        // "invalid_UTF_8".
        std::string name;
        for (char c : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(SaveRecoveryTest, AModelFileThatFailsIsKeptAsideToo) {
    auto& model = MakeAsset<ScriptableSimpleModel>("Progress");
    model.SetData(Simple(3));
    WriteFile("Progress", R"({"someIntData": 1.5})");
    EXPECT_THROW(model.Load(), FormatError);
    EXPECT_EQ(model.Data()->someIntData, 3);
    EXPECT_EQ(EntriesWith("Progress.json.unreadable-").size(), 1u);
    // The file was moved and not copied, so nothing is left under the save name.
    EXPECT_FALSE(fs::exists(FileOf("Progress")));
}

TEST_F(SaveRecoveryTest, ALeadingByteOrderMarkIsAccepted) {
    auto& list = MakeAsset<ScriptableSimpleList>("Saved");
    // EF BB BF is the UTF-8 byte-order mark. The reader must skip these three bytes, because JSON
    // itself does not allow them before the opening brace.
    WriteFile("Saved", "\xEF\xBB\xBF{\"Data\":[{\"someIntData\":4},{\"someIntData\":5}]}");
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Data()->size(), 2u);
    EXPECT_EQ((*list.Data())[1]->someIntData, 5);

    auto& model = MakeAsset<ScriptableSimpleModel>("One");
    WriteFile("One", "\xEF\xBB\xBF{\"someIntData\": 9}");
    ASSERT_TRUE(model.Load());
    EXPECT_EQ(model.Data()->someIntData, 9);
    // Neither file may have been treated as unreadable on the way.
    EXPECT_TRUE(EntriesWith("unreadable").empty());
}

// The backup moves one step behind the save file: none after the first save, the first text after
// the second save, and the second text after the third.
TEST_F(SaveRecoveryTest, EachSaveKeepsThePreviousFileAndAFailedLoadNamesIt) {
    auto& model = MakeAsset<ScriptableSimpleModel>("Progress");
    model.SetData(Simple(1));
    ASSERT_TRUE(model.Save());
    EXPECT_FALSE(fs::exists(folder.Path() / "Progress.json.bak")) << "nothing to back up yet";
    const std::string first = ReadFile("Progress");
    model.SetData(Simple(2));
    ASSERT_TRUE(model.Save());
    const fs::path backup = folder.Path() / "Progress.json.bak";
    EXPECT_EQ(ReadTextFile(backup), first);
    const std::string second = ReadFile("Progress");
    model.SetData(Simple(3));
    ASSERT_TRUE(model.Save());
    EXPECT_EQ(ReadTextFile(backup), second) << "one backup: the file each save replaced";

    // Writes the file directly and not through Save, so the backup still holds the text of the
    // second save.
    WriteFile("Progress", "{\"someIntData\": ");
    try {
        model.Load();
        FAIL() << "the truncated file loaded";
    } catch (const FormatError& e) {
        // The error must give the backup's path, so the caller can tell the user where the earlier
        // save is.
        EXPECT_THAT(e.what(), HasSubstr("the previous save is in '" + backup.string() + "'"));
    }
    EXPECT_EQ(model.Data()->someIntData, 3);
}

TEST_F(SaveRecoveryTest, AListTooLargeToReadBackIsRefusedAtSaveAndTheOldFileKept) {
    auto& list = MakeAsset<ScriptableSimpleList>("Huge");
    list.SetData(std::make_shared<ModelList<SimpleModel>>(ModelList<SimpleModel>{Simple(1)}));
    ASSERT_TRUE(list.Save());
    const std::string old = ReadFile("Huge");
    // One such string fits under the limit. Two of them come to about the limit, and the JSON
    // around them takes the total over it.
    const std::string half(kDefaultMaxTextFileSize / 2, 'x');
    list.SetData(std::make_shared<ModelList<SimpleModel>>(
        ModelList<SimpleModel>{Simple(1, half), Simple(2, half)}));
    try {
        list.Save();
        FAIL() << "a file too large to load was written";
    } catch (const FormatError& e) {
        // The size is checked at save time, because a file over the limit would be refused by the
        // next load.
        EXPECT_THAT(e.what(), HasSubstr("the old file is kept"));
    }
    EXPECT_EQ(ReadFile("Huge"), old);
}

}  // namespace
}  // namespace ck::test
