// The data store's JSON text against the JSON library it stands in for: the same values
// from the same text, the same text from the same values, the same refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "datastore/models/json_text.hpp"
#include "engine/core/errors.hpp"
#include "engine/core/field_traits.hpp"

namespace ck::datastore {
namespace {

using ::testing::HasSubstr;

// An exception from WriteJsonText passes straight through, which the UTF-8 checks at the end rely
// on.
std::string Text(const Json& value) {
    std::string out;
    WriteJsonText(value, out);
    return out;
}

class AcceptedText : public ::testing::TestWithParam<std::string> {};

// Comparing values alone is too weak, because the library's == treats numbers of different kinds
// as equal, so an integer 1 equals a float 1.0. The type check catches that for the outermost
// value, and the text check catches it inside arrays and objects, where 350.0 must not come out as
// 350.
TEST_P(AcceptedText, ParsesToTheLibrarysValueAndWritesItsText) {
    const std::string& doc = GetParam();
    Json ours = ParseJsonText(doc);
    Json theirs = Json::parse(doc);
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(ours.type(), theirs.type());
    EXPECT_EQ(Text(ours), theirs.dump());
}

// Forty members share thirty keys: i = 30 to 39 write k0 to k9 a second time, so k0 appears with 0
// and then with 30. With "last" that leaves 31 distinct keys. The final member also closes the
// list, since each loop step ends in a comma.
std::string LargeObjectWithDuplicates() {
    std::string doc = "{";
    for (int i = 0; i < 40; ++i)
        doc += "\"k" + std::to_string(i % 30) + "\":" + std::to_string(i) + ",";
    return doc + "\"last\":true}";
}

// The integers sit on both sides of the 64-bit limits: 18446744073709551615 still fits unsigned,
// and one more has to become a float. 1e-400 is too small for a double and is accepted, unlike
// 1e400 in the refused table. The bytes ef bb bf are a UTF-8 byte order mark, skipped before the
// value.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedText,
    ::testing::Values(R"({"a":1,"b":[true,false,null],"c":{"d":"e","f":[]},"g":{}})",
                      " \t\r\n[ 1 , -2 , 350.0 , 0.5 , -0 , 0 , 1E-7 , 2e+3 ]\n",
                      "[18446744073709551615, 18446744073709551616, -9223372036854775808, "
                      "-9223372036854775809, 1e-400]",
                      R"(["\u00e9\ud83d\ude00\n\t\"\\\/\b\f\r", "\u0000", "\u001f\u007f"])",
                      "\"raw \xc3\xa9 \xf0\x9f\x98\x80 \xe2\x82\xac\"", "\xef\xbb\xbf{\"bom\": 1}",
                      R"({"a":1,"b":2,"a":3})", LargeObjectWithDuplicates(), "12", "\"\"", "null"));

// The label becomes the test's name suffix, so it has to stay unique within the table.
struct Refused {
    const char* label;
    std::string text;
};

class RefusedText : public ::testing::TestWithParam<Refused> {};

// The check on Json::accept guards the table itself: a text that the library would take does not
// belong here.
TEST_P(RefusedText, IsAFormatErrorAsTheLibraryRefusesItToo) {
    const std::string& doc = GetParam().text;
    EXPECT_FALSE(Json::accept(doc));
    EXPECT_THROW(ParseJsonText(doc), FormatError);
}

// The malformed UTF-8 entries each break a different rule: c0 80 spells NUL in two bytes, ed a0 80
// encodes the surrogate U+D800, f4 90 80 80 is U+110000, one past the last code point, and e2 82
// lacks its third byte.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedText,
    ::testing::Values(Refused{"empty", ""}, Refused{"space", " "}, Refused{"open", "{"},
                      Refused{"trailing comma", "[1,]"},
                      Refused{"trailing member comma", R"({"a":1,})"},
                      Refused{"leading zero", "01"}, Refused{"bare point", "1."},
                      Refused{"no int", ".5"}, Refused{"plus", "+1"}, Refused{"minus", "-"},
                      Refused{"empty exponent", "1e"}, Refused{"short literal", "tru"},
                      Refused{"long literal", "nulll"}, Refused{"bad escape", R"("\x")"},
                      Refused{"raw control", "\"\x01\""}, Refused{"lone high", R"("\ud800")"},
                      Refused{"lone low", R"("\udc00")"}, Refused{"short hex", R"("\u12")"},
                      Refused{"overlong", "\"\xc0\x80\""},
                      Refused{"utf8 surrogate", "\"\xed\xa0\x80\""},
                      Refused{"beyond unicode", "\"\xf4\x90\x80\x80\""},
                      Refused{"cut sequence", "\"\xe2\x82\""}, Refused{"overflow", "1e400"},
                      Refused{"two values", "[1] 2"}, Refused{"no colon", R"({"a" 1})"},
                      Refused{"number key", "{1:2}"}, Refused{"bad bom", "\xef\xbb{}"},
                      Refused{"nan", "NaN"}, Refused{"unclosed string", "\"abc"}),
    [](const ::testing::TestParamInfo<Refused>& info) {
        // GoogleTest wants names of letters, digits and underscores, so "trailing comma" becomes
        // trailing_comma. Labels that differ only in punctuation would collide. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name;
        for (char c : std::string(info.param.label))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The library stops reading at a NUL byte and ignores whatever follows; a save file with a
// NUL after its value is damaged, so it is refused.
TEST(JsonTextTest, ANulByteAfterTheValueIsRefused) {
    // The explicit length keeps the NUL and what follows: 7 bytes, the NUL, then 7 more make 15.
    // Built from the bare literal, the string would end at the NUL and test nothing.
    const std::string doc("{\"a\":1}\0{\"a\":2}", 15);
    EXPECT_TRUE(Json::accept(doc));
    EXPECT_THROW(ParseJsonText(doc), FormatError);
}

TEST(JsonTextTest, ErrorsSayWhere) {
    try {
        // Lines and columns count from 1. On the second line two spaces, "a", the colon and a
        // space fill columns 1 to 7, so column 8 is the t where the bad literal starts, not the
        // place where it breaks off.
        ParseJsonText("{\n  \"a\": tru\n}");
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("line 2, column 8"));
    }
}

TEST(JsonTextTest, DeepNestingIsRefusedNotRecursedInto) {
    // The brackets are balanced, so depth is the only reason to refuse this text.
    const std::string deep =
        std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']');
    try {
        ParseJsonText(deep);
        FAIL();
    } catch (const FormatError& e) {
        EXPECT_THAT(e.what(), HasSubstr("nested more than"));
    }
    // The limit is inclusive: exactly kMaxJsonDepth levels must still parse.
    const std::string allowed = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_EQ(ParseJsonText(allowed), Json::parse(allowed));
}

TEST(JsonTextTest, NumbersTakeTheLibrarysLayoutWithTheShortestDigits) {
    // The layout depends on magnitude: 1e15 switches to an exponent while a fifteen-digit whole
    // number stays plain and gains ".0", and 0.0001 stays plain while 1e-5 gets a two-digit
    // exponent.
    EXPECT_EQ(Text(1e15), "1e+15");
    EXPECT_EQ(Text(123456789012345.0), "123456789012345.0");
    EXPECT_EQ(Text(0.0001), "0.0001");
    EXPECT_EQ(Text(1e-5), "1e-05");
    EXPECT_EQ(Text(-2.5e-300), "-2.5e-300");
    EXPECT_EQ(Text(5e-324), "5e-324");
    EXPECT_EQ(Text(-0.0), "-0.0");
    // Where the library's digits are not the shortest, ours are; both read back the same.
    const Json f = detail::FloatJson(2.0001776f);
    EXPECT_EQ(Text(f), "2.0001776");
    EXPECT_EQ(f.dump(), "2.0001776000000002");
    EXPECT_EQ(static_cast<float>(Json::parse(Text(f)).get<double>()), 2.0001776f);
}

TEST(JsonTextTest, StringsAreEscapedAsTheLibraryEscapesThemAndMustBeUtf8) {
    // The literal has eleven bytes before its terminator, so length 12 takes in the NUL as well
    // and tests its escaping.
    const Json s = std::string("a\"b\\c\x01\x1f\x7f\n\xc3\xa9", 12);
    EXPECT_EQ(Text(s), s.dump());
    // Json stores these bytes unchecked; the refusal comes when the text is written.
    EXPECT_THROW(Text(Json(std::string("ok \xff"))), FormatError);
    EXPECT_THROW(Text(Json(std::string("cut \xe2\x82"))), FormatError);
}

}  // namespace
}  // namespace ck::datastore
