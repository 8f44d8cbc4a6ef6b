// Why the music program plays no music, as the host says it: from what the file unit and
// the card saw, and from the module file itself.
#include "host/common/music_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/recorder.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// Each case sets what to put where data.ZEB goes, the facts reported about opening it and about
// the card, and the sentence expected.
struct ReasonCase {
  const char* name;
  // The markers "<folder>" and "<fifo>" make a directory or a named pipe instead of writing bytes.
  // An empty string writes no file at all.
  std::string file_bytes;  // written as data.ZEB when not empty; "<folder>", "<fifo>": those
  // This is the errno seen on opening: 0 when opening worked, nullopt when it was never tried.
  std::optional<int> open_error;
  // It is set when the card refused the samples. Its three numbers show up in the text as bytes
  // asked, bytes free and the card's total.
  std::optional<MusicFacts::Refusal> refusal;
  bool played;
  std::string expected;  // after "no music: data.ZEB"; empty when nothing is to be said
};

// Puts the tag at byte offset 1080, where the expected texts say a MOD's tag is read. The file is
// 1080 + 4 + 2000 = 3084 bytes, zeros around the tag.
std::string module_with_tag(const std::string& tag) {
  return std::string(1080, '\0') + tag + std::string(2000, '\0');
}

class NoMusicReason : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(NoMusicReason, SaysWhatWentWrongAndWhatToDo) {
  const ReasonCase& c = GetParam();
  korb_test::ScratchDir dir(c.name);
  const auto file = dir.path() / "data.ZEB";
  // The file on disk matches the case because no_music_reason also looks at it. The fifo case
  // reports EACCES, yet the sentence names a named pipe, which only the file itself can tell.
  if (c.file_bytes == "<folder>")
    std::filesystem::create_directory(file);
  else if (c.file_bytes == "<fifo>")
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
  else if (!c.file_bytes.empty())
    std::ofstream(file) << c.file_bytes;
  // Fields in order: file name, folder, open error, card refusal, whether music played.
  const MusicFacts facts{"data.ZEB", dir.path().string(), c.open_error, c.refusal, c.played};
  const auto reason = no_music_reason(facts);
  // An empty expectation means no sentence at all. The streamed *reason is evaluated only when
  // EXPECT_FALSE fails, which is when a reason exists.
  if (c.expected.empty()) {
    EXPECT_FALSE(reason) << *reason;
    return;
  }
  std::string expected = c.expected;
  // The scratch folder's path is known only at run time, so the first "DIR" in the expected text
  // is replaced with it.
  const auto at = expected.find("DIR");
  if (at != std::string::npos) expected.replace(at, 3, dir.path().string());
  // If no reason comes back, "<nothing>" makes it show up as a plain mismatch.
  EXPECT_EQ(reason.value_or("<nothing>"), "no music: data.ZEB" + expected);
}

// "never_opened" and "played" must say nothing. A file of 1083 bytes stops one byte short of a tag
// ending at 1084. "FLT4" passes the tag check, so that failure is put down to loading.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoMusicReason,
    ::testing::Values(
        ReasonCase{"never_opened", "", std::nullopt, std::nullopt, false, ""},
        ReasonCase{"played", module_with_tag("M.K."), 0, std::nullopt, true, ""},
        ReasonCase{"missing", "", ENOENT, std::nullopt, false,
                   " not found in DIR (copy a four-track MOD file there)"},
        ReasonCase{"unreadable", module_with_tag("M.K."), EACCES, std::nullopt, false,
                   " in DIR cannot be read: Permission denied"},
        ReasonCase{"folder", "<folder>", EISDIR, std::nullopt, false,
                   " in DIR is a folder, not a regular file (copy a four-track MOD file there)"},
        ReasonCase{"fifo", "<fifo>", EACCES, std::nullopt, false,
                   " in DIR is a named pipe (FIFO), not a regular file (copy a four-track MOD "
                   "file there)"},
        ReasonCase{"no_room", module_with_tag("M.K."), 0,
                   MusicFacts::Refusal{300000, 200000, 262144}, false,
                   " in DIR needs more sample memory than the card has (300000 bytes asked, "
                   "200000 of 262144 free; KORB_GUS_DRAM_KB sets the card's memory, up to "
                   "1024)"},
        ReasonCase{"too_short", std::string(1083, 'x'), 0, std::nullopt, false,
                   " in DIR is too short for a MOD module (1083 bytes) (copy a four-track MOD "
                   "file there)"},
        ReasonCase{"other_tag", module_with_tag("XM\x1a\x7f"), 0, std::nullopt, false,
                   " in DIR is not a four-track MOD module (its tag at byte 1080 is "
                   "\"XM\\x1a\\x7f\") (copy a four-track MOD file there)"},
        ReasonCase{"four_track_tag", module_with_tag("FLT4"), 0, std::nullopt, false,
                   " in DIR could not be loaded (a four-track module cut short?) (copy a "
                   "four-track MOD file there)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The page speaks of its module in its own words: a dropped file by its name, what to do there.
TEST(NoMusicReason, InTheWordsOfTheHost) {
  korb_test::ScratchDir dir("music_words");
  // The file has a tag that is not a four-track MOD, so the reason comes from the file's contents,
  // while MusicWords supplies the name, place, advice and memory note shown.
  std::ofstream(dir.path() / "data.ZEB") << module_with_tag("XM\x1a\x7f");
  // MusicWords fields in order: shown name, where it is, what to do, and the note that replaces
  // the KORB_GUS_DRAM_KB hint.
  const MusicWords page{"song.xm", "dropped on the page", "drop a four-track MOD file here",
                        "the card holds 1 MB"};
  const MusicFacts wrong{"data.ZEB", dir.path().string(), 0, std::nullopt, false};
  EXPECT_EQ(no_music_reason(wrong, page),
            "no music: song.xm dropped on the page is not a four-track MOD module (its tag at "
            "byte 1080 is \"XM\\x1a\\x7f\") (drop a four-track MOD file here)");
  const MusicFacts big{"data.ZEB", dir.path().string(), 0,
                       MusicFacts::Refusal{300000, 200000, 262144}, false};
  EXPECT_EQ(no_music_reason(big, page),
            "no music: song.xm dropped on the page needs more sample memory than the card has "
            "(300000 bytes asked, 200000 of 262144 free; the card holds 1 MB)");
  // The folder "/none" is not created, so only ENOENT and the words decide. The empty name falls
  // back to the facts' data.ZEB.
  const MusicFacts missing{"data.ZEB", dir.path().string() + "/none", ENOENT, std::nullopt, false};
  EXPECT_EQ(no_music_reason(missing, {"", "beside the page", "drop one on the page", ""}),
            "no music: data.ZEB not found beside the page (drop one on the page)");
}

// The whole program: the line goes to standard error, once; the program's own output and
// exit code stay as they are.
TEST(NoMusicReason, MusicProgramSaysItOnceWithoutTouchingItsOutput) {
  // Both runs get the same card settings. "-nogus" goes to the program and asks for no music,
  // while the second run has no data.ZEB in its folder.
  const auto silent = korb_test::run_recorder("nomusic_nogus", {"--max-frames", "2"}, {"-nogus"},
                                              "ULTRASND=240,1,1,11,5");
  const auto missing = korb_test::run_recorder("nomusic_missing", {"--max-frames", "2"}, {},
                                               "ULTRASND=240,1,1,11,5");
  EXPECT_EQ(silent.stderr_text.find("no music"), std::string::npos) << "-nogus asks for none";
  // The line carries the recorder's name as prefix and ends in a newline. It must appear, and no
  // further "no music" may follow it.
  const std::string line = "intro_korb_record: no music: data.ZEB not found in " +
                           missing.dir.string() + " (copy a four-track MOD file there)\n";
  const auto at = missing.stderr_text.find(line);
  EXPECT_NE(at, std::string::npos) << missing.stderr_text;
  EXPECT_EQ(missing.stderr_text.find("no music", at + line.size()), std::string::npos)
      << "said once";
  EXPECT_EQ(missing.exit_code, 0);
  // The missing module changes neither the exit code nor standard output: its bytes equal those of
  // the run that asked for no music.
  EXPECT_EQ(missing.stdout_bytes, silent.stdout_bytes);
}

}  // namespace
}  // namespace host
