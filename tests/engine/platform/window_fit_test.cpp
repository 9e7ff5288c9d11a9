// A window asked for larger than the display shrinks to fit, keeping its shape, and says so.
#include <gtest/gtest.h>

#include "engine/platform/window.hpp"

namespace ck::platform::test {
namespace {

TEST(WindowFitTest, AWindowTooLargeForTheDisplayShrinksKeepingItsShapeAndSaysSo) {
    struct Case {
        int width, height, roomWidth, roomHeight;
        int fittedWidth, fittedHeight;
    };
    const Case cases[] = {
        {720, 1280, 1824, 993, 558, 993},    // a phone held upright on a laptop
        {1280, 720, 1000, 2000, 1000, 562},  // too wide only
        {1280, 720, 1280, 720, 1280, 720},   // exactly fits
        {640, 360, 1920, 1080, 640, 360},    // small windows are never enlarged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.width << "x" << c.height << " in " << c.roomWidth << "x" << c.roomHeight);
        const FittedSize fit = FitWindow(c.width, c.height, c.roomWidth, c.roomHeight);
        EXPECT_EQ(fit.width, c.fittedWidth);
        EXPECT_EQ(fit.height, c.fittedHeight);
        EXPECT_LE(fit.width, c.roomWidth);
        EXPECT_LE(fit.height, c.roomHeight);
        const bool shrunk = c.fittedWidth != c.width;
        EXPECT_EQ(fit.shrunk, shrunk);
        EXPECT_EQ(fit.note.empty(), !shrunk);
    }
    EXPECT_EQ(FitWindow(720, 1280, 1824, 993).note,
              "the 720x1280 window does not fit the display (1824x993 free): shown at 558x993");
}

}  // namespace
}  // namespace ck::platform::test
