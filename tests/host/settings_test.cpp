// The host settings (KORB_*): what each accepts and what it refuses.
#include "host/common/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace host {
namespace {

// One setting named without its KORB_ prefix, the text it is given, and the exact message expected
// back; an empty error means the value must be taken.
struct SettingCase {
  const char* name;
  const char* value;
  const char* error;  // "" when the value is taken
};

// Lets a failing case be printed as name=value in the test output instead of as the raw bytes of
// the struct.
void PrintTo(const SettingCase& c, std::ostream* os) {
  *os << c.name << "=" << c.value;
}

class Setting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Setting, AcceptsItsRangeOnlyAndSaysWhatItTakes) {
  const SettingCase& c = GetParam();
  Settings s;
  std::string error;
  // The return value must be true exactly when no message is expected, and the message is compared
  // whole, so an accepted value must leave error empty.
  EXPECT_EQ(apply_setting(s, c.name, c.value, error), *c.error == '\0');
  EXPECT_EQ(error, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Setting,
    ::testing::Values(
        SettingCase{"SCALE", "1", ""}, SettingCase{"SCALE", "8", ""},
        SettingCase{"SCALE", "0", "bad value for KORB_SCALE: '0' (1 to 8)"},
        SettingCase{"SCALE", "9", "bad value for KORB_SCALE: '9' (1 to 8)"},
        SettingCase{"VOLUME", "0", ""}, SettingCase{"VOLUME", "100", ""},
        SettingCase{"VOLUME", "101", "bad value for KORB_VOLUME: '101' (0 to 100)"},
        SettingCase{"VOLUME", "-1", "bad value for KORB_VOLUME: '-1' (0 to 100)"},
        SettingCase{"VOLUME", "50%", "bad value for KORB_VOLUME: '50%' (0 to 100)"},
        SettingCase{"SPEED", "0", "bad value for KORB_SPEED: '0' (1 to 100)"},
        SettingCase{"SEED", "86400000",
                    "bad value for KORB_SEED: '86400000' (a time of day in ms, 0 to 86399999)"},
        SettingCase{"GUS_PORT", "2x0",
                    "bad value for KORB_GUS_PORT: '2x0' (a port in hex, 0 to FFFF)"},
        SettingCase{"GUS_DRAM_KB", "2048", "bad value for KORB_GUS_DRAM_KB: '2048' (1 to 1024)"},
        SettingCase{"GPU", "0", ""},
        SettingCase{"GPU", "maybe",
                    "bad value for KORB_GPU: 'maybe' (1 for the GPU or 0 for the CPU)"},
        SettingCase{"FULLSCREEN", "2", "bad value for KORB_FULLSCREEN: '2' (1 or 0)"},
        SettingCase{"GUS_FAIL_OPEN", "1", ""}, SettingCase{"NO_AUDIO", "yes", ""},
        SettingCase{"SOUND", "1", "unknown setting KORB_SOUND"}));

// An empty variable is an unset one, as "KORB_VOLUME= intro_korb" means to whoever types it.
TEST(Settings, AnEmptyVariableIsUnset) {
  // The last argument 1 overwrites any value these variables already had, so each one is set but
  // empty for the read.
  for (const char* name : {"KORB_SCALE", "KORB_VOLUME", "KORB_SEED", "KORB_GUS_PORT"})
    ASSERT_EQ(::setenv(name, "", 1), 0);
  const SettingsResult read = settings_from_environment();
  // They are removed right after the read and before any check, so the empty values do not reach
  // later tests in this process.
  for (const char* name : {"KORB_SCALE", "KORB_VOLUME", "KORB_SEED", "KORB_GUS_PORT"})
    ::unsetenv(name);
  EXPECT_EQ(read.error, "");
  // Each empty variable reads back as unset or as its default: no scale, volume 100, no seed, port
  // 0x240.
  EXPECT_FALSE(read.settings.scale);
  EXPECT_EQ(read.settings.volume, 100);
  EXPECT_FALSE(read.settings.seed);
  EXPECT_EQ(read.settings.gus_port, 0x240);
}

TEST(Settings, WindowSizeAndScalingAreChosenByTheHostUnlessSet) {
  Settings s;
  EXPECT_FALSE(s.scale) << "the largest window the desktop holds";
  EXPECT_FALSE(s.gpu) << "the GPU unless it is a software rasterizer";
  EXPECT_EQ(s.volume, 100);
  std::string error;
  ASSERT_TRUE(apply_setting(s, "SCALE", "3", error));
  EXPECT_EQ(s.scale, 3);
  ASSERT_TRUE(apply_setting(s, "GPU", "1", error));
  EXPECT_EQ(s.gpu, true);
  // An empty value is accepted and puts the setting back to unset rather than being refused.
  ASSERT_TRUE(apply_setting(s, "GPU", "", error));
  EXPECT_FALSE(s.gpu) << "empty is unset";
}

}  // namespace
}  // namespace host
