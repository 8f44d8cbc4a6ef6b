// The music program's start-up before the main program: coprocessor test, the sound card's
// banner and checks with their messages and exit codes, and the shutdown at every exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/recorder.h"

namespace {

using korb_test::read_file;
using korb_test::run_recorder;

// The card setting the start-up accepts; cases append further variables after a space to make
// single steps fail.
const std::string kCard = "ULTRASND=240,1,1,11,5";

// Splits at each LF; a CR before it stays at the end of the line.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct StartupCase {
  const char* name;
  // Empty for no setting at all; may hold several space-separated assignments.
  std::string env;
  std::vector<std::string> args;
  int exit_code;
  std::string message;  // the last line written, "" for none
};

void PrintTo(const StartupCase& c, std::ostream* os) {
  *os << c.name;
}

class StartupTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTest, EndsWithItsMessageAndCode) {
  const StartupCase& c = GetParam();
  const auto run = run_recorder(std::string("startup_") + c.name, {"--final"}, c.args, c.env);
  EXPECT_EQ(run.exit_code, c.exit_code) << run.stderr_text;
  // The message follows a blank line and ends in CR LF; for an empty message the suffix is empty
  // and the tail check passes whatever was written.
  const std::string suffix = c.message.empty() ? "" : "\r\n\r\n" + c.message + "\r\n";
  const std::string out = run.stdout_bytes;
  ASSERT_GE(out.size(), suffix.size());
  EXPECT_EQ(out.substr(out.size() - suffix.size()), suffix) << out;
  // Every case, even one without a card setting, writes the banner before its message.
  EXPECT_EQ(out.find(" Ultrasound driver Version "), 0u) << "the banner comes first";
}

// Arguments do not matter: -h, -nogus and -greetinx still end in the start-up's failure. Codes: 1
// for a missing setting or one with four fields, 2 when the card is not at the setting's port (220
// against 240, or the card moved to 260), 3 when opening fails, 4 when the reset fails.
INSTANTIATE_TEST_SUITE_P(
    Failures, StartupTest,
    ::testing::Values(
        StartupCase{"no_setting", "", {"-h"}, 1, "ULTRASND Environment variable NOT found."},
        StartupCase{
            "malformed", "ULTRASND=240,1,1,11", {}, 1, "ULTRASND Environment variable NOT found."},
        StartupCase{
            "nogus_needs_card", "", {"-nogus"}, 1, "ULTRASND Environment variable NOT found."},
        StartupCase{"other_port",
                    "ULTRASND=220,1,1,11,5",
                    {},
                    2,
                    "Could NOT find an UltraSound Card at the port specified."},
        StartupCase{"card_elsewhere",
                    kCard + " KORB_GUS_PORT=260",
                    {"-greetinx"},
                    2,
                    "Could NOT find an UltraSound Card at the port specified."},
        StartupCase{"open_fails",
                    kCard + " KORB_GUS_FAIL_OPEN=1",
                    {},
                    3,
                    "Could NOT initialize (open) the UltraSound for use."},
        StartupCase{"reset_fails",
                    kCard + " KORB_GUS_FAIL_RESET=1",
                    {},
                    4,
                    "Could NOT reset the UltraSound."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Startup, BannerFillsRow24InRedWithTheCreditAtColumn47) {
  const auto run = run_recorder("startup_banner", {"--final"}, {"-h"}, kCard);
  ASSERT_EQ(run.exit_code, 0);
  const auto screen = lines(read_file(run.dir / "final.txt"));
  ASSERT_EQ(screen.size(), 51u);
  // The help scrolled the screen by its five lines: the banner row moved up.
  const auto it = std::find_if(screen.begin(), screen.begin() + 25, [](const std::string& l) {
    return l.starts_with(" Ultrasound driver Version ");
  });
  ASSERT_NE(it, screen.begin() + 25);
  const size_t row = size_t(it - screen.begin());
  // The banner is on row 23 before the help's five lines scroll it up to row 18.
  EXPECT_EQ(row, 23u - 5u);
  EXPECT_EQ(it->substr(45, 1), " ");
  EXPECT_NE(it->substr(46, 1), " ") << "the credit notice starts at column 47";
  // Non-blank from column 46 to column 77, counting from 0: 77 - 46 + 1 = 32 characters.
  EXPECT_EQ(it->find_last_not_of(' '), 77u) << "a notice of 32 characters";
  const std::string& attrs = screen[26 + row];
  // Attribute 4f is bright white on red in text-mode colours, across all 80 columns.
  for (size_t col = 0; col < 80; ++col) EXPECT_EQ(attrs.substr(col * 2, 2), "4f") << col;
  EXPECT_EQ(screen[26 + row + 1].substr(0, 2), "07") << "the row below is light grey";
}

TEST(Startup, NoCoprocessorEndsWith255BeforeTheBanner) {
  // With --no-fpu the program ends before it writes anything else.
  const auto run = run_recorder("startup_fpu", {"--no-fpu"}, {}, kCard);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.stdout_bytes, "Numeric co-processor required\r\n");
}

TEST(Startup, ShutDownRunsAtEveryExitAfterItIsRegistered) {
  // A failing close makes its message visible, which shows that the shutdown ran.
  const std::string close_fails = kCard + " KORB_GUS_FAIL_CLOSE=1";
  const std::string message = "Could NOT shut down the UltraSound correctly.\r\n";
  // Help: exit 0 through Halt in the information screen.
  auto run = run_recorder("shutdown_help", {}, {"-h"}, close_fails);
  EXPECT_EQ(run.exit_code, 0);
  // The help's last line ends in "!", so the close message comes straight after it.
  EXPECT_TRUE(run.stdout_bytes.ends_with("!\r\n" + message)) << run.stdout_bytes;
  // The reset failure's exit: its message, then the close's.
  run = run_recorder("shutdown_reset", {}, {}, close_fails + " KORB_GUS_FAIL_RESET=1");
  EXPECT_EQ(run.exit_code, 4);
  // Exit code 4 is kept, and the close still runs after the reset message.
  EXPECT_TRUE(run.stdout_bytes.ends_with("Could NOT reset the UltraSound.\r\n" + message));
  // The endless show stopped from outside; its text belongs to the screen it showed.
  run = run_recorder("shutdown_endless", {"--max-frames", "20", "--stdout", "out.bin"}, {"-e"},
                     close_fails);
  EXPECT_EQ(run.exit_code, 0);
  // The recorder stops the endless show after 20 frames; with --stdout the text goes to out.bin
  // only, so the run's standard output is empty.
  EXPECT_TRUE(read_file(run.dir / "out.bin").ends_with(message));
  EXPECT_EQ(run.stdout_bytes, "");
  // A card that closes well says nothing at the end.
  run = run_recorder("shutdown_quiet", {}, {"-h"}, kCard);
  // Without KORB_GUS_FAIL_CLOSE nothing follows the help.
  EXPECT_TRUE(run.stdout_bytes.ends_with("!\r\n"));
}

}  // namespace
