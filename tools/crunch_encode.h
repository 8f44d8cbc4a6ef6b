// The text pictures' readable source form and their crunched byte code.
//
// Source form (UTF-8 text, one file per picture):
//
//   # comment                      lines starting with '#' are ignored
//   size 80 50                     columns per line and number of lines
//   key w 70                       colour letter w stands for attribute 0x70
//   text                           the picture's lines follow, each starting with '|'
//   |...
//   colours                        one colour letter per cell, each line starting with '|'
//   |...
//
// Characters are code page 437 written as their Unicode look-alikes (█ ▀ ▄ ░ ▒ ▓ ...).
// Colour letters: '0'-'9' and 'A'-'F' are that foreground on black; ' ' and '.' mean a blank
// on black whose foreground does not matter; others are defined by "key" lines. Cells past
// the end of a text line are not written; neither are trailing blanks on black.
//
// Crunched form: 0-15 foreground, 16-23 background (blink kept), 24 new line, 25 k: k+1
// blanks, 26 k c: k+1 copies of c, 27 blink toggle, 28-31 nothing, 32-255 the character.
// The decoder starts at attribute 0 and keeps it across lines; every line ends with 24.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "tool_io.h"

namespace crunch {

// A blank on black whose foreground (and blink) does not matter.
constexpr int kAnyForeground = -1;

struct Cell {
  uint8_t ch = ' ';
  int attr = kAnyForeground;
};

struct Picture {
  int width = 80;
  int depth = 50;
  std::vector<std::vector<Cell>> lines;  // at most depth lines of at most width cells
};

namespace detail {

inline bool is_plain_blank(const Cell& c) {
  return c.ch == ' ' && (c.attr == kAnyForeground || (c.attr & 0x70) == 0);
}

// Code point to CP437 code; the lowest code wins, and 0x00 (also shown blank) never does.
inline std::optional<uint8_t> to_cp437(char32_t cp) {
  for (int code = 1; code < 256; ++code) {
    if (char32_t(pc::kCp437[code]) == cp) return uint8_t(code);
  }
  return std::nullopt;
}

inline int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace detail

// Reads a picture in source form. On a fault returns nothing and says where in error.
inline std::optional<Picture> parse_picture(std::string_view source, std::string& error) {
  Picture picture;
  std::map<char, int> keys;
  for (char c : std::string_view("0123456789ABCDEF")) keys[c] = detail::hex_digit(c);
  keys[' '] = keys['.'] = kAnyForeground;

  enum class Section { kHead, kText, kColours } section = Section::kHead;
  std::vector<std::u32string> text;
  std::vector<std::string> colours;
  std::istringstream in{std::string(source)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    error = what;
    return std::nullopt;
  };
  auto here = [&] { return "line " + std::to_string(number) + ": "; };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '|') {
      if (section == Section::kHead) return fail(here() + "picture line before \"text\"");
      if (section == Section::kText) {
        const std::string_view bytes = std::string_view(line).substr(1);
        std::u32string cells;
        for (size_t at = 0; at < bytes.size();) {
          const auto code_point = tool_io::decode_utf8(bytes, at);
          if (!code_point) return fail(here() + "not UTF-8");
          cells.push_back(*code_point);
        }
        text.push_back(cells);
      } else {
        colours.push_back(line.substr(1));
      }
      continue;
    }
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "size" && section == Section::kHead) {
      if (!(words >> picture.width >> picture.depth) || picture.width < 1 || picture.depth < 1) {
        return fail(here() + "\"size\" wants columns and lines");
      }
    } else if (word == "key" && section == Section::kHead) {
      std::string letter, hex;
      words >> letter >> hex;
      if (letter.size() != 1 || keys.count(letter[0]) || hex.size() != 2 ||
          detail::hex_digit(hex[0]) < 0 || detail::hex_digit(hex[1]) < 0) {
        return fail(here() + "\"key\" wants a new letter and two hex digits");
      }
      keys[letter[0]] = detail::hex_digit(hex[0]) * 16 + detail::hex_digit(hex[1]);
    } else if (word == "text" && section == Section::kHead) {
      section = Section::kText;
    } else if (word == "colours" && section == Section::kText) {
      section = Section::kColours;
    } else {
      return fail(here() + "unexpected \"" + line + "\"");
    }
  }
  if (section != Section::kColours) return fail("missing \"text\" or \"colours\"");
  if (int(text.size()) > picture.depth) return fail("more lines than \"size\" allows");
  if (colours.size() != text.size()) return fail("\"colours\" and \"text\" differ in lines");

  for (size_t l = 0; l < text.size(); ++l) {
    const std::string where = "picture line " + std::to_string(l);
    if (int(text[l].size()) > picture.width) return fail(where + ": wider than \"size\" allows");
    if (colours[l].size() > text[l].size()) return fail(where + ": colours reach past the text");
    std::vector<Cell> cells;
    for (size_t c = 0; c < text[l].size(); ++c) {
      const std::string at = where + " column " + std::to_string(c);
      const auto ch = detail::to_cp437(text[l][c]);
      if (!ch) return fail(at + ": character not in code page 437");
      const char letter = c < colours[l].size() ? colours[l][c] : ' ';
      const auto key = keys.find(letter);
      if (key == keys.end())
        return fail(at + ": unknown colour letter '" + std::string(1, letter) + "'");
      if (key->second == kAnyForeground && *ch != ' ')
        return fail(at + ": character without a colour");
      cells.push_back({*ch, key->second});
    }
    picture.lines.push_back(cells);
  }
  return picture;
}

// Crunches a picture: colour codes only where the colour changes, runs of blanks and of
// repeated characters as run codes (at most 256 cells each), trailing blanks on black left
// out, and a new-line code after every one of the picture's lines.
inline std::vector<uint8_t> encode(const Picture& picture) {
  std::vector<uint8_t> out;
  int attr = 0;
  auto set_attribute = [&](int target) {
    if ((attr ^ target) & 0x0F) out.push_back(uint8_t(target & 0x0F));
    if ((attr ^ target) & 0x70) out.push_back(uint8_t(16 + ((target >> 4) & 7)));
    if ((attr ^ target) & 0x80) out.push_back(27);
    attr = target;
  };
  auto same = [](const Cell& c, uint8_t ch, int target) {
    return c.ch == ch && (c.attr == target || (c.attr == kAnyForeground && (target & 0x70) == 0));
  };
  for (int l = 0; l < picture.depth; ++l) {
    static const std::vector<Cell> kEmpty;
    const auto& line = l < int(picture.lines.size()) ? picture.lines[l] : kEmpty;
    int end = int(line.size());
    while (end > 0 && detail::is_plain_blank(line[end - 1])) --end;
    for (int i = 0; i < end;) {
      const Cell& cell = line[i];
      set_attribute(cell.attr == kAnyForeground ? attr & 0x8F : cell.attr);
      int n = 1;
      while (i + n < end && n < 256 && same(line[i + n], cell.ch, attr)) ++n;
      if (cell.ch == ' ' && n >= 3) {
        out.insert(out.end(), {25, uint8_t(n - 1)});
      } else if (cell.ch < 32 || n >= 4) {
        out.insert(out.end(), {26, uint8_t(n - 1), cell.ch});
      } else {
        out.insert(out.end(), size_t(n), cell.ch);
      }
      i += n;
    }
    out.push_back(24);
  }
  return out;
}

}  // namespace crunch
