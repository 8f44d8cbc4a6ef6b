// The host settings (KORB_*): what each accepts and what it refuses.
#include "host/common/settings.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct SettingCase {
  const char* name;
  const char* value;
  bool ok;
};

void PrintTo(const SettingCase& c, std::ostream* os) {
  *os << c.name << "=" << c.value;
}

class Setting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Setting, AcceptsItsRangeOnly) {
  const SettingCase& c = GetParam();
  Settings s;
  std::string error;
  EXPECT_EQ(apply_setting(s, c.name, c.value, error), c.ok);
  EXPECT_EQ(error.empty(), c.ok) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Values, Setting,
    ::testing::Values(SettingCase{"SCALE", "1", true}, SettingCase{"SCALE", "8", true},
                      SettingCase{"SCALE", "0", false}, SettingCase{"SCALE", "9", false},
                      SettingCase{"VOLUME", "0", true}, SettingCase{"VOLUME", "100", true},
                      SettingCase{"VOLUME", "101", false}, SettingCase{"VOLUME", "-1", false},
                      SettingCase{"VOLUME", "50%", false}, SettingCase{"GPU", "0", true},
                      SettingCase{"GPU", "maybe", false}, SettingCase{"GUS_FAIL_OPEN", "1", true},
                      SettingCase{"NO_AUDIO", "yes", true}, SettingCase{"SOUND", "1", false}));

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
  ASSERT_TRUE(apply_setting(s, "GPU", "", error));
  EXPECT_FALSE(s.gpu) << "empty is unset";
}

}  // namespace
}  // namespace host
