/*
 * Checks the typed key-value store through its public calls and, where that is not enough, by
 * opening its SQLite file directly. Tests use a store in their own scratch folder, and several
 * open a second instance, reopen the store or fork writers to show that values come from the file
 * and not from one object's memory. Reads pass a default that differs from the expected value
 * wherever a missing key could otherwise look like a correct answer. The last test covers the
 * shared default store, whose location depends on the process-wide DataFolder override and which
 * therefore has to be closed before that override is put back.
 */
#include "engine/storage/preference_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/errors.hpp"
#include "engine/storage/data_folder.hpp"
#include "tests/support/scratch_folder.hpp"

namespace ck {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives the bit pattern for comparison, because == treats -0.0f and 0.0f as equal and a NaN as
// unequal to itself.
std::uint32_t Bits(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Builds values that no literal can express, such as a NaN with a chosen payload.
float FromBits(std::uint32_t bits) {
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads the store's file with SQLite directly, independent of PreferenceStore.
std::string QueryText(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // Stays in place if the statement cannot be prepared or yields no row, so a comparison with
    // the expected text fails.
    std::string result = "<error>";
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        // The text belongs to the statement and is copied before sqlite3_finalize frees it. An SQL
        // NULL comes back as a null pointer and is turned into an empty text.
        result = text ? reinterpret_cast<const char*>(text) : "";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

TEST(PreferenceStoreTest, AbsentKeysReadAsTheDefaults) {
    testing::ScratchFolder folder;
    PreferenceStore store(folder.Path());
    EXPECT_FALSE(store.HasKey("playerScore"));
    EXPECT_EQ(store.TypeOf("playerScore"), std::nullopt);
    EXPECT_EQ(store.GetInt("playerScore"), 0);
    EXPECT_EQ(store.GetFloat("playerScore"), 0.0f);
    EXPECT_EQ(store.GetString("playerScore"), "");
    EXPECT_EQ(store.GetInt("playerScore", 42), 42);
    EXPECT_EQ(store.GetFloat("playerScore", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("playerScore", "anon"), "anon");
}

TEST(PreferenceStoreTest, ReadingAnotherTypeThanStoredGivesThatTypesDefault) {
    testing::ScratchFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("int", 7);
    store.SetFloat("float", 2.5f);
    store.SetString("string", "abc");
    // SQLite can convert the text 12 to a number by itself; the store must still treat this value
    // as a string.
    store.SetString("numeric text", "12");
    // A stored 0 equals the built-in default, so only the explicit default of -1 below can tell it
    // from an absent key.
    store.SetInt("zero", 0);

    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // Defaults passed in: -1, -1.5f, "dflt".
    const Case cases[] = {
        {"int", 7, -1.5f, "dflt"},    {"float", -1, 2.5f, "dflt"},
        {"string", -1, -1.5f, "abc"}, {"numeric text", -1, -1.5f, "12"},
        {"zero", 0, -1.5f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store.GetString(c.key, "dflt"), c.asString);
        // A key counts as present whatever type is asked for, even when the read gave the default.
        EXPECT_TRUE(store.HasKey(c.key));
    }
    // Without a default argument the type's own default applies.
    EXPECT_EQ(store.GetInt("string"), 0);
    EXPECT_EQ(store.GetFloat("int"), 0.0f);
    EXPECT_EQ(store.GetString("float"), "");
}

TEST(PreferenceStoreTest, OverwritingWithAnotherTypeChangesTheStoredType) {
    testing::ScratchFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("k", 5);
    EXPECT_EQ(store.TypeOf("k"), PreferenceType::Int);
    store.SetString("k", "five");
    EXPECT_EQ(store.TypeOf("k"), PreferenceType::String);
    // The earlier 5 is replaced, not kept beside the text, so the int read falls back to 0.
    EXPECT_EQ(store.GetInt("k"), 0);
    EXPECT_EQ(store.GetString("k"), "five");
    store.SetFloat("k", 5.5f);
    EXPECT_EQ(store.TypeOf("k"), PreferenceType::Float);
    EXPECT_EQ(store.GetString("k"), "");
    EXPECT_EQ(store.GetFloat("k"), 5.5f);
    store.SetInt("k", 6);
    EXPECT_EQ(store.GetFloat("k"), 0.0f);
    EXPECT_EQ(store.GetInt("k"), 6);
}

TEST(PreferenceStoreTest, KeysAndValuesAreStoredLiterally) {
    testing::ScratchFolder folder;
    PreferenceStore store(folder.Path());
    const std::vector<std::string> keys = {
        "plain",
        "it's",
        "\"double\"",
        "'; DROP TABLE preferences; --",
        "x' OR '1'='1",
        "%",
        "_",
        "key with spaces",
        "",
        "ключ ✓",
        std::string("nul\0inside", 10),
        std::string("nul\0other", 9),
        std::string(10000, 'k'),
    };
    // All keys are written before the first is read, so two keys that fell together would show as
    // a wrong value. The two that start with "nul" would do so if keys were cut at the NUL byte.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        store.SetString(keys[i], keys[i] + "|value " + std::to_string(i) + "'); DELETE FROM x; --");
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(store.GetString(keys[i]),
                  keys[i] + "|value " + std::to_string(i) + "'); DELETE FROM x; --")
            << "key #" << i;
    }
    // With 13 distinct keys there must be 13 rows: none merged, and none removed by SQL text
    // inside a key or value.
    EXPECT_EQ(QueryText(store.FilePath(), "SELECT count(*) FROM preferences"),
              std::to_string(keys.size()));

    // Deleting a key that looks like a pattern or a condition deletes that key only.
    store.DeleteKey("%");
    store.DeleteKey("x' OR '1'='1");
    EXPECT_FALSE(store.HasKey("%"));
    EXPECT_TRUE(store.HasKey("_"));
    EXPECT_TRUE(store.HasKey("plain"));
    // Two deletions leave 11 of the 13 rows. Had "%" worked as a pattern, or the quoted condition
    // as SQL, more would be gone.
    EXPECT_EQ(QueryText(store.FilePath(), "SELECT count(*) FROM preferences"),
              std::to_string(keys.size() - 2));

    // An empty view may carry no data pointer at all; it is still an empty text, not NULL.
    store.SetString("empty value", std::string_view{});
    EXPECT_TRUE(store.HasKey("empty value"));
    EXPECT_EQ(store.GetString("empty value", "dflt"), "");
    // A view without data is the same key as "", so this replaces the text stored under the empty
    // key above.
    store.SetInt(std::string_view{}, 5);
    EXPECT_EQ(store.GetInt(""), 5);
    // The explicit length of 3 keeps the NUL and the byte after it.
    store.SetString("binary value", std::string("a\0b", 3));
    EXPECT_EQ(store.GetString("binary value"), std::string("a\0b", 3));
}

TEST(PreferenceStoreTest, FloatsReadBackBitIdentical) {
    testing::ScratchFolder folder;
    // Picks values that a detour through decimal text or arithmetic could alter: signed zero, the
    // smallest denormal, infinities and NaN payloads. The literal 16777217.0f is already rounded
    // to 16777216 by the float type, and that rounded value is what must come back.
    const std::vector<float> values = {
        0.1f,
        -0.0f,
        1.0f / 3.0f,
        std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        FromBits(0x7fc00001u),  // NaN with a payload
        FromBits(0xff800123u),  // negative signalling-pattern NaN
        16777217.0f,
        123456.789f,
    };
    {
        // The enclosing block destroys this store before the next one opens, so the second pass
        // reads what reached the file.
        PreferenceStore store(folder.Path());
        for (std::size_t i = 0; i < values.size(); ++i) {
            store.SetFloat("f" + std::to_string(i), values[i]);
            EXPECT_EQ(Bits(store.GetFloat("f" + std::to_string(i))), Bits(values[i])) << i;
        }
    }
    PreferenceStore reopened(folder.Path());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The default 9.0f is not among the values, so a key that was lost or changed its type
        // cannot pass.
        EXPECT_EQ(Bits(reopened.GetFloat("f" + std::to_string(i), 9.0f)), Bits(values[i])) << i;
    }
}

TEST(PreferenceStoreTest, IntsKeepTheirFullRange) {
    testing::ScratchFolder folder;
    PreferenceStore store(folder.Path());
    for (std::int32_t value : {std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                               std::numeric_limits<std::int32_t>::max()}) {
        store.SetInt("CurrentLevel", value);
        // 99 is not in the list either, which matters most for 0, the value an absent key would
        // give without an explicit default.
        EXPECT_EQ(store.GetInt("CurrentLevel", 99), value);
    }
}

TEST(PreferenceStoreTest, ValuesPersistAcrossReopenInBothDurabilityModes) {
    for (auto durability :
         {PreferenceStore::Durability::Full, PreferenceStore::Durability::Normal}) {
        testing::ScratchFolder folder;
        {
            // Lives only in the inner block, so the store opened after it is a new instance on the
            // same folder.
            PreferenceStore store(folder.Path(), durability);
            store.SetString("playerName", "Ada");
            store.SetFloat("playerCashAmount", 12.25f);
            store.SetInt("firstLaunch", 1);
            store.SetInt("deleted", 3);
            // The deletion must persist as well: the key may not reappear with its 3 after the
            // reopen.
            store.DeleteKey("deleted");
            store.Save();
        }
        PreferenceStore store(folder.Path(), durability);
        EXPECT_EQ(store.GetString("playerName"), "Ada");
        EXPECT_EQ(store.GetFloat("playerCashAmount"), 12.25f);
        EXPECT_EQ(store.GetInt("firstLaunch"), 1);
        EXPECT_FALSE(store.HasKey("deleted"));
        // WAL mode is recorded in the database file itself, so a separate connection sees it. It
        // is expected in both durability modes.
        EXPECT_EQ(QueryText(store.FilePath(), "PRAGMA journal_mode"), "wal");
    }
}

TEST(PreferenceStoreTest, DeleteAllEmptiesTheStore) {
    testing::ScratchFolder folder;
    PreferenceStore store(folder.Path());
    store.SetInt("a", 1);
    store.SetFloat("b", 2.0f);
    store.SetString("c", "3");
    store.DeleteAll();
    for (const char* key : {"a", "b", "c"})
        EXPECT_FALSE(store.HasKey(key)) << key;
    // The store must stay usable after it was emptied, without being reopened.
    store.SetInt("a", 4);
    EXPECT_EQ(store.GetInt("a"), 4);
}

TEST(PreferenceStoreTest, TwoInstancesOnOneFolderSeeEachOthersWrites) {
    testing::ScratchFolder folder;
    PreferenceStore first(folder.Path());
    PreferenceStore second(folder.Path());
    first.SetInt("analytics_level_counter", 3);
    // Both instances were open before this write, so the second must look at the file again and
    // not answer from values it loaded earlier.
    EXPECT_EQ(second.GetInt("analytics_level_counter"), 3);
    second.SetInt("analytics_level_counter", 4);
    EXPECT_EQ(first.GetInt("analytics_level_counter"), 4);
    second.DeleteKey("analytics_level_counter");
    EXPECT_FALSE(first.HasKey("analytics_level_counter"));
}

TEST(PreferenceStoreTest, ConcurrentProcessesSharingAFolderLoseNoWrites) {
    testing::ScratchFolder folder;
    // The temporary store is also destroyed before the first fork, so no child inherits an open
    // SQLite connection, which must not be carried across a fork.
    PreferenceStore(folder.Path()).SetInt("shared", 0);  // create the file before the race
    constexpr int kWriters = 3;
    constexpr int kWrites = 60;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Becomes the exit status: 0 for success, 1 for an exception, 2 for a value that did
            // not read back.
            int code = 0;
            try {
                PreferenceStore store(folder.Path());
                for (int i = 0; i < kWrites; ++i) {
                    // Each writer has keys of its own, so writer 1 stores 5 under "w1_5" and
                    // nobody else may change it. These are the keys checked at the end.
                    store.SetInt("w" + std::to_string(w) + "_" + std::to_string(i), i);
                    // Makes all writers compete for one row. Its final value depends on who comes
                    // last, so it is not checked.
                    store.SetInt("shared", w);
                    if (store.GetInt("w" + std::to_string(w) + "_" + std::to_string(i), -1) != i) {
                        code = 2;
                    }
                }
            } catch (...) {
                code = 1;
            }
            // Ends the child here, so it neither goes on with the parent's part of the test nor
            // runs the destructors of objects copied by the fork, such as folder.
            _exit(code);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The exit code has a meaning only if the child ended normally, hence the order of the two
        // tests.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    PreferenceStore store(folder.Path());
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kWrites; ++i) {
            // All 3 x 60 = 180 keys must be there; the default -1 is never written, so a lost
            // write cannot pass.
            EXPECT_EQ(store.GetInt("w" + std::to_string(w) + "_" + std::to_string(i), -1), i);
        }
    }
    EXPECT_EQ(QueryText(store.FilePath(), "PRAGMA integrity_check"), "ok");
}

TEST(PreferenceStoreTest, OpenFailuresAreIoErrorsWithTheReason) {
    testing::ScratchFolder folder;
    std::ofstream(folder / "plain").put('x');
    // First the folder itself is a regular file, then its parent is.
    EXPECT_THROW(PreferenceStore(folder / "plain"), IoError);
    EXPECT_THROW(PreferenceStore(folder / "plain" / "below"), IoError);

    fs::create_directory(folder / "garbage");
    // SQLite does not examine the content when it opens a file, only on first use. The constructor
    // must therefore already read from the database for this to fail there and not at a later
    // call.
    std::ofstream(folder / "garbage" / "preferences.sqlite") << std::string(8192, 'g');
    try {
        PreferenceStore store(folder / "garbage");
        ADD_FAILURE() << "opened a file that is not a database";
    } catch (const IoError& error) {
        EXPECT_THAT(error.what(), HasSubstr("file is not a database"));
        EXPECT_THAT(error.what(), HasSubstr("preferences.sqlite"));
    }
}

TEST(PreferenceStoreTest, TheDefaultStoreLivesInTheDataFolderAndFollowsItsOverride) {
    testing::ScratchFolder folder;
    fs::path savedOverride = DataFolder::Override();
    DataFolder::SetOverride(folder / "one");
    // The folder does not exist yet, so the first use of the default store has to create it.
    PreferenceStore::Default().SetInt("gdpr_current_state", 1);
    EXPECT_EQ(PreferenceStore::Default().FilePath(), folder / "one" / "preferences.sqlite");
    EXPECT_TRUE(fs::exists(folder / "one" / "preferences.sqlite"));

    DataFolder::SetOverride(folder / "two");
    // The default -1 comes back because the 1 was stored in the other folder; a store still open
    // on "one" would return it.
    EXPECT_EQ(PreferenceStore::Default().GetInt("gdpr_current_state", -1), -1);
    EXPECT_EQ(PreferenceStore::Default().FilePath(), folder / "two" / "preferences.sqlite");

    DataFolder::SetOverride(folder / "one");
    // Switching back finds the earlier value, so changing the override left the first file
    // untouched.
    EXPECT_EQ(PreferenceStore::Default().GetInt("gdpr_current_state", -1), 1);
    PreferenceStore::CloseDefault();
    // After an explicit close the next use opens the store again, and the value is still there.
    EXPECT_EQ(PreferenceStore::Default().GetInt("gdpr_current_state", -1), 1);

    // Closed while the override still points into the scratch folder, so no later user of the
    // default store meets one opened there.
    PreferenceStore::CloseDefault();
    DataFolder::SetOverride(savedOverride);
}

}  // namespace
}  // namespace ck
