/*
 * Models a PC for one program. reset brings it to power-on: it seeds the virtual clock from the
 * configured or wall-clock time of day, clears the BIOS data, sets text mode 0x03 and prints the
 * DOS prompt. Virtual time moves only in 0x3DA reads, wait_retrace and delay, and each reports the
 * time to the host. Before and after each wait, check_stop polls the host, and a stop request
 * becomes halt, which runs the exit-procedure chain and leaves by throwing ProgramExit.
 */
#include "pc/machine.h"

#include <algorithm>
#include <chrono>

#include "pc/fonts.h"

namespace pc {

namespace {

constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr int64_t kNsPerMs = 1'000'000;
constexpr int64_t kMsPerDay = 24LL * 3600 * 1000;
constexpr uint32_t kDelaySliceMs = 10;  // hosts hear of the time at least this often

// Signalled by a Halt inside an exit procedure: the chain goes on with the next one.
struct ExitChainContinue {};

class NullHost final : public Host {
 public:
  void on_frame(const FrameInfo&, const Frame&) override {}
  void on_time(int64_t) override {}
  void on_stdout(std::string_view) override {}
};

int64_t wall_time_of_day_ms() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  // Epoch milliseconds modulo one day give milliseconds since midnight of the system clock's
  // epoch.
  return ms.count() % kMsPerDay;
}

}  // namespace

Host& null_host() {
  static NullHost host;
  return host;
}

void Machine::reset(const MachineConfig& config) {
  config_ = config;
  host_ = &null_host();
  // The clock counts nanoseconds: seed_ms 1000 starts it at 1'000'000'000.
  clock = Clock(config.seed_ms.value_or(wall_time_of_day_ms()) * kNsPerMs);
  bios_data.fill(0);
  key_buffer.clear();
  exit_proc = nullptr;
  exit_code = 0;
  io_result = 0;
  rand_seed = 0;
  halting_ = false;
  frames_ = 0;
  // Foreground palette entry 7 on background entry 0.
  text_attr = 0x07;
  // This must follow the fill above, which would otherwise wipe the mode, columns and cursor it
  // records.
  set_video_mode(0x03);
  // Power-on: the DOS prompt with the command that started the program, cursor below it.
  std::string prompt = "C:\\KORB>" + config.program_name;
  for (const auto& arg : config.arguments) prompt += " " + arg;
  console_write(prompt + "\r\n");
}

void Machine::out(uint16_t port, uint8_t value) {
  vga.out(port, value);
}

uint8_t Machine::in(uint16_t port) {
  // Each read costs one whole retrace and one frame, and it always reports the retrace bit set, so
  // a program polling for the bit sees it at once.
  if (port == kInputStatus1) {
    wait_retrace();
    return kVerticalRetrace;
  }
  return vga.in(port);
}

uint8_t Machine::peek(uint16_t segment, uint16_t offset) {
  switch (segment) {
    case 0xA000:
      return vga.read_a000(offset);
    case 0xB800:
      return vga.read_b800(offset);
    case 0x0040:
      // Bytes past the array read 0, and so does any unmodelled segment; the matching pokes are
      // ignored.
      return offset < bios_data.size() ? bios_data[offset] : 0;
    default:
      return 0;
  }
}

void Machine::poke(uint16_t segment, uint16_t offset, uint8_t value) {
  switch (segment) {
    case 0xA000:
      vga.write_a000(offset, value);
      break;
    case 0xB800:
      vga.write_b800(offset, value);
      break;
    case 0x0040:
      if (offset < bios_data.size()) bios_data[offset] = value;
      break;
    default:
      break;
  }
}

void Machine::set_video_mode(uint8_t mode) {
  vga.set_mode(mode);
  // Only mode 0x12 gets the 60 Hz grid; the restart re-anchors retraces at the present time.
  clock.restart_video(mode == 0x12 ? Clock::kHz60 : Clock::kHz70);
  bios_data[0x49] = mode;
  set_bios_word(0x4A, mode == 0x0D ? 40 : 80);  // columns
  set_bios_word(0x4E, 0);                       // offset of the active page
  set_bios_word(0x50, 0);                       // cursor of page 0: column, row
  set_bios_word(0x63, 0x3D4);                   // CRTC port of a colour adapter
  bios_data[0x84] = 24;                         // rows - 1
}

void Machine::write_string(uint8_t attribute, uint8_t row, uint8_t column, std::string_view text) {
  int col = column;
  for (const char c : text) {
    const uint8_t ch = static_cast<uint8_t>(c);
    if (vga.text_mode()) {
      put_cell(row, col, ch, attribute);
    } else if (vga.mode() == 0x13) {
      // 256-colour mode: set pixels get the attribute, the others colour 0.
      for (int y = 0; y < 8; ++y) {
        const uint8_t bits = kFont8x8[size_t(ch) * 8 + y];
        for (int x = 0; x < 8; ++x) {
          const int px = col * 8 + x, py = row * 8 + y;
          // Pixels past 320x200 are clipped: column 40 starts at px 320 and draws nothing.
          if (px < 320 && py < 200)
            vga.write_a000(uint16_t(py * 320 + px), (bits & (0x80 >> x)) ? attribute : 0);
        }
      }
    }
    // In graphics modes other than 0x13 nothing is drawn, but the column still advances.
    ++col;
  }
}

void Machine::push_key(uint16_t key) {
  // A full buffer drops the new key and keeps the waiting ones.
  if (key_buffer.size() < kKeyBufferSize) key_buffer.push_back(key);
}

void Machine::wait_retrace() {
  check_stop();
  clock.next_retrace();
  // The display start is latched before composing, so the picture uses the start in force at this
  // retrace.
  vga.latch_display_start();
  ++frames_;
  if (host_->wants_pictures()) composer_.compose(vga, frames_, frame_);
  host_->on_frame(FrameInfo{frames_, vga.mode(), clock.elapsed()}, frame_);
  host_->on_time(clock.elapsed());
  // The second check catches a stop the host requested during on_frame or on_time, before the
  // program resumes.
  check_stop();
}

void Machine::delay(uint32_t ms) {
  while (ms > 0) {
    check_stop();
    // 25 ms runs as 10, 10 and 5, with on_time after each slice; 0 ms only checks for a stop.
    const uint32_t slice = std::min(ms, kDelaySliceMs);
    clock.advance(slice * kNsPerMs);
    host_->on_time(clock.elapsed());
    ms -= slice;
  }
  check_stop();
}

const Frame& Machine::compose_now() {
  composer_.compose(vga, frames_, frame_);
  return frame_;
}

void Machine::check_stop() {
  // While the exit procedures run, stop requests are ignored.
  if (halting_) return;
  if (const auto code = host_->stop_request()) halt(*code);
}

void Machine::halt(int code) {
  // The code is stored first, so a Halt inside an exit procedure replaces the final code.
  exit_code = code;
  if (halting_) throw ExitChainContinue{};
  halting_ = true;
  // Exit procedures chain through exit_proc: each one may install the one it replaced.
  while (exit_proc != nullptr) {
    const ExitProcedure proc = exit_proc;
    // Clearing before the call ends the chain unless the procedure installs another.
    exit_proc = nullptr;
    try {
      proc();
    } catch (const ExitChainContinue&) {
    }
  }
  throw ProgramExit{exit_code};
}

void Machine::write_stdout(std::string_view bytes) {
  host_->on_stdout(bytes);
  if (vga.text_mode()) console_write(bytes);
}

}  // namespace pc
