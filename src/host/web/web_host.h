// The browser host: hands the page every picture the monitor shows with its virtual time, the
// sound card's output, and takes the keys typed; it paces the show by the page's clock (its
// sound's, or without sound its own) with the pacing rule the window follows too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/common/inspector.h"
#include "host/common/pacing.h"
#include "host/common/shown_picture.h"
#include "host/web/keyboard.h"
#include "host/web/page.h"
#include "pc/host.h"

namespace host {

class WebHost final : public pc::Host {
 public:
  // sound: whether the page plays the card's output (not for the silent program); inspector:
  // what the page's panel shows.
  WebHost(const page::Options& options, pc::Console& console, bool sound, Inspector& inspector);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void on_frame(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_refresh(const pc::FrameInfo& info, const pc::Frame& frame) override;
  void on_time(int64_t elapsed_ns) override;
  void on_sound(const pc::Sound& sound) override;
  void on_stdout(std::string_view bytes) override;
  // Not in a map of the run.
  bool wants_pictures() const override;
  std::optional<int> stop_request() override;

  // Once the program ended: hands the page the screen as it stands.
  void finish();

  // For the page's panel: the view now, as JSON; whether it is open (the card keeps the
  // voices' scopes meanwhile); which channels are heard.
  std::string view() const;
  void set_panel_open(bool open);
  Inspector& inspector() { return inspector_; }

 private:
  void show(const pc::Frame& frame, uint64_t number, int64_t time_ns);
  void take_keys(uint64_t frame);

  page::Options options_;
  pc::Console& console_;
  bool sound_;
  Inspector& inspector_;
  Keyboard keyboard_;
  ShownPicture shown_;
  Pacer pacer_;
  uint64_t frames_ = 0;
  bool held_ = false;
  bool panel_open_ = false;  // the page's panel shows the view of each picture
};

}  // namespace host
