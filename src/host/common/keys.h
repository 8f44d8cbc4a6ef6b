// Which keystrokes reach the emulated BIOS keyboard buffer, and which ones a host keeps for
// itself: the one key table of the window and the page. Free of SDL and of the browser so it
// can be checked alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace host {

enum class Key : uint8_t {
  other,      // a key the PC would not buffer, or one whose character comes as text
  modifier,   // Shift, Ctrl, Alt, GUI, the lock keys: nothing on their own
  character,  // a typed character (from text input)
  enter,
  escape,
  backspace,
  tab,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  pause,
};

struct KeyPress {
  Key key = Key::other;
  char32_t character = 0;  // for Key::character
  bool alt = false;        // left Alt held
};

enum class WindowAction { none, toggle_fullscreen, screenshot, pause, toggle_panel };

constexpr WindowAction window_action_for(const KeyPress& press) {
  if (press.key == Key::pause || press.key == Key::f5) return WindowAction::pause;
  if (press.key == Key::f11) return WindowAction::toggle_fullscreen;
  if (press.key == Key::enter && press.alt) return WindowAction::toggle_fullscreen;
  if (press.key == Key::f12) return WindowAction::screenshot;
  if (press.key == Key::f2) return WindowAction::toggle_panel;
  return WindowAction::none;
}

namespace detail {

// Scan codes of the US keyboard for printable ASCII, indexed by character - 0x20.
inline constexpr std::array<uint8_t, 95> kAsciiScan = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D,  //  !"#$%&'()*+
    0x33, 0x0C, 0x34, 0x35, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // ,-./01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03, 0x1E, 0x30, 0x2E,  // 89:;<=>?@ABC
    0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // DEFGHIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A,  // PQRSTUVWXYZ[
    0x2B, 0x1B, 0x07, 0x0C, 0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // \]^_`abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F,  // hijklmnopqrs
    0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // tuvwxyz{|}~
};

constexpr uint16_t extended(uint8_t scan) {
  return uint16_t(scan << 8);
}

}  // namespace detail

// The key a run's keys by frame press (the recorder's --key-at, a replayed run): Space.
inline constexpr uint16_t kSpaceKey = 0x3920;

// The BIOS word (scan code << 8 | character) a keystroke puts into the keyboard buffer.
// Characters are printable ASCII with US scan codes; with Alt held, or for keys the window
// keeps (Pause, F2, F5, F11, F12, Alt+Enter), nothing reaches the program.
constexpr std::optional<uint16_t> bios_key_for(const KeyPress& press) {
  using detail::extended;
  if (press.alt) return std::nullopt;
  switch (press.key) {
    case Key::character:
      if (press.character < 0x20 || press.character > 0x7E) return std::nullopt;
      return uint16_t(detail::kAsciiScan[press.character - 0x20] << 8 | press.character);
    case Key::enter:
      return 0x1C0D;
    case Key::escape:
      return 0x011B;
    case Key::backspace:
      return 0x0E08;
    case Key::tab:
      return 0x0F09;
    case Key::up:
      return extended(0x48);
    case Key::down:
      return extended(0x50);
    case Key::left:
      return extended(0x4B);
    case Key::right:
      return extended(0x4D);
    case Key::home:
      return extended(0x47);
    case Key::end:
      return extended(0x4F);
    case Key::page_up:
      return extended(0x49);
    case Key::page_down:
      return extended(0x51);
    case Key::insert:
      return extended(0x52);
    case Key::del:
      return extended(0x53);
    case Key::f1:
      return extended(0x3B);
    case Key::f3:
      return extended(0x3D);
    case Key::f4:
      return extended(0x3E);
    case Key::f6:
      return extended(0x40);
    case Key::f7:
      return extended(0x41);
    case Key::f8:
      return extended(0x42);
    case Key::f9:
      return extended(0x43);
    case Key::f10:
      return extended(0x44);
    case Key::f2:
    case Key::f5:
    case Key::f11:
    case Key::f12:
    case Key::pause:
    case Key::modifier:
    case Key::other:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace host
