// Where the picture goes in the window.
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

}  // namespace
}  // namespace host
