// Pictures in the formats beside PNG and JPEG: BMP, TGA and DDS decoded to the pixels ImageMagick
// reads from the same files (ours and public ones), the variants it cannot write against pixels worked out by hand, bad
// files refused, and textures and mesh material textures made from them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "platform/gfx/Image.h"
#include "tests/graphics/device_support.h"
#include "tools/lib/PictureWriter.h"
#include "tools/lib/XFileWriter.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The picture_fixtures target puts both pictures and references here. The reference for a picture
// has the same name with .png added, as in bmp1.bmp.png.
const std::string FIXTURES = std::string(Q7_BINARY_DIR) + "/fixtures/pictures/";

// A refusal is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
// value, so the test goes on with whatever image holds. Callers that index the pixels must check
// the size first.
plat::gfx::DecodedImage Decode(const std::string& bytes) {
  plat::gfx::DecodedImage image;
  EXPECT_TRUE(plat::gfx::DecodeImage(bytes.data(), bytes.size(), image));
  return image;
}

// Appends the low bytes of value, lowest first, as DDS stores its words: Put(s, 0xF800, 2) adds 00
// F8. The 64-bit value keeps the shifts defined for fields of 6 bytes.
void Put(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

TEST(PictureFormats, VariantsDecodeToThePixelsImageMagickReads) {
  struct Case {
    const char* name;
    uint32_t fileFormat;  // 0 BMP, 2 TGA, 4 DDS
  };
  const Case cases[] = {
      {"bmp1.bmp", 0},        {"bmp4.bmp", 0},        {"bmp8.bmp", 0},         {"bmp8-rle.bmp", 0},
      {"bmp24.bmp", 0},       {"bmp16-565.bmp", 0},   {"bmp16-555.bmp", 0},    {"bmp32-8888.bmp", 0},
      {"bmp4-core.bmp", 0},   {"bmp24-core.bmp", 0},
      {"tga-grey.tga", 2},    {"tga-grey-rle.tga", 2}, {"tga-map.tga", 2},     {"tga-map-rle.tga", 2},
      {"tga24.tga", 2},       {"tga24-rle.tga", 2},   {"tga24-top.tga", 2},    {"tga24-rle-top.tga", 2},
      {"tga32.tga", 2},       {"tga32-rle.tga", 2},   {"dds-8888.dds", 4},     {"dds-888.dds", 4},
      {"dds-dxt1.dds", 4},    {"dds-dxt1-alpha.dds", 4}, {"dds-dxt5.dds", 4}, {"dds-dxt5-levels.dds", 4},
      {"dds-8888-levels.dds", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = q7test::ReadFile(FIXTURES + c.name);
    // The reference goes through the same DecodeImage as a PNG, so a mismatch can also come from
    // the PNG side.
    const std::string reference = q7test::ReadFile(FIXTURES + c.name + ".png");
    ASSERT_FALSE(file.empty()) << "fixture missing: build the picture_fixtures target";
    const plat::gfx::DecodedImage got = Decode(file);
    const plat::gfx::DecodedImage want = Decode(reference);
    EXPECT_EQ(got.fileFormat, c.fileFormat);
    // Sizes are settled before the pixels because a 2 x 3 and a 3 x 2 picture hold equally long
    // vectors.
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    EXPECT_EQ(got.argb, want.argb);
  }
}

TEST(PictureFormats, PublicTgaPicturesDecodeAsImageMagickReadsThem) {
  const std::string publicDir = std::string(Q7_SOURCE_DIR) + "/../shared/testdata/x/";
  if (!std::filesystem::is_directory(publicDir))
    GTEST_SKIP() << "public pictures not found in " << publicDir << " (../shared/testdata/x is absent)";
  q7test::ScopedTempDir dir;
  for (const char* name : {"bottom.tga", "top.tga", "updown.tga"}) {
    SCOPED_TRACE(name);
    const std::string png = dir.File(std::string(name) + ".png");
    // The -auto-orient option turns the picture as its stored orientation asks, and PNG32 writes
    // an alpha channel whatever the picture holds. The inner quotes let the paths contain spaces.
    ASSERT_EQ(std::system(("convert '" + publicDir + name + "' -auto-orient PNG32:'" + png + "'").c_str()), 0);
    const plat::gfx::DecodedImage got = Decode(q7test::ReadFile(publicDir + name));
    const plat::gfx::DecodedImage want = Decode(q7test::ReadFile(png));
    EXPECT_EQ(got.fileFormat, 2u);
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    EXPECT_EQ(got.argb, want.argb);
  }
}

TEST(PictureFormats, BitmapsImageMagickDoesNotWrite) {
  // Values each format keeps exactly; neither form has alpha.
  const std::vector<uint32_t> pixels = {0x00FF0000, 0x12084210, 0x80FFFFFF, 0x00000000, 0xFF7BDEF7, 0x40103152};
  std::vector<uint32_t> opaque;
  // The input alphas run from 00 to FF, and all of them must come back as FF.
  for (uint32_t p : pixels) opaque.push_back(p | 0xFF000000u);
  for (const uint32_t bits : {16u, 32u}) {
    // Both row orders must give the same picture. At 16 bits a row of 3 pixels takes 6 bytes,
    // which BMP pads to 8, so a decoder that forgot the padding would shift the second row.
    for (const bool topDown : {false, true}) {
      SCOPED_TRACE(bits);
      SCOPED_TRACE(topDown);
      const plat::gfx::DecodedImage image = Decode(EncodeBmpRgb(3, 2, pixels, bits, topDown));
      EXPECT_EQ(image.width, 3u);
      EXPECT_EQ(image.height, 2u);
      EXPECT_FALSE(image.hasAlpha);
      EXPECT_EQ(image.argb, opaque);
    }
  }

  // Bit fields with alpha of 1 and 4 bits: a full-scale value reads 0xFF.
  EXPECT_THAT(Decode(EncodeBmpBitFields(2, 1, 16, {0x7C00, 0x3E0, 0x1F, 0x8000}, {0xFC00, 0x0200})).argb,
              ElementsAreArray({0xFFFF0000u, 0x00008400u}));
  // Each 4-bit value n widens to n x 0x11: 0x8F3C splits into alpha 8, red F, green 3 and blue C,
  // giving 88FF33CC.
  EXPECT_THAT(Decode(EncodeBmpBitFields(2, 1, 16, {0xF00, 0xF0, 0xF, 0xF000}, {0x8F3C, 0x0001})).argb,
              ElementsAreArray({0x88FF33CCu, 0x00000011u}));

  // RLE4: runs, literal pixels, background skipped by deltas, line ends and an early end.
  const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x123456};
  const uint32_t width = 21, height = 5;
  std::vector<uint8_t> indices(width * height, 0);
  for (uint32_t x = 0; x < width; ++x) {
    // Pixels 0 to 7 alternate entries 1 and 2, which a single RLE4 run can hold as its two
    // nibbles. Pixels 8 to 13 are background, and 14 to 20 change at each step (5, 1, 2, 3, 4, 5,
    // 1).
    indices[width + x] = static_cast<uint8_t>(x < 8 ? 1 + x % 2 : x < 14 ? 0 : 1 + x % 5);
    indices[2 * width + x] = static_cast<uint8_t>(x % 3 == 0 ? 5 : x % 4);
    indices[3 * width + x] = static_cast<uint8_t>(x < 10 ? 3 : 0);
  }
  // One pixel in the last column of an otherwise empty row, so the position reached after skipping
  // 20 pixels has to be exact.
  indices[4 * width + 20] = 4;
  const std::string rle = EncodeBmpRle4(width, height, palette, indices);
  // This makes sure the file really is run-length coded before its pixels count as proof. The
  // length argument keeps the three zero bytes, which a plain C string would drop.
  ASSERT_EQ(rle.substr(30, 4), std::string("\x02\0\0\0", 4));  // compression RLE4
  const plat::gfx::DecodedImage image = Decode(rle);
  std::vector<uint32_t> expected;
  // Skipped pixels hold index 0, so they must read as palette entry 0 with full alpha, not as
  // transparent.
  for (uint8_t i : indices) expected.push_back(0xFF000000u | palette[i]);
  EXPECT_EQ(image.argb, expected);
}

TEST(PictureFormats, PackedDdsFormatsByMaskAndByNumber) {
  struct Case {
    const char* name;
    // The values are flags, fourCc, bits, then the red, green, blue and alpha masks. Flags 0x41 go
    // with an alpha mask, 0x40 with none, and 0x4 with a format number in fourCc, where bits and
    // masks stay zero.
    DdsPixelFormat format;
    std::vector<uint32_t> words;  // two pixels as stored
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"A8R8G8B8", {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {0x80112233, 0x00FFFFFF}, {0x80112233, 0x00FFFFFF}},
      {"X8R8G8B8", {0x40, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0}, {0x80112233, 0x00FFFFFF}, {0xFF112233, 0xFFFFFFFF}},
      {"A1R5G5B5", {0x41, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000}, {0xFC00, 0x0200}, {0xFFFF0000, 0x00008400}},
      {"R5G6B5", {0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0}, {0x8410, 0x001F}, {0xFF848284, 0xFF0000FF}},
      {"A4R4G4B4", {0x41, 0, 16, 0xF00, 0xF0, 0xF, 0xF000}, {0x8F3C, 0x0001}, {0x88FF33CC, 0x00000011}},
      {"format 26", {0x4, 26, 0, 0, 0, 0, 0}, {0x8F3C, 0x0001}, {0x88FF33CC, 0x00000011}},
      {"format 23", {0x4, 23, 0, 0, 0, 0, 0}, {0x8410, 0x001F}, {0xFF848284, 0xFF0000FF}},
      {"format 20", {0x4, 20, 0, 0, 0, 0, 0}, {0x112233, 0xABCDEF}, {0xFF112233, 0xFFABCDEF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pixel size comes from bits when masks describe the format, otherwise from the format
    // number: 20 takes 3 bytes, 23 and 26 take 2.
    const int bytes = c.format.bits ? static_cast<int>(c.format.bits / 8)
                      : c.format.fourCc == 20 ? 3 : c.format.fourCc <= 22 ? 4 : 2;
    std::string surface;
    for (uint32_t w : c.words) Put(surface, w, bytes);
    const plat::gfx::DecodedImage image = Decode(EncodeDds(2, 1, c.format, surface));
    EXPECT_EQ(image.fileFormat, 4u);
    // Widening repeats the top bits in the low ones: in 0x8410 the 5-bit 16 becomes 128 + 4 = 0x84
    // and the 6-bit 32 becomes 128 + 2 = 0x82, hence FF848284.
    EXPECT_THAT(image.argb, ElementsAreArray(c.expected));
  }
}

TEST(PictureFormats, DxtBlocksDecodeAsTheFormatDefines) {
  // Packs the first character into the lowest byte, so "DXT1" becomes 0x31545844.
  auto fourCc = [](const char* s) { return static_cast<uint32_t>(s[0] | s[1] << 8 | s[2] << 16 | s[3] << 24); };
  // Colour blocks: c0, c1 (5-6-5), then 2-bit indices, row 0 reading 0, 1, 2, 3.
  std::string fourColours, threeColours, grey;
  // With c0 above c1 a DXT1 block has four colours. Index 2 is two thirds c0 and one third c1: red
  // 170 (AA), blue 85 (55). 0xE4 is 11 10 01 00 in binary, read from the low end.
  Put(fourColours, 0xF800, 2), Put(fourColours, 0x001F, 2), Put(fourColours, 0xE4, 4);
  // The same colours swapped put c0 below c1, which selects the three-colour form: index 2 is the
  // midpoint (7F) and index 3 is transparent black.
  Put(threeColours, 0x001F, 2), Put(threeColours, 0xF800, 2), Put(threeColours, 0xE4, 4);
  Put(grey, 0x8410, 2), Put(grey, 0x0000, 2), Put(grey, 0, 4);
  // Explicit 4-bit alphas, row 0 reading 0, 5, 10, 15; interpolated alphas 255 and 0, row 0 reading
  // codes 0, 1, 2, 3.
  std::string explicitAlpha, interpolated;
  Put(explicitAlpha, 0xFA50, 2), Put(explicitAlpha, 0, 6);
  // Three-bit codes from the low end: 1 x 8 + 2 x 64 + 3 x 512 = 0x688. Code 2 gives 255 x 6 / 7 =
  // 218 (DA) and code 3 gives 255 x 5 / 7 = 182 (B6).
  Put(interpolated, 0x00FF, 2), Put(interpolated, 0x0688, 6);
  struct Case {
    const char* name;
    std::string block;
    std::vector<uint32_t> row0;
    uint32_t rest;  // every other pixel
  };
  // DXT2 and DXT4 differ from DXT3 and DXT5 only in the division by alpha: 0x84 over alpha 0xAA is
  // 132 x 255 / 170 = 198 (C6). Where alpha is 0 the stored colour stays as it is.
  const Case cases[] = {
      {"DXT1", fourColours, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}, 0xFFFF0000},
      {"DXT1", threeColours, {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000}, 0xFF0000FF},
      {"DXT3", explicitAlpha + grey, {0x00848284, 0x55848284, 0xAA848284, 0xFF848284}, 0x00848284},
      // Colours multiplied by alpha are divided out again; 0x84 over alpha 0x55 passes full scale.
      {"DXT2", explicitAlpha + grey, {0x00848284, 0x55FFFFFF, 0xAAC6C3C6, 0xFF848284}, 0x00848284},
      {"DXT5", interpolated + grey, {0xFF848284, 0x00848284, 0xDA848284, 0xB6848284}, 0xFF848284},
      {"DXT4", interpolated + grey, {0xFF848284, 0x00848284, 0xDA9A989A, 0xB6B9B6B9}, 0xFF848284},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A 5 x 5 picture: the edge pixels come from the next blocks, all alike.
    std::string blocks;
    for (int i = 0; i < 4; ++i) blocks += c.block;
    const plat::gfx::DecodedImage image = Decode(EncodeDds(5, 5, {0x4, fourCc(c.name)}, blocks));
    // Decode only records a refusal, so this stops the test before the indexing below could run
    // past an empty vector.
    ASSERT_EQ(image.argb.size(), 25u);
    for (size_t x = 0; x < 4; ++x) EXPECT_EQ(image.argb[x], c.row0[x]) << x;
    EXPECT_EQ(image.argb[4], c.row0[0]);
    // Row 3, column 2 of the first block, where the index bits are zero.
    EXPECT_EQ(image.argb[5 * 3 + 2], c.rest);
    // The bottom right pixel is the first one of the fourth block.
    EXPECT_EQ(image.argb[5 * 4 + 4], c.row0[0]);
  }
}

// The words of a decoded picture into each texture format, byte for byte as the device keeps them.
TEST(PictureFormats, PixelsConvertIntoEveryTextureFormat) {
  // In R5G6B5 the first pixel becomes red 2, green 8 and blue 6, packed as 0x1106 and stored 06
  // 11. In A1R5G5B5 its alpha 0x80 sets the single alpha bit.
  const uint32_t argb[3] = {0x80112233, 0x00FFFFFF, 0xFF0000FF};
  struct Case {
    plat::D3DFORMAT format;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {plat::D3DFMT_A8R8G8B8, {0x33, 0x22, 0x11, 0x80, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xFF}},
      {plat::D3DFMT_X8R8G8B8, {0x33, 0x22, 0x11, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}},
      {plat::D3DFMT_A4R4G4B4, {0x23, 0x81, 0xFF, 0x0F, 0x0F, 0xF0}},
      {plat::D3DFMT_R5G6B5, {0x06, 0x11, 0xFF, 0xFF, 0x1F, 0x00}},
      {plat::D3DFMT_A1R5G5B5, {0x86, 0x88, 0xFF, 0x7F, 0x1F, 0x80}},
  };
  for (const Case& c : cases) {
    // ConvertPixels gets a bare pointer and no length, so the buffer must hold 3 pixels of the
    // format: 12 bytes at 32 bits, 6 at 16.
    std::vector<uint8_t> out(c.bytes.size());
    plat::gfx::ConvertPixels(argb, 3, 1, c.format, false, out.data());
    EXPECT_THAT(out, ElementsAreArray(c.bytes)) << "format " << c.format;
  }
}

// Most cases start from a well-formed header and spoil one property, so a refusal points at the
// check for that property.
TEST(PictureFormats, BadFilesAreRefused) {
  const std::string bmp = EncodeBmpRgb(4, 4, std::vector<uint32_t>(16, 0xFF808080), 32, false);
  std::string wide = bmp;
  wide[18] = '\x01', wide[19] = '\x24';  // 9217 pixels across
  std::string bitsSeven = bmp;
  bitsSeven[28] = 7;
  std::string rleOverrun = EncodeBmpRle4(8, 2, {0, 0xFFFFFF}, std::vector<uint8_t>(16, 1));
  // Cutting the end of the stream makes room for the spoiled run. Its 48 pixels at 4 bits would
  // need 24 bytes.
  rleOverrun.resize(rleOverrun.size() - 4);
  rleOverrun += std::string("\0\x30\x11", 3);  // a literal run of 48 pixels with one byte left
  std::string bitFields = bmp;
  bitFields[30] = 3;  // bit fields of a 40-byte header follow it: these read as zero masks
  for (size_t i = 54; i < 66; ++i) bitFields[i] = 0;

  std::string tga(18, '\0');
  // An 18-byte header for uncompressed colour, 4 x 4 pixels at 24 bits. The picture needs 48
  // bytes, and the raw case below gets 47.
  tga[2] = 2, tga[12] = 4, tga[14] = 4, tga[16] = 24;
  const std::string rawShort = tga + std::string(4 * 4 * 3 - 1, '\x7F');
  std::string rle = tga;
  rle[2] = 10;
  // The packet byte 0x83 means a run of 4 pixels (0x80 plus count less one), followed by one
  // 3-byte colour.
  const std::string rleShort = rle + std::string("\x83\x01\x02\x03\x83\x01\x02\x03", 8);  // 8 of 16 pixels
  std::string tall = tga;
  tall[14] = '\x01', tall[15] = '\x21';  // 8449 rows

  // An 8 x 8 DXT1 picture is 4 blocks of 8 bytes, 32 in all, and this one is a byte short.
  const std::string dxt = EncodeDds(8, 8, {0x4, 0x31545844}, std::string(4 * 8 - 1, '\0'));
  const std::string dx10 = EncodeDds(4, 4, {0x4, 0x30315844}, std::string(256, '\0'));
  // The surface is complete at 4 x 4 x 4 = 64 bytes, which leaves the zero masks as the reason to
  // refuse.
  const std::string noMasks = EncodeDds(4, 4, {0x40, 0, 32, 0, 0, 0, 0}, std::string(64, '\0'));
  // 4096 x 4097 is 16781312 pixels, one row above 2 to the power 24.
  const std::string tooMany = EncodeDds(4096, 4097, {0x4, 0x31545844}, std::string(16, '\0'));
  std::string headerShort = EncodeDds(1, 1, {0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000}, "");
  // A DDS file has 128 bytes before its pixels, so the cut falls inside the header.
  headerShort.resize(100);

  const std::pair<const char*, std::string> cases[] = {
      {"BMP short", bmp.substr(0, bmp.size() - 1)}, {"BMP wide", wide}, {"BMP 7 bits", bitsSeven},
      {"BMP run overrun", rleOverrun}, {"BMP zero masks", bitFields},
      {"TGA raw short", rawShort}, {"TGA runs short", rleShort}, {"TGA tall", tall},
      {"DXT1 short", dxt}, {"DX10", dx10}, {"DDS no masks", noMasks}, {"DDS 16M+ pixels", tooMany},
      {"DDS header short", headerShort},
  };
  for (const auto& [name, bytes] : cases) {
    plat::gfx::DecodedImage image;
    EXPECT_FALSE(plat::gfx::DecodeImage(bytes.data(), bytes.size(), image)) << name;
    // Each case starts with a fresh image, so this shows that a refusal leaves no partly decoded
    // pixels behind.
    EXPECT_TRUE(image.argb.empty()) << name;
  }
}

class PictureTextureTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can count on a
    // device.
    ASSERT_TRUE(CreateWindowed(graphic));
  }
  CGraphic graphic;
};

TEST_F(PictureTextureTest, TexturesKeepTheFileSize) {
  ASSERT_TRUE(graphic.CreateTextureObject(5));
  CTextureBase* texture = graphic.TextureAt(5);
  q7test::WriteFile(dir.File("pic.bmp"), EncodeBmpRgb(300, 200, std::vector<uint32_t>(300 * 200, 0xFF102030), 32, false));
  ASSERT_TRUE(texture->Load("pic.bmp", "pak"));
  EXPECT_EQ(texture->imageInfo.Width, 300u);
  EXPECT_EQ(texture->imageInfo.Height, 200u);
  EXPECT_EQ(texture->imageInfo.ImageFileFormat, 0u);
  // The texture is asked for at 300 x 200, not rounded up to powers of two (512 x 256). As the
  // only recorded call, it also shows that CreateTextureObject made no texture by itself.
  EXPECT_THAT(recorder->CallsStartingWith("CreateTexture"), ::testing::ElementsAre("CreateTexture(300,200,1,0,21,1)"));
}

TEST_F(PictureTextureTest, MeshMaterialTexturesOfEveryFormat) {
  for (const char* name : {"bmp8-rle.bmp", "tga-map-rle.tga", "dds-dxt5.dds"})
    q7test::WriteFile(dir.File(name), q7test::ReadFile(FIXTURES + name));
  XMaterialDesc bmp, tga, dds;
  bmp.hasTexture = tga.hasTexture = dds.hasTexture = true;
  bmp.texture = "bmp8-rle.bmp";
  tga.texture = "tga-map-rle.tga";
  dds.texture = "dds-dxt5.dds";
  XMeshDesc quad = XQuad(1.0f, bmp);
  quad.materials.push_back(tga);
  quad.materials.push_back(dds);
  q7test::WriteFile(dir.File("m.x"), EncodeXFileText(quad));
  CXFile mesh{&graphic};
  ASSERT_EQ(mesh.Load("m.x", "pack"), plat::S_OK);
  ASSERT_EQ(mesh.materialCount, 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_NE(mesh.textures[i], nullptr) << i;
  // The mesh has one imageInfo for all its materials, and after loading it describes the last
  // picture, the DDS one.
  EXPECT_EQ(mesh.imageInfo.Width, 37u);
  EXPECT_EQ(mesh.imageInfo.ImageFileFormat, 4u);
  EXPECT_THAT(plat::RecordedMessageBoxes(), IsEmpty());
}

}  // namespace
