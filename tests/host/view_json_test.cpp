// The view as JSON, as the web page's panel and the recorder's --view files read it: every
// field under its name, text escaped, each channel's scope cut to its points; and through the
// recorder, the file of a frame is the view of that frame.
#include "host/common/view_json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/recorder.h"

namespace host {
namespace {

TEST(ViewJson, NamesEveryFieldAndCutsTheScopes) {
  inspect::View view;
  // The fields map in order to scene, sceneNumber, frame, timeMs, seed, keys and ended;
  // 28'414'865'000 ns becomes timeMs 28414.865 and the key 0x3920 is written as 14624.
  view.show = {"dots", 2, 1800, 28'414'865'000, 7, {{1100, 0x3920}}, false};
  view.vga.mode = 0x12;
  view.vga.width = 640;
  view.vga.height = 480;
  view.vga.kind = inspect::ScreenKind::planar16;
  view.vga.refresh_hz = 59.94;
  // Numbers are written in decimal: display start 0x8200 as 33280, mode 0x12 as 18, palette entry
  // 0x39 as 57.
  view.vga.display_start = 0x8200;
  // The quotes in the register's name check escaping: the JSON must hold Map \"Mask\".
  view.vga.registers = {{"Sequencer", "Map \"Mask\"", 2, 9}};
  view.vga.palette = {{0x39, 40, 50, 10, true}};
  view.vga.dac_written = 1;
  inspect::MusicView music;
  music.started = true;
  music.order = 3;
  music.song_length = 55;
  music.row = 13;
  music.speed = 8;
  music.tempo_bpm = 125.5;
  // Only the cell's name and last three numbers appear in the expected row, ["A-1",5,0,0], and
  // each "---" cell is written with three zeros.
  music.rows = {{13, {{{"A-1", 428, 5, 0, 0}, {"---"}, {"---"}, {"---"}}}}};
  music.channels[0].voice = 2;
  view.music = music;
  view.card.output_rate = 44100;
  inspect::VoiceView voice;
  voice.number = 2;
  voice.playing = true;
  // The expected scope starts 0,2,4,6 from means 0,1,2,3, so the cut writes the mean of left and
  // right for every second sample pair.
  for (int i = 0; i < 128; ++i) {  // left and right apart: their mean is i
    voice.scope.push_back(int16_t(i - 10));
    voice.scope.push_back(int16_t(i + 10));
  }
  view.card.voices = {voice};
  // The expected channel list holds, besides the entry for voice 2, one with voice -1, heard false
  // and an empty scope.
  view.listening.muted[1] = true;

  const std::string json = view_json(view);
  for (const char* part :
       {"{\"show\":{\"scene\":\"dots\",\"sceneNumber\":2,\"frame\":1800,\"timeMs\":28414.865,"
        "\"seed\":7,\"keys\":[[1100,14624]],\"ended\":false}",
        "\"vga\":{\"mode\":18,\"width\":640,\"height\":480,\"kind\":\"planar16\","
        "\"refreshHz\":59.940,\"displayStart\":33280,",
        "\"registers\":[[\"Sequencer\",\"Map \\\"Mask\\\"\",2,9]]",
        "\"palette\":[[57,40,50,10,true]],\"dacWritten\":1}",
        "\"rows\":[[13,[[\"A-1\",5,0,0],[\"---\",0,0,0],[\"---\",0,0,0],[\"---\",0,0,0]]]]",
        "{\"voice\":2,\"volume\":0,\"sample\":0,\"period\":0,\"effect\":0,\"argument\":0,"
        "\"heard\":true,\"scope\":[0,2,4,6,",
        "{\"voice\":-1,\"volume\":0,\"sample\":0,\"period\":0,\"effect\":0,\"argument\":0,"
        "\"heard\":false,\"scope\":[]}",
        "\"card\":{\"outputRate\":44100,"})
    EXPECT_NE(json.find(part), std::string::npos) << part << "\nin " << json;
  // With music set, no "music":null may be written.
  EXPECT_EQ(json.find("\"music\":null"), std::string::npos);
  EXPECT_EQ(json.back(), '}');
}

TEST(ViewJson, TheRecorderWritesTheViewOfEachFrameAsked) {
  // The recorder writes a view for frames 500 and 1800 and stops at 1800; each file is named
  // frame- plus the five-digit frame number.
  const auto run = korb_test::run_recorder(
      "view_files", {"--silent", "--seed", "7", "--view", "500,1800", "--max-frames", "1800"});
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  const std::string sphere = korb_test::read_file(run.dir / "frame-00500.json");
  const std::string dots = korb_test::read_file(run.dir / "frame-01800.json");
  // Frame 500 falls in scene 1, the sphere, in text mode 3 at 720x400; frame 1800 is in mode 18 at
  // 640x480.
  EXPECT_NE(sphere.find("\"scene\":\"sphere\",\"sceneNumber\":1,\"frame\":500,"),
            std::string::npos);
  EXPECT_NE(sphere.find("\"mode\":3,\"width\":720,\"height\":400,\"kind\":\"text\""),
            std::string::npos);
  EXPECT_NE(dots.find("\"frame\":1800,"), std::string::npos);
  EXPECT_NE(dots.find("\"mode\":18,\"width\":640,\"height\":480"), std::string::npos);
  // The program runs with --silent, so its view has no music.
  EXPECT_NE(dots.find("\"music\":null"), std::string::npos) << "the silent program";
}

}  // namespace
}  // namespace host
