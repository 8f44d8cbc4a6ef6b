// Build-time tool: reads gzip-compressed PSF console fonts and writes the VGA BIOS fonts
// (code page 437, 8x8 and 8x16) as C++ tables for pc/fonts.h.
//
//   korb_fontembed --out OUT.cpp --font8 A.psf.gz [--font8 ...] --font16 B.psf.gz [--font16 ...]
//
// The first font of a size is primary; later ones only fill in glyphs the earlier lack.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pc/cp437.h"
#include "tool_io.h"

namespace {

using pc::kCp437;

// Other code points fonts use for the same shape (Debian's fonts have ▶◀, not ►◄).
struct Alternative {
  int code;
  char32_t code_point;
};
constexpr std::array<Alternative, 5> kAlternatives = {
    {{0x10, U'▶'}, {0x11, U'◀'}, {0xE1, U'β'}, {0xE6, U'μ'}, {0xFF, U' '}}};

// Without these the intro's text and block graphics would come out wrong.
bool is_required(int code) {
  constexpr std::array kBlocksAndLines = {0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDD, 0xDE,
                                          0xDF, 0xC4, 0xCD, 0xB3, 0xBA, 0xDA, 0xBF,
                                          0xC0, 0xD9, 0xC9, 0xBB, 0xC8, 0xBC};
  if (code >= 0x20 && code <= 0x7E) return true;
  for (int c : kBlocksAndLines) {
    if (c == code) return true;
  }
  return false;
}

struct Font {
  std::string path;
  int rows = 0;
  std::vector<std::vector<uint8_t>> glyphs;  // one byte per row
  // A glyph's first code point is its own character; later ones are stand-ins (Uni2 fonts
  // list ═ under ─). The first glyph listed for a code point wins.
  std::map<char32_t, size_t> own, stand_in;
};

std::vector<char32_t> code_points_for(int code) {
  std::vector<char32_t> code_points = {kCp437[code]};
  for (const Alternative& a : kAlternatives) {
    if (a.code == code) code_points.push_back(a.code_point);
  }
  return code_points;
}

// The glyph for a CP437 code in one font, or nullptr if it has none.
const std::vector<uint8_t>* find_glyph(const Font& font, int code, bool allow_stand_in) {
  for (char32_t code_point : code_points_for(code)) {
    if (const auto it = font.own.find(code_point); it != font.own.end()) {
      return &font.glyphs[it->second];
    }
    const auto it = font.stand_in.find(code_point);
    if (allow_stand_in && it != font.stand_in.end()) return &font.glyphs[it->second];
  }
  return nullptr;
}

const std::vector<uint8_t>* find_glyph(const std::vector<Font>& fonts, int code,
                                       bool allow_stand_in) {
  for (const Font& font : fonts) {
    if (const auto* glyph = find_glyph(font, code, allow_stand_in)) return glyph;
  }
  return nullptr;
}

std::vector<uint8_t> read_gzip(const std::string& path) {
  std::unique_ptr<gzFile_s, decltype(&gzclose)> file(gzopen(path.c_str(), "rb"), &gzclose);
  if (!file) throw std::runtime_error(path + ": cannot open");
  std::vector<uint8_t> data;
  std::array<uint8_t, 16384> chunk;
  for (;;) {
    const int n = gzread(file.get(), chunk.data(), chunk.size());
    if (n < 0) throw std::runtime_error(path + ": cannot read (corrupt gzip?)");
    if (n == 0) break;
    data.insert(data.end(), chunk.begin(), chunk.begin() + n);
  }
  return data;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

void add_mapping(Font& font, char32_t code_point, size_t glyph, bool& first) {
  (first ? font.own : font.stand_in).try_emplace(code_point, glyph);
  first = false;
}

// PSF1 table: per glyph, UCS-2 LE code points, 0xFFFE starts sequences, 0xFFFF ends the glyph.
void parse_psf1_table(Font& font, const std::vector<uint8_t>& d, size_t at) {
  for (size_t glyph = 0; glyph < font.glyphs.size() && at + 1 < d.size(); ++glyph) {
    bool in_sequences = false, first = true;
    for (; at + 1 < d.size(); at += 2) {
      const char16_t u = d[at] | d[at + 1] << 8;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) in_sequences = true;
      if (!in_sequences) add_mapping(font, u, glyph, first);
    }
    at += 2;
  }
}

// PSF2 table: per glyph, UTF-8 characters, 0xFE starts sequences, 0xFF ends the glyph.
void parse_psf2_table(Font& font, const std::vector<uint8_t>& d, size_t at) {
  const std::string_view bytes(reinterpret_cast<const char*>(d.data()), d.size());
  for (size_t glyph = 0; glyph < font.glyphs.size() && at < d.size(); ++glyph) {
    bool in_sequences = false, first = true;
    while (at < d.size() && d[at] != 0xFF) {
      if (d[at] == 0xFE) {
        in_sequences = true;
        ++at;
        continue;
      }
      const char32_t c = tool_io::decode_utf8(bytes, at).value_or(0xFFFD);  // bad bytes: U+FFFD
      if (!in_sequences) add_mapping(font, c, glyph, first);
    }
    ++at;
  }
}

void read_glyphs(Font& font, const std::vector<uint8_t>& d, size_t at, size_t count) {
  if (at + count * font.rows > d.size()) throw std::runtime_error(font.path + ": truncated");
  for (size_t g = 0; g < count; ++g, at += font.rows) {
    font.glyphs.emplace_back(d.begin() + at, d.begin() + at + font.rows);
  }
}

Font load_font(const std::string& path, int rows) {
  const std::vector<uint8_t> d = read_gzip(path);
  Font font;
  font.path = path;
  font.rows = rows;
  const auto wrong_size = [&](int w, int h) {
    return std::runtime_error(path + ": glyphs are " + std::to_string(w) + "x" + std::to_string(h) +
                              ", expected 8x" + std::to_string(rows));
  };
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    const int mode = d[2];
    if (d[3] != rows) throw wrong_size(8, d[3]);
    const size_t count = (mode & 0x01) ? 512 : 256;
    read_glyphs(font, d, 4, count);
    if (!(mode & 0x06)) throw std::runtime_error(path + ": PSF1 font has no Unicode table");
    parse_psf1_table(font, d, 4 + count * rows);
  } else if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
    const uint32_t header_size = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    const uint32_t glyph_bytes = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    if (width != 8 || height != static_cast<uint32_t>(rows) || glyph_bytes != height) {
      throw wrong_size(width, height);
    }
    read_glyphs(font, d, header_size, count);
    if (!(flags & 1)) throw std::runtime_error(path + ": PSF2 font has no Unicode table");
    parse_psf2_table(font, d, header_size + size_t{count} * glyph_bytes);
  } else {
    throw std::runtime_error(path + ": not a PSF font");
  }
  return font;
}

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, value);
  return text;
}

// Builds the 256-glyph CP437 table. A font's own glyph for a character beats any font's
// stand-in; within each kind the earlier font wins. Returns false if a required glyph is missing.
bool build_table(const std::vector<Font>& fonts, int rows, std::vector<uint8_t>& table) {
  const std::string prefix = "korb_fontembed: 8x" + std::to_string(rows) + " ";
  table.assign(256 * rows, 0);
  bool ok = true;
  std::string stand_ins;
  for (int code = 1; code < 256; ++code) {
    const std::vector<uint8_t>* glyph = find_glyph(fonts, code, false);
    if (!glyph && (glyph = find_glyph(fonts, code, true))) stand_ins += " 0x" + hex(code, 2);
    if (glyph) {
      std::copy(glyph->begin(), glyph->end(), table.begin() + code * rows);
      continue;
    }
    const bool required = is_required(code);
    ok = ok && !required;
    std::cerr << prefix << (required ? "error" : "warning") << ": glyph 0x" << hex(code, 2)
              << " (U+" << hex(kCp437[code], 4) << ") is in no font"
              << (required ? "\n" : ", left blank\n");
  }
  if (!stand_ins.empty()) {
    std::cerr << prefix << "note: similar shapes stand in for" << stand_ins << '\n';
  }
  return ok;
}

void write_table(std::ostream& out, const char* name, int rows, const std::vector<uint8_t>& t) {
  out << "const std::array<uint8_t, 256 * " << rows << "> " << name << " = {\n";
  for (int code = 0; code < 256; ++code) {
    out << "    /* " << hex(code, 2) << " */";
    for (int r = 0; r < rows; ++r) out << " 0x" << hex(t[code * rows + r], 2) << ',';
    out << '\n';
  }
  out << "};\n";
}

struct Options {
  std::string out;
  std::vector<std::string> font8, font16;
};

Options parse_args(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + std::string(arg));
    const std::string value = argv[++i];
    if (arg == "--out") {
      o.out = value;
    } else if (arg == "--font8") {
      o.font8.push_back(value);
    } else if (arg == "--font16") {
      o.font16.push_back(value);
    } else {
      throw std::runtime_error("unknown option " + std::string(arg));
    }
  }
  if (o.out.empty() || o.font8.empty() || o.font16.empty()) {
    throw std::runtime_error(
        "usage: korb_fontembed --out OUT.cpp --font8 FONT.psf.gz... --font16 FONT.psf.gz...");
  }
  return o;
}

std::vector<Font> load_fonts(const std::vector<std::string>& paths, int rows) {
  std::vector<Font> fonts;
  for (const std::string& path : paths) fonts.push_back(load_font(path, rows));
  return fonts;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = parse_args(argc, argv);
    std::vector<uint8_t> table8, table16;
    const bool ok8 = build_table(load_fonts(options.font8, 8), 8, table8);
    const bool ok16 = build_table(load_fonts(options.font16, 16), 16, table16);
    if (!ok8 || !ok16) {
      std::cerr << "korb_fontembed: error: required code page 437 glyphs are missing\n";
      return 1;
    }
    std::ostringstream out;
    out << "// Generated by korb_fontembed from Debian's console fonts. Do not edit.\n"
        << "#include \"pc/fonts.h\"\n\nnamespace pc {\n\n";
    write_table(out, "kFont8x8", 8, table8);
    out << '\n';
    write_table(out, "kFont8x16", 16, table16);
    out << "\n}  // namespace pc\n";
    tool_io::write_if_changed(options.out, out.str());
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "korb_fontembed: error: " << e.what() << '\n';
    return 1;
  }
}
