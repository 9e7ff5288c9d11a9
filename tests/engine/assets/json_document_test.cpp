/*
 * Tests JsonDocument, which parses strict JSON and can tell the line of a value. Accepted texts
 * are compared with what Json::parse makes of them; refused ones must yield one problem with its
 * exact line and wording and leave the root null. The last two tests ask for lines, first by path
 * and then by the address of a value inside the parsed tree.
 */
#include "engine/assets/json_document.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ck::test {
namespace {

TEST(JsonDocumentTest, ReadsWhatTheJsonLibraryReads) {
    // 18446744073709551615 is 2^64 - 1 and -9223372036854775808 is -2^63, the ends of the 64-bit
    // integer ranges; the 30-digit number lies beyond them and has to come out as Json::parse has
    // it. One text starts with a UTF-8 byte order mark, which must not count as content.
    const char* texts[] = {
        "null",
        "true",
        " [false, 0, -0, 7, -12, 18446744073709551615, -9223372036854775808] ",
        "[0.5, -1.25e3, 1E-2, 2e+2, 123456789012345678901234567890]",
        R"({"a": {"b": [1, {"c": "d"}]}, "e": [], "f": {}})",
        R"(["plain", "quote \" slash \\ \/ \b\f\n\r\t", "\u00e9\u20ac\ud83d\ude00", "é€😀"])",
        "\xEF\xBB\xBF{\"bom\": 1}",
        "{\"k\": 1, \"z\": 2, \"a\": 3}",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        JsonDocument doc;
        Problems problems;
        ASSERT_TRUE(doc.Parse(text, "t.json", problems)) << problems.front().ToString();
        EXPECT_EQ(doc.Root(), Json::parse(text));
        EXPECT_EQ(doc.Root().dump(), Json::parse(text).dump());  // member order kept
    }
}

struct Bad {
    std::string text;
    std::string problem;  // "t.json:line: message"
};

TEST(JsonDocumentTest, RefusesWhatIsNotStrictJsonAndSaysWhere) {
    const Bad cases[] = {
        {"", "t.json:1: malformed JSON: expected a value, but the file ends"},
        {"{\n\"a\": 1,\n}",
         "t.json:3: malformed JSON: expected a member name in quotes, found '}'"},
        {"[1,\n2\n3]",
         "t.json:3: malformed JSON: expected ',' or ']' after a list item, found '3'"},
        {"{\"a\" 1}", "t.json:1: malformed JSON: expected ':' after a member name, found '1'"},
        {"[1] x", "t.json:1: malformed JSON: found 'x' after the end of the document"},
        {"[01]", "t.json:1: malformed JSON: numbers do not start with 0"},
        {"[1.]", "t.json:1: malformed JSON: a decimal point needs digits after it"},
        {"[.5]", "t.json:1: malformed JSON: expected a value, found '.'"},
        {"[-]", "t.json:1: malformed JSON: a number needs digits"},
        {"[1e]", "t.json:1: malformed JSON: an exponent needs digits"},
        {"[\n\n1e400]", "t.json:3: number out of range: 1e400"},
        {"[NaN]", "t.json:1: malformed JSON: expected a value, found 'N'"},
        {"[Infinity]", "t.json:1: malformed JSON: expected a value, found 'I'"},
        {"[tru]", "t.json:1: malformed JSON: expected a value, found 't'"},
        {"// note\n{}", "t.json:1: malformed JSON: expected a value, found '/'"},
        {"[\"open", "t.json:1: malformed JSON: a string is not closed"},
        {"[\"tab\there\"]",
         "t.json:1: malformed JSON: a string holds a control character (write it as an escape)"},
        {"[\"\\q\"]", "t.json:1: malformed JSON: unknown escape \\q"},
        {"[\"\\u12\"]", "t.json:1: malformed JSON: \\u needs four hex digits"},
        {"[\"\\ud83d\"]", "t.json:1: malformed JSON: a \\u surrogate lacks its second half"},
        {"[\"\\ude00\"]", "t.json:1: malformed JSON: a \\u surrogate lacks its first half"},
        {"[\"\xC3\"]", "t.json:1: malformed JSON: a string holds bytes that are not UTF-8"},
        {"[\"\xED\xA0\x80\"]", "t.json:1: malformed JSON: a string holds bytes that are not UTF-8"},
        {"[\"\xF8\x88\x80\x80\x80\"]",
         "t.json:1: malformed JSON: a string holds bytes that are not UTF-8"},
        {"{\"a\": 1,\n \"a\": {\"deep\": [1, 2]}}", "t.json:2: duplicate key \"a\""},
        {std::string(129, '[') + std::string(129, ']'),
         "t.json:1: values are nested deeper than 128 levels"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc;
        Problems problems;
        EXPECT_FALSE(doc.Parse(c.text, "t.json", problems));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].ToString(), c.problem);
        EXPECT_TRUE(doc.Root().is_null());  // nothing half-read is kept
    }
    // The counterpart of the last refused text: exactly 128 levels are still read.
    JsonDocument doc;
    Problems problems;
    EXPECT_TRUE(doc.Parse(std::string(128, '[') + std::string(128, ']'), "t.json", problems));
}

TEST(JsonDocumentTest, LinesOfValuesByPath) {
    JsonDocument doc;
    Problems problems;
    ASSERT_TRUE(doc.Parse("{\"a\": [\n  10,\n  {\"b\":\n     true}],\n \"c\": \"x\"\n}", "t.json",
                          problems));
    EXPECT_EQ(doc.LineOf({}), 1);
    EXPECT_EQ(doc.LineOf({"a"}), 1);
    // List positions are path steps too, written as strings.
    EXPECT_EQ(doc.LineOf({"a", "0"}), 2);
    EXPECT_EQ(doc.LineOf({"a", "1"}), 3);
    EXPECT_EQ(doc.LineOf({"a", "1", "b"}), 4);
    EXPECT_EQ(doc.LineOf({"c"}), 5);
    // A path that leads nowhere names the deepest value it reaches.
    EXPECT_EQ(doc.LineOf({"a", "1", "missing", "deeper"}), 3);
    EXPECT_EQ(doc.LineOf({"a", "7"}), 1);
}

TEST(JsonDocumentTest, LinesOfValuesByTheValueItself) {
    JsonDocument doc;
    Problems problems;
    ASSERT_TRUE(
        doc.Parse("{\"a\": [\n  10,\n  {\"b\":\n     true}],\n \"c\": \"x\",\n \"d\": []\n}",
                  "t.json", problems));
    // A reference, not a copy: values are found by their address, and those inside a copy would
    // have other addresses than the ones doc knows.
    const Json& root = doc.Root();
    const struct {
        const Json* value;
        int line;
    } cases[] = {
        {&root, 1},         {&root["a"], 1},         {&root["a"][0], 2},
        {&root["a"][1], 3}, {&root["a"][1]["b"], 4}, {&root["c"], 5},
        {&root["d"], 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(doc.LineOfValue(*c.value), c.line) << c.value->dump();
    // A value of another document is not found here.
    const Json elsewhere = 10;
    EXPECT_EQ(doc.LineOfValue(elsewhere), 1);
}

}  // namespace
}  // namespace ck::test
