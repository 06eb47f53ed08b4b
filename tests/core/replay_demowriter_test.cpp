/*
 * Turns demo text into one key word per frame and key words into the bytes of a demo file,
 * checking the results and the refusals. Both steps stop at DEMO_FRAMES words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Ckeyinput.h"
#include "tools/lib/DemoWriter.h"

namespace {

TEST(DemoText, EntriesNamesRepeatsAndComments) {
  std::vector<uint32_t> words;
  std::string error;
  // Spaces, tabs and both kinds of line end separate entries, and a comment runs to the end of its
  // line. The counts 3+1+1+1+2+1 give nine words.
  ASSERT_TRUE(ParseDemoText("# title wait\nNONE*3\nUP+SHOT_FRONT  0x101\t17\r\nBOMB*2 # bomb\nPAUSE+SLOWMOVE+LEFT+RIGHT+DOWN+SHOT_REAR",
                            words, error))
      << error;
  EXPECT_EQ(words, (std::vector<uint32_t>{0, 0, 0, KEY_UP | KEY_SHOT_FRONT, 0x101, 17, KEY_BOMB, KEY_BOMB,
                                          KEY_PAUSE | KEY_SLOWMOVE | KEY_LEFT | KEY_RIGHT | KEY_DOWN | KEY_SHOT_REAR}));
  ASSERT_TRUE(ParseDemoText("SHOT_FRONT*7200", words, error)) << error;
  EXPECT_EQ(words.size(), DEMO_FRAMES);
  // The vector still holds 7200 words from the parse above, so this also shows that old contents
  // are dropped.
  ASSERT_TRUE(ParseDemoText("", words, error));
  EXPECT_TRUE(words.empty());
}

TEST(DemoText, Errors) {
  // 0x200 and 512 are the same value, one above the nine key bits.
  const char* bad[] = {"JUMP", "UP+", "0x200", "512", "12abc", "UP*0", "UP*x", "NONE*7200 UP", "NONE*99999999999999999999"};
  for (const char* text : bad) {
    std::vector<uint32_t> words;
    std::string error;
    EXPECT_FALSE(ParseDemoText(text, words, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(DemoFile, LittleEndianWordsAndTheFrameLimit) {
  std::string bytes;
  std::string error;
  ASSERT_TRUE(BuildDemoFile({0x1FF, 0x10, 0}, bytes, error));
  // The length 12 is given because a plain literal would end at its first zero byte.
  EXPECT_EQ(bytes, std::string("\xFF\x01\x00\x00\x10\x00\x00\x00\x00\x00\x00\x00", 12));
  EXPECT_FALSE(BuildDemoFile(std::vector<uint32_t>(DEMO_FRAMES + 1, 0), bytes, error));
}

}  // namespace
