// Fitting the shadow map: the view and the casters set the texel size, the receivers in view
// narrow the part drawn and read, and every receiver point lands inside that part.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/gpu/shadow_map.hpp"

namespace ck::gpu {
namespace {

Bounds Box(const Vector3& lo, const Vector3& hi) {
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// The eight corners of a world box, as view-slice corners.
void Corners(const Bounds& b, Vector3 (&corners)[8]) {
    for (int i = 0; i < 8; ++i)
        corners[i] = b.center + Vector3(i & 1 ? b.extents.x : -b.extents.x,
                                        i & 2 ? b.extents.y : -b.extents.y,
                                        i & 4 ? b.extents.z : -b.extents.z);
}

// Where a world point falls in the map (texture coordinates).
Vector2 MapPoint(const ShadowFit& fit, const Vector3& p) {
    const Vector4 c = fit.viewProj * Vector4(p, 1.0f);
    return Vector2(c) * 0.5f + 0.5f;
}

// Inside, or on the edge give or take a hundredth of a texel of a 1024 map.
bool Inside(const Vector4& used, const Vector2& p) {
    const float e = 1e-5f;
    return p.x >= used.x - e && p.x <= used.z + e && p.y >= used.y - e && p.y <= used.w + e;
}

float Area(const Vector4& used) {
    return (used.z - used.x) * (used.w - used.y);
}

class ShadowFitTest : public ::testing::Test {
  protected:
    // A view box 20 wide, 20 high and 40 deep over a ground that casts and receives.
    void SetUp() override { Corners(Box({-10, -1, 0}, {10, 19, 40}), view); }
    Vector3 view[8];
    const Bounds ground = Box({-50, -1, -50}, {50, 0, 50});
    const Vector3 slanted = glm::normalize(Vector3(0.3f, -1.0f, 0.5f));
};

TEST_F(ShadowFitTest, ReceiversNarrowWhatIsDrawnNotTheTexelSize) {
    const Bounds casters = Box({-50, -1, -50}, {50, 3, 50});
    const std::vector<Bounds> everything{Box({-10, -1, 0}, {10, 19, 40})};
    // Only the ground's top in view receives (the sky above it holds nothing).
    const std::vector<Bounds> groundOnly{Box({-10, -1, 0}, {10, 0, 40})};
    const ShadowFit loose = FitShadowView(slanted, view, casters, everything, 1024);
    const ShadowFit tight = FitShadowView(slanted, view, casters, groundOnly, 1024);
    ASSERT_TRUE(loose.valid);
    ASSERT_TRUE(tight.valid);
    EXPECT_FLOAT_EQ(tight.texelWorld, loose.texelWorld);
    EXPECT_LT(Area(tight.used), Area(loose.used) * 0.9f);
    // Every corner of what receives is inside the part drawn.
    for (const auto& [fit, boxes] : {std::pair{&loose, &everything}, {&tight, &groundOnly}}) {
        Vector3 c[8];
        Corners((*boxes)[0], c);
        for (const Vector3& p : c)
            EXPECT_TRUE(Inside(fit->used, MapPoint(*fit, p))) << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(ShadowFitTest, ScatteredReceiversAreAllInside) {
    const std::vector<Bounds> receivers{Box({-9, -1, 1}, {-7, 0, 3}), Box({6, 0, 30}, {8, 4, 33}),
                                        Box({-1, 10, 20}, {1, 12, 22})};
    const ShadowFit fit = FitShadowView(slanted, view, ground, receivers, 512);
    ASSERT_TRUE(fit.valid);
    for (const Bounds& b : receivers) {
        Vector3 c[8];
        Corners(b, c);
        for (const Vector3& p : c)
            EXPECT_TRUE(Inside(fit.used, MapPoint(fit, p))) << p.x << " " << p.y << " " << p.z;
    }
    EXPECT_LT(Area(fit.used), 0.9f);
}

TEST_F(ShadowFitTest, NothingToShadowGivesNoFit) {
    // No receiver, or receivers and casters that do not overlap across the light.
    EXPECT_FALSE(FitShadowView(slanted, view, ground, {}, 1024).valid);
    const Vector3 down(0.0f, -1.0f, 0.0f);
    const Bounds casterLeft = Box({-10, 0, 0}, {-6, 2, 40});
    const std::vector<Bounds> receiverRight{Box({6, -1, 0}, {10, 0, 40})};
    EXPECT_FALSE(FitShadowView(down, view, casterLeft, receiverRight, 1024).valid);
    EXPECT_TRUE(
        FitShadowView(down, view, casterLeft, {{Box({-9, -1, 0}, {-7, 0, 40})}}, 1024).valid);
}

TEST_F(ShadowFitTest, TheMapMovesInWholeTexels) {
    // Moving the view and its receivers by a fraction of a texel moves the map's grid by
    // whole texels (or not at all), so shadow edges do not crawl.
    const Vector3 down(0.0f, -1.0f, 0.0f);
    const std::vector<Bounds> receivers{Box({-10, -1, 0}, {10, 0, 40})};
    const ShadowFit a = FitShadowView(down, view, ground, receivers, 1024);
    ASSERT_TRUE(a.valid);
    for (const float shift : {0.3f, 1.7f, 5.25f}) {
        const Vector3 d(shift * a.texelWorld, 0.0f, 0.0f);
        Vector3 moved[8];
        for (int i = 0; i < 8; ++i)
            moved[i] = view[i] + d;
        const std::vector<Bounds> movedReceivers{
            Box(Vector3(-10, -1, 0) + d, Vector3(10, 0, 40) + d)};
        const ShadowFit b = FitShadowView(down, moved, ground, movedReceivers, 1024);
        ASSERT_TRUE(b.valid);
        ASSERT_FLOAT_EQ(b.texelWorld, a.texelWorld);
        // A fixed world point's place in texels differs by a whole number.
        const Vector3 p(1.234f, 0.0f, 7.89f);
        const Vector2 texels = (MapPoint(b, p) - MapPoint(a, p)) * 1024.0f;
        EXPECT_NEAR(texels.x, std::round(texels.x), 0.02f) << shift;
        EXPECT_NEAR(texels.y, std::round(texels.y), 0.02f) << shift;
    }
}

}  // namespace
}  // namespace ck::gpu
