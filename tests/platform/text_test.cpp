/*
 * Checks conversion between code page 932 and UTF-8 in both directions, the lead-byte test and the
 * string comparisons. Double-byte text is given as escaped bytes on the code page side, so the
 * expected bytes do not depend on the encoding of the source.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Text.h"

namespace {

// In C++20 a u8 literal has char8_t elements, which std::string does not accept, so the same bytes
// are viewed as char.
std::string U8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(Text, Cp932AndUtf8RoundTrip) {
  struct Case {
    std::string cp932;
    std::string utf8;
  };
  const Case cases[] = {
      {"\x8B\x4E\x93\xAE\x82\xB5\x82\xDC\x82\xB7", U8(u8"起動します")},
      {"\x82\x6F\x82\x60\x82\x74\x82\x72\x82\x64", U8(u8"ＰＡＵＳＥ")},
      {"\x83\x5C", U8(u8"ソ")},             // trail byte 0x5C is no backslash
      {"\x87\x40\x87\x56", U8(u8"①Ⅲ")},  // NEC extensions of code page 932
      {"\xB1", U8(u8"ｱ")},
      {"C:\\dir~", "C:\\dir~"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plat::Cp932ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(plat::Utf8ToCp932(c.utf8), c.cp932);
  }
}

TEST(Text, UnconvertibleInputIsReplacedNotDropped) {
  EXPECT_EQ(plat::Cp932ToUtf8("a\x82"), U8(u8"a\uFFFD"));  // a lead byte at the end
  // The emoji is four bytes of UTF-8 but one character, so it gives one question mark, not four.
  EXPECT_EQ(plat::Utf8ToCp932(U8(u8"x😀y")), "x?y");
  // The literal is split because the b would otherwise be read as a further hex digit of the
  // escape.
  EXPECT_EQ(plat::Utf8ToCp932("a\xFF" "b"), "a?b");
}

TEST(Text, LeadBytes) {
  struct Case {
    unsigned char c;
    bool lead;
  };
  // The values sit on both sides of the edges of the two lead ranges, 0x81 to 0x9F and 0xE0 to
  // 0xFC.
  const Case cases[] = {{0x00, false}, {0x5C, false}, {0x80, false}, {0x81, true}, {0x9F, true},
                        {0xA0, false}, {0xB1, false}, {0xDF, false}, {0xE0, true}, {0xFC, true},
                        {0xFD, false}, {0xFF, false}};
  for (const Case& c : cases) EXPECT_EQ(plat::IsSjisLead(c.c), c.lead) << int{c.c};
}

TEST(Text, Comparisons) {
  EXPECT_TRUE(plat::CompareEqual("CONTFILE", "CONTFILE"));
  EXPECT_FALSE(plat::CompareEqual("CONTFILE", "contfile"));
  EXPECT_TRUE(plat::CompareEqualNoCase("LOADING.PNG", "loading.png"));
  EXPECT_FALSE(plat::CompareEqualNoCase("loading.png", "loading.pn"));
  // These two brackets differ by 0x20, just as a capital and its small letter do, so folding that
  // bit without a check for letters would make them equal.
  EXPECT_FALSE(plat::CompareEqualNoCase("a[", "A{"));
  // A double-byte character compares exactly: its trail byte is not a letter to fold.
  EXPECT_TRUE(plat::CompareEqualNoCase("\x83\x41x", "\x83\x41X"));
  EXPECT_FALSE(plat::CompareEqualNoCase("\x83\x41", "\x83\x61"));
}

}  // namespace
