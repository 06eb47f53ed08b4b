/*
 * Pins how the INI functions read integers and strings and how they rewrite a file. Each test
 * makes a ScopedTempDir before it touches a file and then uses bare names, so the files land in
 * that directory. The read tests run tables of cases against known text. The write tests that
 * check content compare the whole file byte for byte, so a moved line or a changed line ending
 * fails them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/profile/Profile.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

// Shared by the integer test and the replace test. The order matters: the cases expect the first
// dup and the first [env] to win, so dup=2 and late=8 have to stay behind them. The value of wrap
// is 2^32 + 1, which leaves 1.
const char* const kIni =
    "; settings\r\n"
    "[Env]\r\n"
    "Difficulty=2\r\n"
    "num=12abc\r\n"
    "alpha=abc\r\n"
    "neg=-3\r\n"
    "plus=+7\r\n"
    "  spaced =  42  \r\n"
    "empty=\r\n"
    "quoted=\"5\"\r\n"
    "wrap=4294967297\r\n"
    "noequals\r\n"
    ";hidden=9\r\n"
    "dup=1\r\n"
    "dup=2\r\n"
    "[joypad]\r\n"
    "shot_front=3\r\n"
    "[env]\r\n"
    "late=8\r\n";

TEST(Profile, ReadsIntegersLikeWindows) {
  ScopedTempDir dir;
  WriteFile("q7env.ini", kIni);
  // The file was written as q7env.ini, so every case below also needs the backslash and the
  // capitals in this path to resolve to it.
  const std::string path = dir.path() + "\\Q7ENV.INI";
  struct Case {
    const char* section;
    const char* key;
    int expected;
  };
  const Case cases[] = {
      {"env", "difficulty", 2},  // names in any case
      {"ENV", "NUM", 12},        // leading digits only
      {"env", "alpha", 0},       // no digits: 0, not the default
      {"env", "neg", -3},
      {"env", "plus", 7},
      {"env", "spaced", 42},
      {"env", "empty", -1},      // empty value: the default
      {"env", "quoted", 5},
      {"env", "wrap", 1},        // modulo 2^32
      {"env", "noequals", -1},
      {"env", "hidden", -1},     // a comment is no key
      {"env", "dup", 1},         // the first of two keys
      {"env", "late", -1},       // only the first section of a name counts
      {"env", "missing", -1},
      {"env", "shot_front", -1}, // another section's key
      {"joypad", "shot_front", 3},
      {"keyboard", "bomb", -1},
  };
  for (const Case& c : cases) {
    // The cast compares as signed 32 bits, so a result of 0xFFFFFFFF counts as the default -1.
    EXPECT_EQ(static_cast<int32_t>(plat::GetPrivateProfileInt(c.section, c.key, -1, path)), c.expected)
        << c.section << "/" << c.key;
  }
  // A file that does not exist gives the default as well.
  EXPECT_EQ(plat::GetPrivateProfileInt("env", "difficulty", 7, "missing.ini"), 7u);
}

TEST(Profile, ReadsStringsUnderEveryLineEnd) {
  ScopedTempDir dir;
  struct Case {
    const char* file;
    const char* key;
    const char* defaultValue;
    const char* expected;
  };
  const Case cases[] = {
      {"[EXTCONFIG]\nflag=1\nname = some text \n", "name", "none", "some text"},
      {"[EXTCONFIG]\r\nflag=1\r\nname = some text \r\n", "name", "none", "some text"},
      {"[EXTCONFIG]\rflag=1\rname = some text \r", "name", "none", "some text"},  // CR only
      {"[EXTCONFIG]\rflag=1\nname=mixed\r\n", "flag", "none", "1"},
      {"[EXTCONFIG]\rflag=1\nname=mixed\r\n", "name", "none", "mixed"},
      {"[EXTCONFIG]\nflag=1\n", "other", "none", "none"},
      {"[EXTCONFIG]\nflag=1\n", "other", " dflt  ", " dflt"},  // the default loses its trailing blanks
      {"[EXTCONFIG]\nflag=1\n", "other", "   ", ""},
  };
  for (const Case& c : cases) {
    WriteFile("a.ini", c.file);
    // All cases overwrite the same a.ini, so a read that returned content remembered from the case
    // before would fail here.
    EXPECT_EQ(plat::GetPrivateProfileString("extconfig", c.key, c.defaultValue, "a.ini"), c.expected)
        << c.file << " " << c.key;
  }
  WriteFile("a.ini", "[EXTCONFIG]\rflag=1\r");
  EXPECT_EQ(plat::GetPrivateProfileInt("EXTCONFIG", "flag", 0, "a.ini"), 1u);
}

TEST(Profile, WriteReplacesOneKeyAndKeepsEveryOtherLine) {
  ScopedTempDir dir;
  WriteFile("q7env.ini", kIni);
  ASSERT_TRUE(plat::WritePrivateProfileString("ENV", "difficulty", "1", "q7env.ini"));
  std::string expected = kIni;
  // Only the 12 characters of the old entry change. The new line takes the key's spelling from the
  // call, hence the small d, and its line ending lies outside the replaced range.
  expected.replace(expected.find("Difficulty=2"), 12, "difficulty=1");
  EXPECT_EQ(ReadFile("q7env.ini"), expected);
  EXPECT_EQ(plat::GetPrivateProfileInt("env", "difficulty", 0, "q7env.ini"), 1u);
}

TEST(Profile, WriteAddsMissingKeysAndSections) {
  ScopedTempDir dir;
  WriteFile("q7env.ini", "[joypad]\r\nbomb=2\r\n\r\n[env]\r\nfogunuse=1\r\n");
  ASSERT_TRUE(plat::WritePrivateProfileString("joypad", "pause", "4", "q7env.ini"));
  ASSERT_TRUE(plat::WritePrivateProfileString("keyboard", "bomb", "46", "q7env.ini"));
  // The new key goes straight after bomb=2, ahead of the blank line that closes the section, while
  // a new section goes to the end of the file.
  EXPECT_EQ(ReadFile("q7env.ini"),
            "[joypad]\r\nbomb=2\r\npause=4\r\n\r\n[env]\r\nfogunuse=1\r\n[keyboard]\r\nbomb=46\r\n");

  // Writing to a file that does not exist creates it, with CRLF line ends.
  ASSERT_TRUE(plat::WritePrivateProfileString("env", "playse", "0", "new.ini"));
  EXPECT_EQ(ReadFile("new.ini"), "[env]\r\nplayse=0\r\n");

  // The last line has no ending, so x=1 must gain one or y=2 would run into it. Both take the LF
  // used in this file.
  WriteFile("lf.ini", "[env]\nx=1");
  ASSERT_TRUE(plat::WritePrivateProfileString("env", "y", "2", "lf.ini"));
  EXPECT_EQ(ReadFile("lf.ini"), "[env]\nx=1\ny=2\n");

  // Each line keeps its own ending.
  WriteFile("mixed.ini", "[env]\rx=1\ny=1\r\n[pad]\ra=1\r");
  ASSERT_TRUE(plat::WritePrivateProfileString("env", "y", "2", "mixed.ini"));
  // The added line takes the lone CR of the line before it, a=1.
  ASSERT_TRUE(plat::WritePrivateProfileString("pad", "b", "3", "mixed.ini"));
  EXPECT_EQ(ReadFile("mixed.ini"), "[env]\rx=1\ny=2\r\n[pad]\ra=1\rb=3\r");
}

TEST(Profile, WriteLeavesNoTemporaryFileAndFailsCleanly) {
  ScopedTempDir dir;
  WriteFile("q7env.ini", "[env]\r\na=1\r\n");
  ASSERT_TRUE(plat::WritePrivateProfileString("env", "a", "2", "q7env.ini"));
  fs::create_directory("taken.ini");
  EXPECT_FALSE(plat::WritePrivateProfileString("env", "a", "3", "taken.ini"));
  EXPECT_FALSE(plat::WritePrivateProfileString("env", "a", "3", "nodir/x.ini"));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(".")) entries += entry.exists() ? 1 : 0;
  // The two entries are q7env.ini and the directory taken.ini; a temporary file left here by any
  // of the three writes would raise the count.
  EXPECT_EQ(entries, 2);
  EXPECT_TRUE(fs::is_directory("taken.ini"));
}

}  // namespace
