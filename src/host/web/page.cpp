/*
 * Each EM_JS stub calls one method of Module.korbPage, and the C++ functions below are thin
 * wrappers that turn nanoseconds into milliseconds, counters into doubles (the page's numbers) and
 * strings into C text. Options come as a bit mask of flags, a frame count and text options copied
 * out of the module's heap. Waits are split in two: a synchronous check first, then the
 * asynchronous korb_wait only when that check asks for it.
 */
#include "host/web/page.h"

#include <emscripten/emscripten.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

// The page hands its script to the module as Module.korbPage; these reach it.
// clang-format off
EM_JS(int, korb_option_flags, (), {
  const o = Module.korbPage.options;
  return (o.silent ? 1 : 0) | (o.hashes ? 2 : 0) | (o.fast ? 4 : 0) | (o.map ? 8 : 0) |
         (o.hold ? 16 : 0);
});
// A missing or zero option gives 0, which means no frame limit.
EM_JS(double, korb_option_max_frames, (), { return Module.korbPage.options.frames || 0; });
// A text option, or 0 when it is not given.
EM_JS(char*, korb_option_text, (const char* name), {
  const value = Module.korbPage.options[UTF8ToString(name)];
  return value === null || value === undefined ? 0 : allocateUTF8(String(value));
});
EM_JS(double, korb_clock, (), { return Module.korbPage.clock(); });
EM_JS(double, korb_lead, (), { return Module.korbPage.lead(); });
EM_JS(void, korb_anchor, (double ms, double at), { Module.korbPage.anchor(ms, at); });
// Only rows first to end cross over, as a view into the heap: at width 640, rows 10 to 20 are
// bytes 25600 to 51200 past rgba.
EM_JS(void, korb_show, (const uint8_t* rgba, int width, int height, int first, int end,
                        double number, double time_ms, const char* view), {
  const row = width * 4;
  Module.korbPage.show(HEAPU8.subarray(rgba + first * row, rgba + end * row), width, height,
                       first, number, time_ms, view ? UTF8ToString(view) : null);
});
EM_JS(void, korb_host, (void* host), { Module.korbPage.host(host); });
EM_JS(void, korb_frame_hash, (double number, const char* hex), {
  Module.korbPage.frameHash(number, UTF8ToString(hex));
});
// samples >> 1 turns a byte address into an index of 16-bit samples, two to a frame: 256 frames at
// byte 1000 are HEAP16[500, 1012).
EM_JS(void, korb_audio, (const int16_t* samples, int frames, double first, int rate), {
  Module.korbPage.audio(HEAP16.subarray(samples >> 1, (samples >> 1) + frames * 2), first, rate);
});
EM_JS(bool, korb_must_wait, (double ms, double at), { return Module.korbPage.mustWait(ms, at); });
EM_ASYNC_JS(void, korb_wait, (double at), { await Module.korbPage.wait(at); });
EM_ASYNC_JS(void, korb_hold, (), { await Module.korbPage.hold(); });
EM_JS(void, korb_frame_info, (double number, int mode, double time_ms, int mode_sets), {
  Module.korbPage.frameInfo(number, mode, time_ms, mode_sets);
});
EM_JS(void, korb_notice, (const char* text), { Module.korbPage.notice(UTF8ToString(text)); });
EM_JS(void, korb_output, (const char* bytes, int length), {
  Module.korbPage.output(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, korb_keyboard, (void* keyboard), { Module.korbPage.keyboard(keyboard); });
EM_JS(void, korb_key_taken, (double frame), { Module.korbPage.keyTaken(frame); });
EM_JS(void, korb_final_text, (const char* text), { Module.korbPage.finalText(UTF8ToString(text)); });
EM_JS(void, korb_ended, (int code), { Module.korbPage.ended(code); });
EM_JS(void, korb_fail, (const char* message), { Module.korbPage.fail(UTF8ToString(message)); });
// clang-format on

namespace host::page {

namespace {
// 16683333 ns gives 16.683333 ms.
double ms(int64_t ns) {
  return double(ns) / 1e6;
}

// allocateUTF8 puts the text in the module's malloc heap, so it is copied out and freed here; an
// absent option comes back as 0.
std::optional<std::string> text_option(const char* name) {
  char* value = korb_option_text(name);
  if (value == nullptr) return std::nullopt;
  std::string text = value;
  std::free(value);
  return text;
}
}  // namespace

Options options() {
  Options o;
  const int flags = korb_option_flags();
  o.silent = flags & 1;
  o.hashes = flags & 2;
  // The map bit outranks the fast one: flags 12 give Pace::map, and neither bit gives real time.
  o.pace = flags & 8 ? Pace::map : flags & 4 ? Pace::fast : Pace::real_time;
  o.hold = flags & 16;
  // The page's number is truncated toward zero.
  o.max_frames = uint64_t(korb_option_max_frames());
  o.seed = text_option("seed");
  o.keys = text_option("keys").value_or("");
  o.start = text_option("start").value_or("");
  o.module_name = text_option("moduleName").value_or("");
  o.module_place = text_option("modulePlace").value_or("");
  return o;
}

double clock_s() {
  return korb_clock();
}

double lead_s() {
  return korb_lead();
}

void anchor(int64_t virtual_ns, double at_s) {
  korb_anchor(ms(virtual_ns), at_s);
}

void show(const pc::Frame& shown, RowSpan changed, uint64_t number, int64_t time_ns,
          const std::string& view) {
  // An empty view goes as null, so the page sees null rather than an empty string.
  korb_show(shown.rgba.data(), shown.width, shown.height, changed.first, changed.end,
            double(number), ms(time_ns), view.empty() ? nullptr : view.c_str());
}

void host(void* web_host) {
  korb_host(web_host);
}

void frame_hash(uint64_t number, uint64_t hash) {
  char hex[17];
  // 16 zero-padded hex digits and the terminator fill hex exactly.
  std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
  korb_frame_hash(double(number), hex);
}

void audio(const pc::Sound& sound) {
  // frames and rate narrow to int for the script, and first goes as a double.
  korb_audio(sound.samples, int(sound.frames), double(sound.first), int(sound.rate));
}

void wait(int64_t time_ns, double at_s) {
  // Most steps need no wait: only the ones that do unwind the program to the browser.
  if (korb_must_wait(ms(time_ns), at_s)) korb_wait(at_s);
}

void hold() {
  korb_hold();
}

void frame_info(const pc::FrameInfo& info) {
  korb_frame_info(double(info.number), info.mode, ms(info.time_ns), int(info.mode_sets));
}

void notice(const std::string& text) {
  korb_notice(text.c_str());
}

void output(std::string_view bytes) {
  korb_output(bytes.data(), int(bytes.size()));
}

// The page gets the object's address, the one korb_key later takes back; nullptr stops keys from
// reaching it.
void keyboard(Keyboard* keyboard) {
  korb_keyboard(keyboard);
}

void key_taken(uint64_t frame) {
  korb_key_taken(double(frame));
}

void final_text(const std::string& text) {
  korb_final_text(text.c_str());
}

void ended(int exit_code) {
  korb_ended(exit_code);
}

void fail(const std::string& message) {
  korb_fail(message.c_str());
}

}  // namespace host::page
