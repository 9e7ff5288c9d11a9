#pragma once
// A designer's slip in a shipped file: `good` is text the file holds, `bad` a mistyped
// version of it. Checked as the file would be loaded, the slip must be reported at its own
// line and nowhere else, naming the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/asset_database.hpp"

namespace ck::test {

struct BadValueCase {
    const char* file;  // under the module's asset folder
    const char* good;
    const char* bad;
};

inline void ExpectTheSlipAtItsLine(AssetDatabase& db, const std::filesystem::path& path,
                                   const BadValueCase& c) {
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find(c.good);
    ASSERT_NE(at, std::string::npos) << c.good;
    const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    const AssetFileKind kind = AssetFileKindOf(path);
    ASSERT_TRUE(db.CheckText(text, path.string(), kind).empty());
    text.replace(at, std::strlen(c.good), c.bad);

    const Problems problems = db.CheckText(text, path.string(), kind);
    ASSERT_FALSE(problems.empty());
    for (const Problem& p : problems) {
        EXPECT_EQ(p.line, line) << p.ToString();
        EXPECT_EQ(p.file, path.string());
    }
}

}  // namespace ck::test
