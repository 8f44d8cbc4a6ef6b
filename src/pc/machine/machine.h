// The emulated PC: one per process, like the real one. It owns every device the program
// touches (VGA, BIOS data area, keyboard buffer, clock, run-time state) and talks to the
// host that presents it. Tests reset it to power-on state between cases.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios.h"
#include "pc/host.h"
#include "pc/machine/clock.h"
#include "pc/machine/compose.h"
#include "pc/machine/vga.h"

namespace pc {

struct MachineConfig {
  bool has_fpu = true;
  // Start of the virtual clock in milliseconds since midnight; without it the wall clock's
  // time of day is used, so every run seeds its random numbers differently.
  std::optional<int64_t> seed_ms;
  std::string program_name = "INTRO";  // shown at the DOS prompt line at power-on
  std::vector<std::string> arguments;  // the command line after the program name
};

// Signalled by Halt once the exit procedures ran; the host catches it and returns the code.
struct ProgramExit {
  int code;
};

class Machine {
 public:
  using ExitProcedure = void (*)();

  void reset(const MachineConfig& config);
  void attach(Host* host) { host_ = host; }
  Host& host() { return *host_; }

  // Devices.
  Vga vga;
  Clock clock{0, kTextMode.refresh_hz};
  std::array<uint8_t, 256> bios_data{};  // segment kBiosDataSegment
  std::deque<uint16_t> key_buffer;       // BIOS keyboard buffer: scan code << 8 | character
  static constexpr size_t kKeyBufferSize = 15;

  // Port I/O as the CPU sees it. Reading input status 1 (0x3DA) waits for the next
  // vertical retrace: every read is one retrace, one composed frame.
  void out(uint16_t port, uint8_t value);
  uint8_t in(uint16_t port);
  uint8_t peek(uint16_t segment, uint16_t offset);
  void poke(uint16_t segment, uint16_t offset, uint8_t value);

  uint16_t bios_word(uint16_t offset) const {
    return uint16_t(bios_data[offset & 0xFF] | bios_data[(offset + 1) & 0xFF] << 8);
  }
  void set_bios_word(uint16_t offset, uint16_t value) {
    bios_data[offset & 0xFF] = uint8_t(value);
    bios_data[(offset + 1) & 0xFF] = uint8_t(value >> 8);
  }

  // BIOS services.
  void set_video_mode(uint8_t mode);
  void write_string(uint8_t attribute, uint8_t row, uint8_t column, std::string_view text);
  bool key_waiting() const { return !key_buffer.empty(); }
  void push_key(uint16_t key);

  // Time.
  void wait_retrace();
  void delay(uint32_t ms);
  uint64_t frames() const { return frames_; }
  const Frame& last_frame() const { return frame_; }
  // Composes the current screen without counting a frame (for hosts that show it between
  // retraces, and for the final screen).
  const Frame& compose_now();

  // DOS run-time state.
  const MachineConfig& config() const { return config_; }
  ExitProcedure exit_proc = nullptr;
  int exit_code = 0;
  int io_result = 0;  // outcome of the last file operation, as IOResult reports it
  uint32_t rand_seed = 0;
  [[noreturn]] void halt(int code);
  void write_stdout(std::string_view bytes);

  // Text console state: the attribute new characters get (the cursor lives in the BIOS
  // data area and the CRTC, as on the real machine).
  uint8_t text_attr = 0x07;
  void console_write(std::string_view bytes);
  void console_goto(int column, int row);  // 0-based
  int cursor_column() const { return bios_data[kCursorPos]; }
  int cursor_row() const { return bios_data[kCursorPos + 1]; }
  void console_clear_to_eol();

 private:
  void check_stop();
  void console_put(uint8_t ch);
  void console_scroll_up();
  void sync_cursor();
  // One cell of the text page (80 columns a row): character and attribute.
  void put_cell(int row, int column, uint8_t ch, uint8_t attribute);
  // Blanks in the current attribute from column to the end of the row.
  void clear_row_from(int row, int column);

  MachineConfig config_;
  Host* host_ = nullptr;
  Composer composer_;
  Frame frame_;
  uint64_t frames_ = 0;
  bool halting_ = false;
};

// The one machine of the process. Inline so that the program's every port and memory
// access reaches it without a call.
inline Machine& machine() {
  static Machine the_machine;
  return the_machine;
}

// A host that ignores everything; the machine uses it until a real host is attached.
Host& null_host();

}  // namespace pc
