// q7env.ini as the tool reads and writes it.
#include <gtest/gtest.h>

#include <string>

#include "keyconfig/Settings.h"
#include "platform/fs/Fs.h"
#include "tests/support/TempDir.h"

namespace {

// Fills the globals with values that differ from the defaults: 10 to 14, 20 to 24 and alternating
// switches. The arguments then replace the first entry of each device.
void Fill(int32_t pad0, int32_t key0) {
  for (int i = 0; i < 5; ++i) {
    padAssignments[i] = i + 10;
    keyAssignments[i] = i + 20;
  }
  for (int i = 0; i < 6; ++i) graphicsSwitches[i] = i % 2;
  padAssignments[0] = pad0;
  keyAssignments[0] = key0;
}

TEST(SettingsFile, MissingFileGivesDefaults) {
  // The settings functions take no path and find q7env.ini in this directory, so it has to exist
  // before they are called.
  q7test::ScopedTempDir dir;
  Fill(99, 99);
  // A missing file counts as success, and every old value must give way to its default.
  EXPECT_TRUE(ReadSettingsFile());
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(padAssignments[i], kPadDefaults[i]);
    EXPECT_EQ(keyAssignments[i], kKeyDefaults[i]);
  }
  for (int i = 0; i < 6; ++i) EXPECT_EQ(graphicsSwitches[i], 0);
}

TEST(SettingsFile, ValuesAreReadWholeAndWrittenBack) {
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("q7env.ini"),
                    "[keyboard]\r\nshot_front=300\r\npause=-3\r\n[joypad]\r\nbomb=7\r\n[env]\r\nlightunuse=5\r\n");
  // The sections may come in any order. Numbers are neither clamped nor cut: 300, -3 and a switch
  // of 5 survive both the read and the write.
  ASSERT_TRUE(ReadSettingsFile());
  EXPECT_EQ(keyAssignments[0], 300);
  EXPECT_EQ(keyAssignments[4], -3);
  // Keys that the file leaves out get their defaults, here 45 and 3.
  EXPECT_EQ(keyAssignments[1], 45);
  EXPECT_EQ(padAssignments[2], 7);
  EXPECT_EQ(padAssignments[3], 3);
  EXPECT_EQ(graphicsSwitches[4], 5);
  ASSERT_TRUE(WriteSettingsFile());
  const std::string text = q7test::ReadFile(dir.File("q7env.ini"));
  EXPECT_NE(text.find("shot_front=300\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("pause=-3\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("lightunuse=5\r\n"), std::string::npos) << text;
}

TEST(SettingsFile, WritesSixteenKeysAndKeepsTheGamesKeys) {
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("q7env.ini"), "[env]\r\ndifficulty=2\r\nfogunuse=1\r\nplaybgm=0\r\n");
  Fill(10, 20);
  ASSERT_TRUE(WriteSettingsFile());
  // fogunuse changes from 1 to 0 on its own line, between the game's keys. The five switches not
  // yet present go to the end of [env].
  EXPECT_EQ(q7test::ReadFile(dir.File("q7env.ini")),
            "[env]\r\ndifficulty=2\r\nfogunuse=0\r\nplaybgm=0\r\n"
            "blurunuse=1\r\nmtexunuse=0\r\ntexditheruse=1\r\nlightunuse=0\r\nvsyncwaitunuse=1\r\n"
            "[joypad]\r\nshot_front=10\r\nshot_rear=11\r\nbomb=12\r\nslowmove=13\r\npause=14\r\n"
            "[keyboard]\r\nshot_front=20\r\nshot_rear=21\r\nbomb=22\r\nslowmove=23\r\npause=24\r\n");
  Fill(0, 0);
  ASSERT_TRUE(ReadSettingsFile());
  EXPECT_EQ(padAssignments[4], 14);
  EXPECT_EQ(keyAssignments[3], 23);
  EXPECT_EQ(graphicsSwitches[5], 1);
}

TEST(SettingsFile, FailedWriteIsReported) {
  q7test::ScopedTempDir dir;
  // A directory cannot be opened as a file for writing, so the save fails and must leave it in
  // place.
  ASSERT_TRUE(plat::CreateDirectory(dir.File("q7env.ini")));
  Fill(1, 2);
  EXPECT_FALSE(WriteSettingsFile());
  EXPECT_TRUE(plat::IsDirectory(dir.File("q7env.ini")));
}

TEST(SettingsFile, Uniqueness) {
  struct Case {
    int32_t values[5];
    bool unique;
  };
  // Repeats are tried at first and third, first and last, and neighbouring places. 300 and 44
  // share their low byte (300 - 256 = 44) yet count as different, while -1 twice is still a
  // duplicate.
  const Case cases[] = {
      {{0, 1, 2, 3, 4}, true},   {{2, 1, 2, 3, 4}, false}, {{0, 1, 2, 3, 0}, false},
      {{0, 1, 2, 4, 4}, false},  {{44, 300, 45, 46, 42}, true}, {{-1, 1, 2, 3, -1}, false},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) {
      padAssignments[i] = c.values[i];
      // The other device holds its defaults, which are unique, so a check that looked at the wrong
      // array would show. The second half swaps the roles.
      keyAssignments[i] = kKeyDefaults[i];
    }
    EXPECT_EQ(PadAssignmentsUnique(), c.unique) << c.values[0] << " " << c.values[4];
    EXPECT_TRUE(KeyAssignmentsUnique());
    for (int i = 0; i < 5; ++i) {
      keyAssignments[i] = c.values[i];
      padAssignments[i] = kPadDefaults[i];
    }
    EXPECT_EQ(KeyAssignmentsUnique(), c.unique);
    EXPECT_TRUE(PadAssignmentsUnique());
  }
}

}  // namespace
