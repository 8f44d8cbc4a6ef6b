// The panel's picture: every colour of the palette among its swatches, for the 16 colours of
// a planar mode and the 256 of chain-4; and the keys of a run named as a person reads them.
#include "host/common/panel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace host {
namespace {

std::set<uint32_t> colours_of(const pc::Frame& frame) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 3 < frame.rgba.size(); i += 4)
    colours.insert(uint32_t(frame.rgba[i]) << 16 | frame.rgba[i + 1] << 8 | frame.rgba[i + 2]);
  return colours;
}

struct PaletteCase {
  const char* name;
  inspect::ScreenKind kind;
  int colours;
};

class PanelPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(PanelPalette, ShowsEverySwatchInItsOwnColour) {
  inspect::View view;
  view.vga.kind = GetParam().kind;
  for (int i = 0; i < GetParam().colours; ++i)
    view.vga.palette.push_back(
        {uint8_t(i), uint8_t(i % 64), uint8_t((i * 7) % 64), uint8_t(i / 4), i % 3 == 0});
  pc::Frame panel;
  draw_panel(view, "", panel);
  ASSERT_EQ(panel.width, kPanelWidth);
  ASSERT_EQ(panel.height, kPanelHeight);
  const std::set<uint32_t> shown = colours_of(panel);
  const auto widen = [](uint8_t v) { return uint32_t((v << 2) | (v >> 4)); };
  for (const inspect::Swatch& s : view.vga.palette)
    EXPECT_TRUE(shown.count(widen(s.r) << 16 | widen(s.g) << 8 | widen(s.b))) << int(s.dac);
}

INSTANTIATE_TEST_SUITE_P(Modes, PanelPalette,
                         ::testing::Values(PaletteCase{"planar", inspect::ScreenKind::planar16, 16},
                                           PaletteCase{"chain4", inspect::ScreenKind::colour256,
                                                       256}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelKeys, NamedAsTyped) {
  EXPECT_EQ(key_name(0x3920), "Space");
  EXPECT_EQ(key_name(0x1E61), "a");
  EXPECT_EQ(key_name(0x011B), "Esc");
  EXPECT_EQ(key_name(0x3B00), "3B00");
}

}  // namespace
}  // namespace host
