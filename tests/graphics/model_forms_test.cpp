// X files in every form (text, binary, compressed text, compressed binary; 32- and 64-bit floats):
// each reads into the mesh of the text form, and a damaged binary or compressed file is refused
// with the load box, never read out of bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/CXFile.h"
#include "platform/gfx/XFile.h"
#include "tests/graphics/device_support.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XShapes.h"

namespace {

using plat::gfx::MeshData;

constexpr struct {
  XForm form;
  bool doubles;
  const char* header;
} FORMS[] = {
    {XForm::Text, false, "xof 0302txt 0032"},    {XForm::Text, true, "xof 0302txt 0064"},
    {XForm::Binary, false, "xof 0302bin 0032"},  {XForm::Binary, true, "xof 0302bin 0064"},
    {XForm::TextZip, false, "xof 0302tzip0032"}, {XForm::TextZip, true, "xof 0302tzip0064"},
    {XForm::BinaryZip, false, "xof 0302bzip0032"}, {XForm::BinaryZip, true, "xof 0302bzip0064"},
};

// A sphere in a moved frame: two materials (one textured), normals, texture coordinates of no
// short decimal form; its text and binary bodies are larger than one compressed block.
XMeshDesc Sphere() {
  XMeshDesc mesh;
  mesh.materials = {XColour(0.1f, 0.2f, 0.3f), XColour(1.0f / 3.0f, 0.5f, 0.75f)};
  mesh.materials[0].power = 7.5f;
  mesh.materials[0].specular = {0.25f, 0.5f, 1.0f};
  mesh.materials[1].emissive = {0.125f, 0.0f, 1.0f};
  mesh.materials[1].hasTexture = true;
  mesh.materials[1].texture = "tex.png";
  XAddSphere(mesh, 10.0f / 3.0f, 16, 32, false, 2);
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    mesh.uvs.push_back({static_cast<float>(i) * 0.0013f, 1.0f - static_cast<float>(i) * 0.0007f});
  mesh.inFrame = true;
  mesh.frame = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0.5f, -2.0f, 3.0f, 1};
  return mesh;
}

void ExpectSameMesh(const MeshData& got, const MeshData& want) {
  EXPECT_EQ(got.vertices, want.vertices);  // positions, normals, texture coordinates
  EXPECT_EQ(got.indices, want.indices);
  EXPECT_EQ(got.attributes, want.attributes);
  ASSERT_EQ(got.materials.size(), want.materials.size());
  for (size_t i = 0; i < want.materials.size(); ++i) {
    EXPECT_EQ(std::memcmp(&got.materials[i].material, &want.materials[i].material, sizeof(plat::D3DMATERIAL9)), 0) << i;
    EXPECT_EQ(got.materials[i].hasTexture, want.materials[i].hasTexture) << i;
    EXPECT_EQ(got.materials[i].texture, want.materials[i].texture) << i;
  }
}

class ModelFormsTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ASSERT_TRUE(CreateWindowed(graphic));
    WritePng(dir.File("tex.png"), 2, 2, std::vector<uint32_t>(4, 0xFF102030), true);
  }

  // Loads the bytes as "m.x" through the game's loader; every failure shows the load box.
  plat::HRESULT Load(const std::string& bytes, CXFile& mesh) {
    plat::ClearRecordedMessageBoxes();
    q7test::WriteFile(dir.File("m.x"), bytes);
    const plat::HRESULT hr = mesh.Load("m.x", "pack");
    const auto boxes = plat::RecordedMessageBoxes();
    if (plat::FAILED(hr)) {
      EXPECT_EQ(mesh.mesh, nullptr);
      EXPECT_EQ(boxes.size(), 1u);
      if (!boxes.empty()) {
        EXPECT_EQ(boxes[0].text, "データロードに失敗しました");
      }
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    return hr;
  }

  CGraphic graphic;
};

TEST_F(ModelFormsTest, EveryFormReadsIntoTheMeshOfTheText) {
  const XMeshDesc sphere = Sphere();
  MeshData text;
  ASSERT_TRUE(plat::gfx::ParseXFile(EncodeXFileText(sphere), text));
  ASSERT_EQ(text.vertices.size() / 8, sphere.positions.size());
  ASSERT_EQ(text.attributes.size(), sphere.faces.size() * 2);
  EXPECT_EQ(text.materials[1].texture, "tex.png");
  EXPECT_FLOAT_EQ(text.materials[0].material.Power, 7.5f);
  EXPECT_EQ(text.vertices[0], -sphere.positions[0][1] + 0.5f);  // the frame turns x into -y and moves it

  for (const auto& f : FORMS) {
    SCOPED_TRACE(f.header);
    const std::string bytes = EncodeXFile(sphere, f.form, f.doubles);
    ASSERT_EQ(bytes.substr(0, 16), f.header);
    if (f.form == XForm::TextZip || f.form == XForm::BinaryZip) {
      // More than one block: later blocks refer back into earlier ones.
      uint32_t total = 0;
      std::memcpy(&total, bytes.data() + 16, 4);
      EXPECT_GT(total, 16u + 32768u);
      EXPECT_LT(bytes.size(), total / 2);
    }
    MeshData got;
    ASSERT_TRUE(plat::gfx::ParseXFile(bytes, got));
    ExpectSameMesh(got, text);

    CXFile mesh(&graphic);
    ASSERT_EQ(Load(bytes, mesh), plat::S_OK);
    EXPECT_EQ(mesh.mesh->GetNumVertices(), text.vertices.size() / 8);
    EXPECT_EQ(mesh.mesh->GetNumFaces(), text.attributes.size());
    ASSERT_EQ(mesh.materialCount, 2u);
    EXPECT_EQ(mesh.materials[1].Diffuse.r, 1.0f / 3.0f);
    EXPECT_EQ(mesh.textures[0], nullptr);
    EXPECT_NE(mesh.textures[1], nullptr);
  }
}

// Puts a little-endian value into the bytes at `at`.
std::string Patched(std::string s, size_t at, uint32_t value, size_t bytes = 4) {
  for (size_t i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return s;
}

TEST_F(ModelFormsTest, DamagedBinaryAndCompressedFilesAreRefused) {
  const XMeshDesc quad = XQuad(1.0f, XColour(1, 1, 1));
  const std::string binary = EncodeXFile(quad, XForm::Binary, false);
  const std::string zipped = EncodeXFile(quad, XForm::BinaryZip, false);
  // The binary body begins: name "Mesh" (token at 16, length at 18), '{' at 26, an integer list
  // (count at 30, the vertex count at 34), then the positions' float list (count at 40, first at 44).
  ASSERT_EQ(binary.substr(22, 4), "Mesh");
  ASSERT_EQ(binary[34], 4);
  ASSERT_EQ(binary[40], 12);
  // The compressed file: the whole size at 16, then one block: its size at 20, its compressed size
  // at 22, "CK" at 24.
  ASSERT_EQ(zipped.substr(24, 2), "CK");
  uint32_t total = 0, block = 0, packed = 0;
  std::memcpy(&total, zipped.data() + 16, 4);
  std::memcpy(&block, zipped.data() + 20, 2);
  std::memcpy(&packed, zipped.data() + 22, 2);
  ASSERT_EQ(total, binary.size());
  ASSERT_EQ(block, binary.size() - 16);

  std::string nanFloat = binary;
  const uint32_t nan = 0x7FC00000u;
  std::memcpy(nanFloat.data() + 44, &nan, 4);
  std::string hugeDouble = EncodeXFile(quad, XForm::Binary, true);
  const double huge = 1e300;
  std::memcpy(hugeDouble.data() + 44, &huge, 8);
  std::string hugeText = EncodeXFileText(quad);
  hugeText.replace(hugeText.find("-1;1;0;"), 7, "-1;1e300;0;");
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"64-bit float past the float range", hugeDouble},
      {"text number past the float range", hugeText},
      {"name longer than the file", Patched(binary, 18, 0xFFFFFFF0u)},
      {"integer list longer than the file", Patched(binary, 30, 0x40000000u)},
      {"float list longer than the file", Patched(binary, 40, 0x3FFFFFFFu)},
      {"vertex count past the floats", Patched(binary, 34, 5)},
      {"unknown token", Patched(binary, 26, 99, 2)},
      {"template keyword inside an object", Patched(binary, 26, 41, 2)},
      {"float that is no number", nanFloat},
      {"odd byte at the end", binary + '\x0a'},
      {"64-bit floats announced, 32-bit stored", Patched(binary, 12, 0x34363030u)},
      {"stated size past the blocks", Patched(zipped, 16, total + 1)},
      {"stated size before the block ends", Patched(zipped, 16, total - 1)},
      {"stated size of 4 GB", Patched(zipped, 16, 0xFFFFFFFFu)},
      {"block larger than it inflates", Patched(zipped, 20, block + 1, 2)},
      {"block smaller than it inflates", Patched(zipped, 20, block - 1, 2)},
      {"block above 32 KB", Patched(zipped, 20, 32769, 2)},
      {"compressed size past the file", Patched(zipped, 22, packed + 1, 2)},
      {"compressed size without room for CK", Patched(zipped, 22, 1, 2)},
      {"no CK", Patched(zipped, 24, 'C' | 'X' << 8, 2)},
      {"deflate data damaged", Patched(zipped, 26, 0xFFFFFFFFu)},
      {"unknown form", Patched(binary, 8, 'b' | 'i' << 8 | 'n' << 16 | '2' << 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CXFile mesh(&graphic);
    EXPECT_TRUE(plat::FAILED(Load(c.bytes, mesh)));
  }

  // Cut anywhere, each form fails cleanly; damaged anywhere, it loads or fails cleanly.
  for (const auto& f : FORMS) {
    SCOPED_TRACE(f.header);
    const std::string bytes = EncodeXFile(quad, f.form, f.doubles);
    const size_t whole = f.form == XForm::Text ? bytes.rfind('}') + 1 : bytes.size();  // text may end in blanks
    MeshData data;
    for (size_t size = 0; size < whole; ++size)
      EXPECT_FALSE(plat::gfx::ParseXFile(bytes.substr(0, size), data)) << size;
    for (size_t at = 16; at < bytes.size(); ++at)
      for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ flip);
        if (plat::gfx::ParseXFile(damaged, data)) {
          EXPECT_FALSE(data.indices.empty());
        }
      }
  }
}

// A small compressed file may not stand for a huge mesh: past 8 MB inflated, or past two million
// numbers, it is refused with the load box, though the mesh in it is sound.
TEST_F(ModelFormsTest, CompressedFilesStandingForHugeMeshesAreRefused) {
  const std::string quad = EncodeXFileText(XQuad(1.0f, XColour(1, 1, 1)));
  const std::string body = quad.substr(16);
  const auto zipped = [&](const std::string& padding) {
    return CompressXFile("xof 0302tzip0032", body + "Padding {" + padding + "}\n");
  };
  CXFile small(&graphic);
  ASSERT_EQ(Load(zipped(std::string(1000, ' ')), small), plat::S_OK);  // unused objects are skipped

  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"9 MB of blanks", zipped(std::string(9u << 20, ' '))},
      {"two million and one numbers", zipped([] {
         std::string ones;
         for (int i = 0; i < (1 << 21) + 1; ++i) ones += "1,";
         return ones;
       }())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_LT(c.bytes.size(), 200000u);
    CXFile mesh(&graphic);
    EXPECT_TRUE(plat::FAILED(Load(c.bytes, mesh)));
  }
}

}  // namespace
