// Making the text fonts: their size from points and pixels per inch, the face they resolve to,
// and the end of the process when a font cannot be made (recording device).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "graphics/CFontTexture.h"
#include "platform/gfx/FontFace.h"
#include "platform/gfx/Gdi.h"
#include "tests/graphics/device_support.h"

namespace {

using devicetest::Contains;

// Checks how CFontTexture turns a point size into a font and what happens when it cannot. A
// recording device stands behind the CGraphic of the fixture, so the tests read the font's
// description and the log instead of pixels. Name matching needs no device and runs without the
// fixture. Utf8 lets u8 literals, whose char8_t type does not convert to std::string, serve as
// names.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class FontCreateTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ASSERT_TRUE(CreateWindowed(graphic));
  }
  void TearDown() override {
    // The pixel density outlives the font and the fixture, so a test that changed it must not
    // leave it to the next one.
    plat::SetScreenLogPixels(96);
    RecordingTest::TearDown();
  }
  CGraphic graphic;
};

TEST_F(FontCreateTest, HeightFollowsPointsAndPixelsPerInch) {
  const struct {
    // The height is points * perInch / 72 cut toward zero, then negated: 13 * 96 / 72 = 17.33
    // gives -17, and 19 * 120 / 72 = 31.67 gives -31, not -32.
    int perInch, points, height;
  } cases[] = {{96, 13, -17}, {96, 19, -25}, {120, 13, -21}, {120, 19, -31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.perInch) + " dpi, " + std::to_string(c.points) + " points");
    plat::SetScreenLogPixels(c.perInch);
    CFontTexture font(&graphic, c.points);
    ASSERT_NE(font.font, nullptr);
    ASSERT_NE(font.sprite, nullptr);
    plat::D3DXFONT_DESC desc{};
    ASSERT_EQ(font.font->GetDesc(&desc), plat::S_OK);
    EXPECT_EQ(desc.Height, c.height);
    EXPECT_EQ(desc.Weight, 500u);
    EXPECT_EQ(desc.PitchAndFamily, plat::FIXED_PITCH);
    EXPECT_EQ(desc.CharSet, plat::DEFAULT_CHARSET);
    EXPECT_STREQ(desc.FaceName, "ＭＳ ゴシック");
    EXPECT_TRUE(font.texture == nullptr && font.rects.empty());
  }
  EXPECT_TRUE(Contains(TakeLog(), "CFontTexture:フォントの作成に成功しました。"));
}

TEST(FontAliasTest, GameFontNamesResolveToTheIpaGothicFonts) {
  const struct {
    std::string requested, family;
  } cases[] = {
      {Utf8(u8"ＭＳ ゴシック"), "IPAGothic"},
      {Utf8(u8"ＭＳ Ｐゴシック"), "IPAPGothic"},
      {"MS Gothic", "IPAGothic"},
      {"MS PGothic", "IPAPGothic"},
  };
  for (const auto& c : cases) {
    std::string file;
    EXPECT_EQ(plat::gfx::MatchFontFamily(c.requested, &file), c.family) << c.requested;
    EXPECT_FALSE(file.empty());
  }
}

TEST_F(FontCreateTest, FontThatCannotBeMadeEndsTheProcessWithCodeOne) {
  // Set before the child process of EXPECT_EXIT starts, so that the constructor running there
  // meets the failure.
  recorder->Fail("CreateTexture", plat::E_OUTOFMEMORY);
  EXPECT_EXIT(CFontTexture(&graphic, 13), ::testing::ExitedWithCode(1), "");
  const std::vector<std::string> log = TakeLog();
  EXPECT_TRUE(Contains(log, "CFontTexture:フォントの作成に失敗しました。"));
  EXPECT_FALSE(Contains(log, "CFontTexture:フォントの作成に成功しました。"));
}

}  // namespace
