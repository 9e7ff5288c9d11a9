// Text layout on the CPU (glyph metrics from the real font, no GPU needed).
#include "engine/gpu/text_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/gpu/font_library.hpp"

namespace ck::gpu {
namespace {

// SetUp loads the real font before each test. A fatal failure there makes gtest skip the test
// body, so no test lays out text without glyph metrics.
class TextLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(fonts.Load()) << "the DejaVu font is not installed"; }

    // Each call returns a fresh vector but goes through the same font library and layout object,
    // so the several calls in one test also check that no result leaks into the next.
    std::vector<LaidGlyph> Lay(const std::string& text, Vector2 size,
                               const TextSettings& settings) {
        std::vector<LaidGlyph> glyphs;
        layout.Layout(fonts, text, settings, size, glyphs);
        return glyphs;
    }
    // Rows of glyphs: box centres more than half a 20-unit line apart start a new row.
    static int Lines(const std::vector<LaidGlyph>& glyphs) {
        // Glyphs of one row differ a little in box centre, so sorted neighbours are compared
        // instead of exact heights. Centres 88, 68 and 90 sort to 68, 88, 90; the gaps of 20 and 2
        // give two rows. The threshold of 10 fits font size 20 only, which the tests that count
        // rows set first.
        std::vector<float> centres;
        for (const LaidGlyph& g : glyphs)
            centres.push_back((g.y0 + g.y1) * 0.5f);
        std::sort(centres.begin(), centres.end());
        int rows = centres.empty() ? 0 : 1;
        for (std::size_t i = 1; i < centres.size(); ++i)
            rows += centres[i] - centres[i - 1] > 10.0f ? 1 : 0;
        return rows;
    }

    FontLibrary fonts;
    TextLayout layout;
    TextSettings settings;
};

TEST_F(TextLayoutTest, WrapsAtSpacesOnlyWhenAskedAndKeepsForcedBreaks) {
    settings.fontSize = 20.0f;
    const Vector2 narrow(60.0f, 500.0f);
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", narrow, settings)), 3);
    // Eleven characters less the two spaces leave nine glyphs.
    EXPECT_EQ(Lay("aaa bbb ccc", narrow, settings).size(), 9u);  // spaces draw nothing
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lines(Lay("aaa bbb ccc", narrow, settings)), 1);
    // Overflow turns off wrapping at the width, yet a newline in the text still starts a row.
    EXPECT_EQ(Lines(Lay("aaa\nbbb", narrow, settings)), 2);
    // A word longer than the line breaks inside the word rather than overflowing.
    settings.horizontalOverflow = HorizontalWrapMode::Wrap;
    // There is no space to break at, so more than one row proves the break fell inside the word.
    // The right edge of each glyph may pass the 60-unit width by one unit at most.
    const auto long_ = Lay("mmmmmmmmmm", narrow, settings);
    EXPECT_GT(Lines(long_), 1);
    for (const LaidGlyph& g : long_)
        EXPECT_LE(g.x1, narrow.x + 1.0f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheRectangle) {
    settings.fontSize = 20.0f;
    const Vector2 box(300.0f, 100.0f);
    settings.alignment = TextAnchor::UpperLeft;
    auto left = Lay("Hi", box, settings);
    settings.alignment = TextAnchor::UpperRight;
    auto right = Lay("Hi", box, settings);
    settings.alignment = TextAnchor::MiddleCenter;
    auto centre = Lay("Hi", box, settings);
    settings.alignment = TextAnchor::LowerLeft;
    auto lower = Lay("Hi", box, settings);
    ASSERT_EQ(left.size(), 2u);
    EXPECT_LT(left.front().x0, 4.0f);
    EXPECT_NEAR(right.back().x1, box.x, 4.0f);
    const float mid = (centre.front().x0 + centre.back().x1) * 0.5f;
    EXPECT_NEAR(mid, box.x * 0.5f, 3.0f);
    // Y grows upwards here: in a box 100 high, the top of an upper line lies above 75 and the
    // bottom of a lower line lies below 10.
    EXPECT_GT(left.front().y1, box.y - 25.0f);  // near the top
    EXPECT_LT(lower.front().y0, 10.0f);         // near the bottom
    const float midY = (centre.front().y0 + centre.front().y1) * 0.5f;
    EXPECT_NEAR(midY, box.y * 0.5f, 6.0f);
}

TEST_F(TextLayoutTest, TruncatesLinesThatDoNotFitUnlessOverflowing) {
    settings.fontSize = 20.0f;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    const Vector2 twoLines(300.0f, 50.0f);
    // Vertical overflow has not been set yet, so this also pins the default: rows that do not fit
    // are dropped. A height of 50 takes two rows of size 20 but not a third.
    EXPECT_EQ(Lines(Lay("a\nb\nc\nd", twoLines, settings)), 2);
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(Lines(Lay("a\nb\nc\nd", twoLines, settings)), 4);
}

TEST_F(TextLayoutTest, RichTextTagsStyleAndUnknownTagsStayText) {
    settings.fontSize = 20.0f;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    const Vector2 box(600.0f, 200.0f);
    auto tagged = Lay("<color=#00FF00>g</color>x", box, settings);
    ASSERT_EQ(tagged.size(), 2u);
    EXPECT_TRUE(tagged[0].tagged);
    // From the low byte up this is red 00, green FF, blue 00, alpha FF, so a tag without alpha
    // digits gives an opaque colour.
    EXPECT_EQ(tagged[0].color, 0xFF00FF00u);  // RGBA bytes, little end first
    EXPECT_FALSE(tagged[1].tagged);

    auto big = Lay("<size=40>H</size>H", box, settings);
    ASSERT_EQ(big.size(), 2u);
    // The height ratio is compared, not absolute sizes: 40 against the surrounding 20 should give
    // about 2. The second H also shows that the closing tag restores the size.
    EXPECT_NEAR((big[0].y1 - big[0].y0) / (big[1].y1 - big[1].y0), 2.0f, 0.15f);

    auto regular = Lay("W", box, settings);
    auto bold = Lay("<b>W</b>", box, settings);
    ASSERT_EQ(bold.size(), 1u);
    EXPECT_GT(bold[0].x1 - bold[0].x0, regular[0].x1 - regular[0].x0);

    // An unknown tag is drawn as typed: five characters of tag and one letter. With rich text off,
    // even a known tag is text, so three, one and four characters make eight.
    EXPECT_EQ(Lay("<foo>a", box, settings).size(), 6u);
    settings.richText = false;
    EXPECT_EQ(Lay("<b>a</b>", box, settings).size(), 8u);
}

TEST_F(TextLayoutTest, DecodesUtf8AndReplacesBrokenSequences) {
    // Sequences of two, three and four bytes, then a lead byte with nothing after it: ten bytes in
    // all. Each call moves i past what it read, so four calls must end exactly at the size.
    const std::string text = "\xC3\xA9\xE2\x98\x85\xF0\x9F\x98\x80\xC3";
    std::size_t i = 0;
    EXPECT_EQ(DecodeUtf8(text, i), U'\u00E9');
    EXPECT_EQ(DecodeUtf8(text, i), U'\u2605');
    EXPECT_EQ(DecodeUtf8(text, i), U'\U0001F600');
    EXPECT_EQ(DecodeUtf8(text, i), U'\uFFFD');  // cut short
    EXPECT_EQ(i, text.size());
    // A continuation byte without a lead is replaced on its own. Only that one byte is consumed,
    // so the z after it is still decoded.
    const std::string bad = "\x80z";
    i = 0;
    EXPECT_EQ(DecodeUtf8(bad, i), U'\uFFFD');
    EXPECT_EQ(DecodeUtf8(bad, i), U'z');
    // Code points the atlas lacks draw as '?', not as nothing.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(Lay("\xE4\xB8\xAD", {100.0f, 100.0f}, settings).size(), 1u);
}

}  // namespace
}  // namespace ck::gpu
