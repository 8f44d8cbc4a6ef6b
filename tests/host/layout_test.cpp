// The window's size on the desktop and how each mode's picture is scaled into it.
#include "host/window/layout.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(WindowLayout, FitsA43RectangleCentred) {
  EXPECT_EQ(fit_4_3(1280, 960), (Rect{0, 0, 1280, 960}));
  EXPECT_EQ(fit_4_3(1920, 1080), (Rect{240, 0, 1440, 1080}));
  EXPECT_EQ(fit_4_3(1400, 1100), (Rect{0, 25, 1400, 1050}));
  EXPECT_EQ(fit_4_3(1300, 700), (Rect{183, 0, 933, 700}));
  EXPECT_EQ(fit_4_3(0, 700), Rect{});
}

struct DesktopCase {
  const char* name;
  Rect usable;
  Borders borders;
  Rect window;  // the picture's area on the desktop, borders outside it
};

class WindowOnDesktop : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(WindowOnDesktop, LargestExact43WindowThatFitsWithItsBordersCentred) {
  const DesktopCase& c = GetParam();
  const Size size = window_size_to_fit(c.usable, c.borders);
  EXPECT_EQ(size.w * 3, size.h * 4) << "exactly 4:3";
  const Rect window = centred_window(c.usable, size, c.borders);
  EXPECT_EQ(window, c.window);
  // Title bar and frame on the usable desktop.
  EXPECT_GE(window.y - c.borders.top, c.usable.y);
  EXPECT_GE(window.x - c.borders.left, c.usable.x);
  EXPECT_LE(window.y + window.h + c.borders.bottom, c.usable.y + c.usable.h);
  EXPECT_LE(window.x + window.w + c.borders.right, c.usable.x + c.usable.w);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, WindowOnDesktop,
    ::testing::Values(
        // openbox's default theme on a laptop screen: the old 1280x960 did not fit.
        DesktopCase{"Laptop", {0, 0, 1366, 768}, {20, 1, 5, 1}, {189, 21, 988, 741}},
        DesktopCase{"NoWindowManager", {0, 0, 1366, 768}, {}, {171, 0, 1024, 768}},
        // A panel of 32 pixels at the top of a full HD screen.
        DesktopCase{"PanelOnTop", {0, 32, 1920, 1048}, {28, 2, 2, 2}, {282, 60, 1356, 1017}},
        DesktopCase{"SecondScreen", {1920, 0, 1280, 1024}, {20, 1, 5, 1}, {1922, 41, 1276, 957}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowLayout, AWindowTooBigForTheDesktopKeepsItsTopLeftOnIt) {
  EXPECT_EQ(centred_window({0, 0, 1366, 768}, {1280, 960}, {20, 1, 5, 1}),
            (Rect{43, 20, 1280, 960}));
}

// KORB_SCALE as asked while the desktop holds it, else the largest window that fits, and
// the host told so.
TEST(WindowLayout, AScaleTooLargeForTheDesktopIsFitted) {
  const Rect laptop{0, 0, 1366, 768};
  const Borders openbox{20, 1, 5, 1};
  EXPECT_EQ(window_size(std::nullopt, laptop, openbox).size, (Size{988, 741}));
  EXPECT_FALSE(window_size(std::nullopt, laptop, openbox).fitted);
  EXPECT_EQ(window_size(1, laptop, openbox).size, (Size{640, 480}));
  EXPECT_FALSE(window_size(1, laptop, openbox).fitted);
  EXPECT_EQ(window_size(2, laptop, openbox).size, (Size{988, 741}));
  EXPECT_TRUE(window_size(2, laptop, openbox).fitted);
  EXPECT_EQ(window_size(8, laptop, {}).size, (Size{1024, 768}));
  EXPECT_TRUE(window_size(8, laptop, {}).fitted);
  EXPECT_FALSE(window_size(2, {0, 0, 1920, 1080}, openbox).fitted) << "1280x960 fits there";
}

struct ScaleCase {
  const char* name;
  Size picture, output;
  Rect dest;
  int factor_x, factor_y;
  bool smooth;
};

class PictureScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(PictureScale, WholeMultiplesAtOrAboveThe43AreaThenLinearWhereNeeded) {
  const ScaleCase& c = GetParam();
  const ScalePlan plan = plan_scale(c.picture.w, c.picture.h, c.output.w, c.output.h);
  EXPECT_EQ(plan.dest, c.dest);
  EXPECT_EQ(plan.factor_x, c.factor_x);
  EXPECT_EQ(plan.factor_y, c.factor_y);
  EXPECT_EQ(plan.smooth, c.smooth);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PictureScale,
    ::testing::Values(
        ScaleCase{"Vga640AtTwice", {640, 480}, {1280, 960}, {0, 0, 1280, 960}, 2, 2, false},
        ScaleCase{"Vga640Laptop", {640, 480}, {988, 741}, {0, 0, 988, 741}, 2, 2, true},
        // Text mode's pixels are narrow: whole multiples across (2), not down (2.7).
        ScaleCase{"TextFullHd", {720, 400}, {1920, 1080}, {240, 0, 1440, 1080}, 2, 3, true},
        ScaleCase{"TextLaptop", {720, 400}, {988, 741}, {0, 0, 988, 741}, 2, 2, true},
        // 320x200's pixels are 5:6: both axes whole at 5 across and 6 down.
        ScaleCase{"Low1600", {320, 200}, {1600, 1200}, {0, 0, 1600, 1200}, 5, 6, false},
        ScaleCase{"LowFullHd", {320, 200}, {1920, 1080}, {240, 0, 1440, 1080}, 5, 6, true},
        ScaleCase{"SmallerThanThePicture", {640, 480}, {320, 240}, {0, 0, 320, 240}, 1, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct PanelCase {
  const char* name;
  Size out;
  PanelPlace place;
};

class PanelOverPicture : public ::testing::TestWithParam<PanelCase> {};

// At the top right, whole multiples only while it stays within half the width.
TEST_P(PanelOverPicture, TopRightAtAWholeMultiple) {
  const PanelPlace p = place_panel({480, 720}, GetParam().out);
  EXPECT_EQ(p.rect, GetParam().place.rect);
  EXPECT_EQ(p.scale, GetParam().place.scale);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, PanelOverPicture,
    ::testing::Values(PanelCase{"desktop", {1276, 957}, {{796, 0, 480, 720}, 1}},
                      PanelCase{"uhd", {3840, 2160}, {{2400, 0, 1440, 2160}, 3}},
                      PanelCase{"tall_but_narrow", {1200, 1600}, {{720, 0, 480, 720}, 1}},
                      PanelCase{"smaller_than_it", {640, 480}, {{160, 0, 480, 480}, 1}},
                      PanelCase{"narrower_than_it", {400, 300}, {{0, 0, 400, 300}, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace host
