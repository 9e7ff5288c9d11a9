/*
 * Checks the pixels made for each sprite shape by reading the alpha at a few chosen places, and
 * the size and slice border that a Sprite derives from its shape fields. None of the tests needs
 * the engine fixture.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite_shape.hpp"
#include "engine/render/texture.hpp"

namespace ck::test {
namespace {

// Pixels lie row by row with four bytes each, alpha last: in a 64 wide image (32, 32) is at (32 *
// 64 + 32) * 4 + 3 = 8323.
int Alpha(const std::vector<std::uint8_t>& px, int size, int x, int y) {
    return px[(static_cast<std::size_t>(y) * size + x) * 4 + 3];
}

struct ShapeCase {
    SpriteShape shape;
    int centre;  // alpha at the centre
    int corner;  // alpha near a corner (4, 4)
    int rim;     // alpha just inside the outer edge, on the middle row
};
class SpriteShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SpriteShapeTest, TheShapeIsInTheAlphaOfWhitePixels) {
    SpriteShapeSpec spec;
    spec.shape = GetParam().shape;
    spec.size = 64;
    spec.cornerRadius = 8;
    spec.ringWidth = 6;
    int size = 0;
    const auto px = RasterizeSpriteShape(spec, size);
    ASSERT_EQ(size, 64);
    ASSERT_EQ(px.size(), 64u * 64u * 4u);
    EXPECT_EQ(px[0], 255);  // colour channels stay white
    EXPECT_EQ(Alpha(px, size, 32, 32), GetParam().centre);
    EXPECT_EQ(Alpha(px, size, 4, 4), GetParam().corner);
    EXPECT_EQ(Alpha(px, size, 3, 32), GetParam().rim);
    // Off the edge everything fades out: the texture's border is clear.
    EXPECT_EQ(Alpha(px, size, 0, 32), 0);
}

// At (4, 4) the circle is clear, being about 39 pixels from the centre with a radius of 32, while
// a corner radius of 8 still covers that pixel. The ring is 6 wide, so x = 3 falls inside it.
INSTANTIATE_TEST_SUITE_P(Shapes, SpriteShapeTest,
                         ::testing::Values(ShapeCase{SpriteShape::Circle, 255, 0, 255},
                                           ShapeCase{SpriteShape::Ring, 0, 0, 255},
                                           ShapeCase{SpriteShape::RoundedRectangle, 255, 255,
                                                     255}));

TEST(SpriteShape, EdgesFadeOverTheSoftness) {
    SpriteShapeSpec spec{SpriteShape::Circle, 128, 0, 0, 8.0f};
    int size = 0;
    const auto px = RasterizeSpriteShape(spec, size);
    int partial = 0;
    // Walks the middle row from the left edge to the centre, so it crosses the edge once; a
    // softness of 8 should give about 8 partial pixels, with 2 either way for where pixel centres
    // fall.
    for (int x = 0; x < 64; ++x) {
        const int a = Alpha(px, size, x, 64);
        if (a > 0 && a < 255)
            ++partial;
    }
    EXPECT_GE(partial, 6);
    EXPECT_LE(partial, 10);
}

TEST(SpriteShape, BadNumbersAreClampedNotTrusted) {
    SpriteShapeSpec spec{SpriteShape::RoundedRectangle, 100000, NAN, -5, INFINITY};
    int size = 0;
    const auto px = RasterizeSpriteShape(spec, size);
    // The size handed back is the one used, not the one asked for, so pixels must be indexed with
    // it.
    EXPECT_EQ(size, 1024);
    EXPECT_EQ(Alpha(px, size, 512, 512), 255);
}

TEST(SpriteShape, ASpriteWithAShapeHasItsSizeAndRoundedCornersSlice) {
    Sprite sprite;
    sprite.shape = SpriteShape::RoundedRectangle;
    sprite.shapeSize = 96;
    sprite.cornerRadius = 20;
    sprite.softness = 2;
    EXPECT_EQ(sprite.PixelRect().width, 96.0f);
    // With no border set, one is derived that covers the corner radius of 20 and the softness of
    // 2. A border set by hand is used as it is, even when smaller.
    EXPECT_EQ(sprite.SliceBorder(), Vector4(23.0f));
    sprite.border = Vector4(5.0f);
    EXPECT_EQ(sprite.SliceBorder(), Vector4(5.0f));
    EXPECT_EQ(sprite.ShapeSpec().shape, SpriteShape::RoundedRectangle);
}

}  // namespace
}  // namespace ck::test
