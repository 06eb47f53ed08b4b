/*
 * Checks the bytes that WriteLog and WriteLogF append to KST2.LOG, and their result when nothing
 * can be written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Log.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::ReadFile;
using q7test::ScopedTempDir;

TEST(Log, LinesAreShiftJisWithCrLfInCallOrder) {
  ScopedTempDir dir;
  // The line already present must survive, as each call adds to the end of the file.
  q7test::WriteFile("KST2.LOG", "[LOGFILE INIT]\r\n");
  EXPECT_TRUE(WriteLog("起動します"));
  EXPECT_TRUE(WriteLogF("テクスチャオブジェクト%dの作成を試みます", 14));
  EXPECT_TRUE(WriteLogF("flag=%x/%X id=%u", 255, 171, 7u));
  // A line feed inside the text becomes CR LF as well, so this call yields two lines.
  EXPECT_TRUE(WriteLog("two\nlines"));
  const std::string expected =
      "[LOGFILE INIT]\r\n"
      "\x8B\x4E\x93\xAE\x82\xB5\x82\xDC\x82\xB7\r\n"
      "\x83\x65\x83\x4E\x83\x58\x83\x60\x83\x83\x83\x49\x83\x75\x83\x57\x83\x46\x83\x4E\x83\x67"
      "14\x82\xCC\x8D\xEC\x90\xAC\x82\xF0\x8E\x8E\x82\xDD\x82\xDC\x82\xB7\r\n"
      "flag=ff/AB id=7\r\n"
      "two\r\nlines\r\n";
  EXPECT_EQ(ReadFile("KST2.LOG"), expected);
}

TEST(Log, MissingFileIsCreated) {
  ScopedTempDir dir;
  EXPECT_TRUE(WriteLog("x"));
  EXPECT_EQ(ReadFile("KST2.LOG"), "x\r\n");
}

TEST(Log, FormattedTextIsCutAt1023Characters) {
  ScopedTempDir dir;
  // The first text loses 977 of its 2000 characters, the second fits exactly. Both still get their
  // CR LF after the cut.
  const std::string longText(2000, 'a');
  EXPECT_TRUE(WriteLogF("%s", longText.c_str()));
  const std::string exact(1023, 'b');
  EXPECT_TRUE(WriteLogF("%s", exact.c_str()));
  EXPECT_EQ(ReadFile("KST2.LOG"), std::string(1023, 'a') + "\r\n" + exact + "\r\n");
}

TEST(Log, NullFormatWritesNothing) {
  ScopedTempDir dir;
  q7test::WriteFile("KST2.LOG", "before\r\n");
  // Volatile keeps the compiler from treating the argument as a known null.
  const char* volatile none = nullptr;
  EXPECT_FALSE(WriteLogF(none));
  EXPECT_EQ(ReadFile("KST2.LOG"), "before\r\n");
}

TEST(Log, UnwritableLogGivesFalse) {
  ScopedTempDir dir;
  // A directory of that name cannot be opened for writing, which forces the failure.
  std::filesystem::create_directory("KST2.LOG");
  EXPECT_FALSE(WriteLog("lost"));
  EXPECT_FALSE(WriteLogF("lost %d", 1));
}

}  // namespace
