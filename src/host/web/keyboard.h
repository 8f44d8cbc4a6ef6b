// Keystrokes typed in the page, for the program: the DOM's key names as the hosts' keys,
// turned into BIOS words by the rule the window follows too (bios_key_for). The page's own
// key handler decides which keys are the page's and hands every other one to korb_key.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

#include "host/common/keys.h"

namespace host {

// The key a KeyboardEvent's `key` names ("a", "Enter", "ArrowUp", "F5", "Shift", ...).
KeyPress key_press_from_dom(std::string_view key, bool alt);

// Takes the page's key presses from construction to destruction and keeps the BIOS words of
// those meant for the program until it takes them. Keys that reach the program as nothing
// stay with the browser.
class Keyboard {
 public:
  Keyboard();
  ~Keyboard();
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  std::optional<uint16_t> next();

  // Takes a key press; true when it was the program's.
  bool press(const KeyPress& press);

 private:
  static constexpr size_t kMaxWaiting = 64;
  std::deque<uint16_t> waiting_;
};

}  // namespace host
