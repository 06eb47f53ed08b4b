// Texture objects: image loads from loose files, their failures, the 16-bit conversion and the
// rectangle lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "graphics/CFontTexture.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "tests/graphics/device_support.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/RectWriter.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Tests compare through EXPECT_TRUE(a == b), since an operator in this unnamed namespace is out of
// reach of the lookup done inside gtest's EXPECT_EQ.
bool operator==(const plat::RECT& a, const plat::RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Gives each test a windowed device with one texture object in slot 5. A test calls Make before it
// uses texture, then reads results from three places: the texture object, the recorded device
// calls and the log.
class TextureObjectTest : public devicetest::RecordingTest {
 protected:
  // May be called again to change the depth: the new graphic replaces the old one, and texture is
  // fetched anew because the old pointer came from the graphic that is gone. A failing ASSERT
  // leaves Make only, not the calling test.
  void Make(int textureDepth = 32) {
    graphic = std::make_unique<CGraphic>();
    ASSERT_TRUE(CreateWindowed(*graphic, textureDepth));
    ASSERT_TRUE(graphic->CreateTextureObject(5));
    texture = graphic->TextureAt(5);
    // Drops what device and slot set-up left behind, so the calls and log lines checked later come
    // from the test's own loads.
    recorder->ClearCalls();
    TakeLog();
  }
  void TearDown() override {
    graphic.reset();
    RecordingTest::TearDown();
  }
  // The texture's texel as 0xAARRGGBB (16-bit formats widened).
  std::vector<uint32_t> Texels() {
    plat::D3DSURFACE_DESC desc{};
    texture->texture->GetLevelDesc(0, &desc);
    plat::Surface* s = nullptr;
    texture->texture->GetSurfaceLevel(0, &s);
    std::vector<uint32_t> out(desc.Width * desc.Height);
    EXPECT_EQ(graphic->device->ReadPixels(
                  s, plat::RECT{0, 0, static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height)}, out.data()),
              plat::S_OK);
    s->Release();
    return out;
  }
  std::unique_ptr<CGraphic> graphic;
  CTextureBase* texture = nullptr;
};

TEST_F(TextureObjectTest, PngKeepsTheFileSize) {
  Make();
  // Four different channel bytes, so a swap of any two would show.
  std::vector<uint32_t> pixels(300 * 200, 0x80402010);
  pixels[0] = 0xFF000000;  // black stays opaque black: no colour key
  q7test::WriteFile(dir.File("pic.png"), EncodePng(300, 200, pixels, true));
  ASSERT_TRUE(texture->Load("pic.png", "pak"));
  EXPECT_EQ(texture->imageFile, "pic.png");
  EXPECT_EQ(texture->imagePack, "pak");
  EXPECT_EQ(texture->imageInfo.Width, 300u);
  EXPECT_EQ(texture->imageInfo.Height, 200u);
  EXPECT_THAT(recorder->CallsStartingWith("CreateTexture"), ElementsAre("CreateTexture(300,200,1,0,21,1)"));
  const std::vector<uint32_t> texels = Texels();
  EXPECT_EQ(texels[0], 0xFF000000u);
  EXPECT_EQ(texels[1], 0x80402010u);
  EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST_F(TextureObjectTest, JpegLoadsOpaque) {
  Make();
  // Needs ImageMagick's convert on the path; without it the exit status is not 0 and the test
  // stops here.
  ASSERT_EQ(std::system(("convert -size 24x16 xc:'#ff0000' " + dir.File("pic.jpg")).c_str()), 0);
  ASSERT_TRUE(texture->Load("pic.jpg", "pak"));
  EXPECT_EQ(texture->imageInfo.Width, 24u);
  EXPECT_EQ(texture->imageInfo.Height, 16u);
  const uint32_t texel = Texels()[5];
  EXPECT_EQ(texel >> 24, 0xFFu);
  EXPECT_GE((texel >> 16) & 0xFF, 0xF0u);
  EXPECT_LE(texel & 0xFF, 0x10u);
}

TEST_F(TextureObjectTest, MissingAndCorruptImages) {
  Make();
  // A file that cannot be found still leaves its name in imageFile, but unlike a corrupt one it
  // logs nothing.
  EXPECT_FALSE(texture->Load("none.png", "pak"));
  EXPECT_EQ(texture->imageFile, "none.png");
  EXPECT_EQ(texture->texture, nullptr);
  EXPECT_THAT(TakeLog(), IsEmpty());

  std::string truncated = EncodePng(16, 16, std::vector<uint32_t>(256, 0xFFFFFFFF), true);
  truncated.resize(truncated.size() / 2);
  // Plain text, half a PNG, and a JPEG start marker followed by junk: each must log exactly one
  // line.
  for (const std::string& bytes : {std::string("not an image at all"), truncated, std::string("\xFF\xD8\xFF\xE0junk", 8)}) {
    q7test::WriteFile(dir.File("bad.png"), bytes);
    EXPECT_FALSE(texture->Load("bad.png", "pak"));
    EXPECT_EQ(texture->texture, nullptr);
    EXPECT_THAT(TakeLog(), ElementsAre("CTexture:D3DXCreateTextureFromFileInMemoryExに失敗しました。"));
  }
}

TEST_F(TextureObjectTest, SixteenBitTexturesAreDithered) {
  // A flat grey between two 4-bit steps becomes a mix of both; exact steps stay exact.
  std::vector<uint32_t> pixels(16 * 16, 0xFF808080);
  // Four-bit channels widen to multiples of 17 (0x11), so the sixteen greys of row 0, 0x000000 to
  // 0xFFFFFF, survive unchanged. Grey 0x80 is 128 and lies between 7 x 17 = 119 (0x77) and 8 x 17
  // = 136 (0x88).
  for (int x = 0; x < 16; ++x) pixels[x] = 0xFF000000 | 0x111111u * static_cast<uint32_t>(x);
  q7test::WriteFile(dir.File("grey.png"), EncodePng(16, 16, pixels, false));
  Make(16);
  ASSERT_TRUE(texture->Load("grey.png", "pak"));
  EXPECT_THAT(recorder->CallsStartingWith("CreateTexture"), ElementsAre("CreateTexture(16,16,1,0,26,1)"));
  const std::vector<uint32_t> texels = Texels();
  for (int x = 0; x < 16; ++x) EXPECT_EQ(texels[x], 0xFF000000 | 0x111111u * static_cast<uint32_t>(x)) << x;
  // Skips the exact row. A set sorts and drops duplicates, so both neighbouring greys must occur
  // and no third value may.
  std::set<uint32_t> greys(texels.begin() + 16, texels.end());
  EXPECT_THAT(greys, ElementsAre(0xFF777777u, 0xFF888888u));

  // 32-bit textures keep the file's values.
  Make(32);
  ASSERT_TRUE(texture->Load("grey.png", "pak"));
  EXPECT_EQ(Texels()[100], 0xFF808080u);
}

TEST_F(TextureObjectTest, RectListsOfWholeAndPartialRecords) {
  Make();
  struct Case {
    std::string bytes;
    std::vector<plat::RECT> expected;
  };
  const std::vector<plat::RECT> three = {{0, 0, 256, 192}, {256, 0, 320, 64}, {-5, 7, 3, -1}};
  // A record is sixteen bytes, four little-endian 32-bit numbers. The last case has five bytes:
  // the first four give left = 1, the fifth starts top = 2, and the rest count as zero.
  const Case cases[] = {
      {EncodeRectList(three), three},
      // A last record of two bytes is completed with zeros.
      {EncodeRectList(three) + std::string("\x34\x12", 2), {three[0], three[1], three[2], {0x1234, 0, 0, 0}}},
      {std::string("\x01\x00\x00\x00\x02", 5), {{1, 2, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    q7test::WriteFile(dir.File("list.rct"), c.bytes);
    // A leftover entry, so a load that appended instead of replacing would fail the size check.
    texture->rects = {{9, 9, 9, 9}};
    ASSERT_TRUE(texture->LoadRect("list.rct", "pak"));
    EXPECT_EQ(texture->rectFile, "list.rct");
    EXPECT_EQ(texture->rectPack, "pak");
    ASSERT_EQ(texture->rects.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_TRUE(texture->rects[i] == c.expected[i]) << i;
  }
}

TEST_F(TextureObjectTest, FailedRectLoadKeepsTheOldList) {
  Make();
  q7test::WriteFile(dir.File("a.rct"), EncodeRectList({{1, 2, 3, 4}}));
  ASSERT_TRUE(texture->LoadRect("a.rct", "pak"));
  // A missing file, and an empty one, which the pack reader does not load.
  q7test::WriteFile(dir.File("empty.rct"), "");
  for (const char* name : {"missing.rct", "empty.rct"}) {
    SCOPED_TRACE(name);
    // The list survives, yet the file and pack names change to those of the failed attempt; the
    // different pack name makes that visible.
    EXPECT_FALSE(texture->LoadRect(name, "other"));
    ASSERT_EQ(texture->rects.size(), 1u);
    EXPECT_TRUE(texture->rects[0] == (plat::RECT{1, 2, 3, 4}));
    EXPECT_EQ(texture->rectFile, name);
    EXPECT_EQ(texture->rectPack, "other");
  }
  EXPECT_THAT(TakeLog(), IsEmpty());
}

TEST(RectListTest, EmptyDataGivesAnEmptyList) {
  EXPECT_THAT(ParseRectList(nullptr, 0), IsEmpty());
  const std::string bytes = EncodeRectList({{1, 2, 3, 4}, {5, 6, 7, 8}});
  // Twenty of the 32 bytes: one whole record, then only the left of the second, so its 6, 7 and 8
  // must not appear.
  const std::vector<plat::RECT> list = ParseRectList(reinterpret_cast<const unsigned char*>(bytes.data()), 20);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_TRUE(list[1] == (plat::RECT{5, 0, 0, 0}));
}

TEST_F(TextureObjectTest, SpecialClassesLoadNothing) {
  Make();
  ASSERT_TRUE(graphic->CreateTextureObject(TEX_MOVTEX));
  ASSERT_TRUE(graphic->CreateTextureObject(TEX_FONT13));
  for (int slot : {TEX_MOVTEX, TEX_FONT13}) {
    CTextureBase* object = graphic->TextureAt(slot);
    // The test writes no such file: these classes report success without it, and imageFile stays
    // empty.
    EXPECT_TRUE(object->Load("whatever.png", "pak"));
    EXPECT_TRUE(object->imageFile.empty());
  }
}

}  // namespace
