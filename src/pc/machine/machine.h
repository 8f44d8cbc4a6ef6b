// The emulated PC: one per process, like the real one. It holds the devices the program
// touches (VGA, clock), the BIOS, and the DOS run-time and text console the program was
// linked with, and talks to the host that presents it. Tests reset it to power-on state
// between cases.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios.h"
#include "pc/host.h"
#include "pc/machine/bios_services.h"
#include "pc/machine/clock.h"
#include "pc/machine/compose.h"
#include "pc/machine/dos_runtime.h"
#include "pc/machine/memory_disk.h"
#include "pc/machine/text_console.h"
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

class Machine {
 public:
  Machine() = default;
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void reset(const MachineConfig& config);
  void attach(Host* host) { host_ = host; }
  Host& host() { return *host_; }
  const MachineConfig& config() const { return config_; }

  // Devices.
  Vga vga;
  Clock clock{0, kTextMode.refresh_hz};
  MemoryDisk memory_disk;  // emptied at power-on
  // The BIOS, and the run-time parts linked into the program.
  Bios bios{vga, clock};
  TextConsole text_console{vga, bios.data()};
  DosRuntime dos;

  // Port I/O as the CPU sees it. Reading input status 1 (0x3DA) waits for the next
  // vertical retrace: every read is one retrace, one composed frame. Inline, with the memory
  // accesses below: the program's every byte to video memory passes here, and its segment
  // and port are mostly constants that the switches then fold away.
  void out(uint16_t port, uint8_t value) { vga.out(port, value); }
  uint8_t in(uint16_t port) {
    if (port == kInputStatus1) {
      wait_retrace();
      return kVerticalRetrace;
    }
    return vga.in(port);
  }
  uint8_t peek(uint16_t segment, uint16_t offset) const {
    switch (segment) {
      case kVideoSegment:
        return vga.read_a000(offset);
      case kTextSegment:
        return vga.read_b800(offset);
      case kBiosDataSegment:
        return bios.data().byte(offset);
      default:
        return 0;
    }
  }
  void poke(uint16_t segment, uint16_t offset, uint8_t value) {
    switch (segment) {
      case kVideoSegment:
        vga.write_a000(offset, value);
        break;
      case kTextSegment:
        vga.write_b800(offset, value);
        break;
      case kBiosDataSegment:
        bios.data().set_byte(offset, value);
        break;
      default:
        break;
    }
  }

  // A keystroke from the host's keyboard into the BIOS buffer.
  void push_key(uint16_t key) { bios.push_key(key); }

  // Time. Every retrace, waited for or passing during a delay, shows the host a picture.
  void wait_retrace();
  void delay(uint32_t ms);
  uint64_t frames() const { return frames_; }
  const Frame& last_frame() const { return frame_; }
  // Pictures composed since power-on (at retraces and by compose_now).
  uint64_t pictures_composed() const { return composed_; }
  // Composes the current screen without counting a frame (for hosts that show it between
  // retraces, and for the final screen).
  const Frame& compose_now();

  // Ends the program through the run-time's exit procedures (signals ProgramExit).
  [[noreturn]] void halt(int code) { dos.halt(code); }
  // Standard output: to the host, and onto the text screen while it shows text.
  void write_stdout(std::string_view bytes);

 private:
  static constexpr uint16_t kInputStatus1 = 0x3DA;
  static constexpr uint8_t kVerticalRetrace = 0x08;
  static constexpr uint16_t kVideoSegment = 0xA000, kTextSegment = 0xB800;

  void check_stop();
  FrameInfo retrace_info() const;
  // The picture of the retrace now: the display start latched, composed if the host looks.
  const Frame& retrace_picture();

  MachineConfig config_;
  Host* host_ = nullptr;
  Composer composer_;
  Frame frame_;
  uint64_t frames_ = 0;
  uint64_t composed_ = 0;
};

namespace detail {
// The one machine of the process, built before main. An object at namespace scope rather
// than a function's static: the program's every port and memory access reaches it with no
// guard to check on the way.
inline Machine the_machine;
}  // namespace detail

inline Machine& machine() {
  return detail::the_machine;
}

// A host that ignores everything; the machine uses it until a real host is attached.
Host& null_host();

}  // namespace pc
