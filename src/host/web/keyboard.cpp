/*
 * A key from the page comes in through korb_key, becomes a KeyPress by its DOM name, and goes to
 * the Keyboard that registered itself with the page; bios_key_for decides whether it is the
 * program's, and if so its BIOS word waits in a queue of at most 64 until next hands it over,
 * oldest first.
 */
#include "host/web/keyboard.h"

#include <emscripten/emscripten.h>

#include <array>
#include <utility>

#include "host/web/page.h"

namespace host {

namespace {

// Searched in order for an exact name; every modifier's name maps to Key::modifier alike.
constexpr std::array<std::pair<std::string_view, Key>, 33> kNamedKeys = {{
    {"Enter", Key::enter},
    {"Escape", Key::escape},
    {"Backspace", Key::backspace},
    {"Tab", Key::tab},
    {"ArrowUp", Key::up},
    {"ArrowDown", Key::down},
    {"ArrowLeft", Key::left},
    {"ArrowRight", Key::right},
    {"Home", Key::home},
    {"End", Key::end},
    {"PageUp", Key::page_up},
    {"PageDown", Key::page_down},
    {"Insert", Key::insert},
    {"Delete", Key::del},
    {"F1", Key::f1},
    {"F2", Key::f2},
    {"F3", Key::f3},
    {"F4", Key::f4},
    {"F5", Key::f5},
    {"F6", Key::f6},
    {"F7", Key::f7},
    {"F8", Key::f8},
    {"F9", Key::f9},
    {"F10", Key::f10},
    {"F11", Key::f11},
    {"F12", Key::f12},
    {"Shift", Key::modifier},
    {"Control", Key::modifier},
    {"Alt", Key::modifier},
    {"AltGraph", Key::modifier},
    {"Meta", Key::modifier},
    {"CapsLock", Key::modifier},
    {"NumLock", Key::modifier},
}};

// The one code point of a UTF-8 text, or nothing when it holds more or less than one.
std::optional<char32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The length comes from the lead byte alone: below 0x80 one byte, from 0xF0 four, from 0xE0
  // three, else two.
  const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (text.size() != length) return std::nullopt;
  if (length == 1) return lead;
  // The mask keeps the lead's payload bits, 5 of them for two bytes: "é" (C3 A9) gives 0xC3 & 0x1F
  // = 3, then 3 << 6 | 0x29 = 0xE9.
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(text[i]) & 0x3F);
  return c;
}

}  // namespace

KeyPress key_press_from_dom(std::string_view key, bool alt) {
  KeyPress press;
  press.alt = alt;
  for (const auto& [name, k] : kNamedKeys) {
    if (key == name) {
      press.key = k;
      return press;
    }
  }
  // Any other name, like "Unidentified", leaves KeyPress's default key.
  if (const auto c = single_code_point(key)) {
    press.key = Key::character;
    press.character = *c;
  }
  return press;
}

// The page keeps this object's address and hands it back to korb_key; the destructor clears it.
Keyboard::Keyboard() {
  page::keyboard(this);
}

Keyboard::~Keyboard() {
  page::keyboard(nullptr);
}

bool Keyboard::press(const KeyPress& press) {
  const auto key = bios_key_for(press);
  if (!key) return false;
  // With 64 words already waiting the key is dropped, yet press still returns true for it.
  if (waiting_.size() < kMaxWaiting) waiting_.push_back(*key);
  return true;
}

std::optional<uint16_t> Keyboard::next() {
  if (waiting_.empty()) return std::nullopt;
  const uint16_t key = waiting_.front();
  waiting_.pop_front();
  return key;
}

}  // namespace host

// The page's one entry for keys: a KeyboardEvent's `key` and its Alt state, for the keyboard
// the page was handed; 1 when the key went to the program.
extern "C" EMSCRIPTEN_KEEPALIVE int korb_key(host::Keyboard* keyboard, const char* key, int alt) {
  // With no keyboard handed to the page, every key gets 0.
  return keyboard && keyboard->press(host::key_press_from_dom(key, alt != 0)) ? 1 : 0;
}
