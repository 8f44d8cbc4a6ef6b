// Which keystrokes reach the program and which ones the window keeps; no display needed.
#include "host/common/keys.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Builds a character keypress from a code point and an Alt flag, and returns what bios_key_for
// makes of it. An empty optional means the key never reaches the program's keyboard buffer.
std::optional<uint16_t> typed(char32_t c, bool alt = false) {
  return bios_key_for(KeyPress{Key::character, c, alt});
}

// Same for a non-character key. Its character field is left 0.
std::optional<uint16_t> pressed(Key key, bool alt = false) {
  return bios_key_for(KeyPress{key, 0, alt});
}

// Each expected word holds the scan code in the high byte and the ASCII character in the low byte.
// 0x1E61 is scan 0x1E with 'a' (0x61), and 'A' gives 0x1E41, so a shifted character keeps its
// key's scan code.
TEST(WindowKeys, PrintableCharactersCarryUsScanCodes) {
  EXPECT_EQ(typed(U'a'), 0x1E61);
  EXPECT_EQ(typed(U'A'), 0x1E41);
  EXPECT_EQ(typed(U' '), 0x3920);
  EXPECT_EQ(typed(U'1'), 0x0231);
  EXPECT_EQ(typed(U'!'), 0x0221);
  EXPECT_EQ(typed(U'0'), 0x0B30);
  EXPECT_EQ(typed(U'z'), 0x2C7A);
  EXPECT_EQ(typed(U'?'), 0x353F);
  EXPECT_EQ(typed(U'~'), 0x297E);
  EXPECT_EQ(typed(U'\\'), 0x2B5C);
}

// 0x1F and 0x7F lie just outside the printable range 0x20 to 0x7E, and U+00E4 is past ASCII, so
// all three give nothing.
TEST(WindowKeys, ControlAndNonAsciiCharactersDoNotReachTheBuffer) {
  EXPECT_FALSE(typed(U'\x1F'));
  EXPECT_FALSE(typed(U'\x7F'));
  EXPECT_FALSE(typed(U'\u00E4'));
}

TEST(WindowKeys, EditingKeys) {
  EXPECT_EQ(pressed(Key::enter), 0x1C0D);
  EXPECT_EQ(pressed(Key::escape), 0x011B);
  EXPECT_EQ(pressed(Key::backspace), 0x0E08);
  EXPECT_EQ(pressed(Key::tab), 0x0F09);
}

// The low byte is zero because these keys carry only a scan code. For example, up is 0x48 in the
// high byte.
TEST(WindowKeys, ExtendedKeysHaveNoCharacter) {
  EXPECT_EQ(pressed(Key::up), 0x4800);
  EXPECT_EQ(pressed(Key::down), 0x5000);
  EXPECT_EQ(pressed(Key::left), 0x4B00);
  EXPECT_EQ(pressed(Key::right), 0x4D00);
  EXPECT_EQ(pressed(Key::f1), 0x3B00);
  EXPECT_EQ(pressed(Key::f6), 0x4000);
  EXPECT_EQ(pressed(Key::f10), 0x4400);
}

// Keys the window keeps for itself (see WindowActions) give no BIOS word. Any keypress with Alt
// held gives none either, even enter and a plain letter.
TEST(WindowKeys, WindowKeysModifiersAndAltNeverReachTheBuffer) {
  EXPECT_FALSE(pressed(Key::pause));
  EXPECT_FALSE(pressed(Key::f2));
  EXPECT_FALSE(pressed(Key::f5));
  EXPECT_FALSE(pressed(Key::f11));
  EXPECT_FALSE(pressed(Key::f12));
  EXPECT_FALSE(pressed(Key::modifier));
  EXPECT_FALSE(pressed(Key::other));
  EXPECT_FALSE(pressed(Key::enter, true));
  EXPECT_FALSE(typed(U'x', true));
}

// Omitted KeyPress fields come from brace initialisation. Alt turns enter into fullscreen but
// leaves F5 as pause.
TEST(WindowKeys, WindowActions) {
  EXPECT_EQ(window_action_for({Key::f11}), WindowAction::toggle_fullscreen);
  EXPECT_EQ(window_action_for({Key::enter, 0, true}), WindowAction::toggle_fullscreen);
  EXPECT_EQ(window_action_for({Key::f12}), WindowAction::screenshot);
  EXPECT_EQ(window_action_for({Key::pause}), WindowAction::pause);
  EXPECT_EQ(window_action_for({Key::f5}), WindowAction::pause);
  EXPECT_EQ(window_action_for({Key::f5, 0, true}), WindowAction::pause);
  EXPECT_EQ(window_action_for({Key::f2}), WindowAction::toggle_panel);
  EXPECT_EQ(window_action_for({Key::enter}), WindowAction::none);
  EXPECT_EQ(window_action_for({Key::character, U'f'}), WindowAction::none);
}

}  // namespace
}  // namespace host
