// Public X files that other tools wrote, read by the mesh loader: one cube in text, binary and
// compressed binary form, and a cube whose three materials name TGA pictures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gfx/D3DXMesh.h"
#include "platform/gfx/XFile.h"
#include "platform/fs/Fs.h"
#include "tests/graphics/device_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;

// Loads each sample X file in two ways and checks what comes out. Load goes through
// D3DXLoadMeshFromXA with a real mesh object on the test device and copies the counts, materials
// and texture names into a Loaded. Parse reads the bytes and calls ParseXFile without a device,
// which gives the tests the raw vertices, indices and attributes to compare. The folder is found
// relative to the source tree, and the fixture skips its tests when it is absent.
const std::string PUBLIC_DIR = std::string(Q7_SOURCE_DIR) + "/../shared/testdata/x/";

// Holds copies only, so it stays valid after Load has released the mesh and the material buffer.
// Entry i of textures belongs to entry i of materials.
struct Loaded {
  uint32_t vertices = 0, faces = 0;
  std::vector<plat::D3DMATERIAL9> materials;
  std::vector<std::string> textures;
};

class ModelPublicFilesTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    // Tested before the base set-up: the skip returns from here, so no device or window is made
    // for a test that cannot run.
    if (!std::filesystem::is_directory(PUBLIC_DIR))
      GTEST_SKIP() << "public X files not found in " << PUBLIC_DIR << " (../shared/testdata/x is absent)";
    RecordingTest::SetUp();
    ASSERT_TRUE(CreateWindowed(graphic));
  }

  Loaded Load(const std::string& name) {
    Loaded out;
    plat::D3DXBuffer* materials = nullptr;
    plat::D3DXMesh* mesh = nullptr;
    uint32_t count = 0;
    const std::string path = PUBLIC_DIR + name;
    EXPECT_EQ(plat::D3DXLoadMeshFromXA(path.c_str(), plat::D3DXMESH_SYSTEMMEM, graphic.device, nullptr, &materials,
                                       nullptr, &count, &mesh),
              plat::S_OK);
    // A failed load returns zero counts and empty lists, so the caller's checks fail instead of a
    // null mesh being used.
    if (!mesh) return out;
    out.vertices = mesh->GetNumVertices();
    out.faces = mesh->GetNumFaces();
    const auto* records = static_cast<const plat::D3DXMATERIAL*>(materials->GetBufferPointer());
    for (uint32_t i = 0; i < count; ++i) {
      out.materials.push_back(records[i].MatD3D);
      // A material without a picture still adds an empty name, which keeps both lists the same
      // length.
      out.textures.push_back(records[i].pTextureFilename ? records[i].pTextureFilename : "");
    }
    materials->Release();
    mesh->Release();
    return out;
  }

  static plat::gfx::MeshData Parse(const std::string& name) {
    std::string bytes;
    EXPECT_TRUE(plat::ReadWholeFile(PUBLIC_DIR + name, bytes)) << name;
    plat::gfx::MeshData data;
    EXPECT_TRUE(plat::gfx::ParseXFile(bytes, data)) << name;
    return data;
  }

  CGraphic graphic;
};

TEST_F(ModelPublicFilesTest, TheCubeIsOneMeshInEveryForm) {
  const Loaded text = Load("test_cube_text.x");
  // Six sides with four corners each give 24 vertices, and two triangles a side give 12 faces.
  EXPECT_EQ(text.vertices, 24u);
  EXPECT_EQ(text.faces, 12u);
  ASSERT_EQ(text.materials.size(), 1u);
  EXPECT_THAT(text.textures, ElementsAre(""));
  const plat::gfx::MeshData reference = Parse("test_cube_text.x");
  for (const char* name : {"test_cube_binary.x", "test_cube_compressed.x"}) {
    SCOPED_TRACE(name);
    const Loaded other = Load(name);
    EXPECT_EQ(other.vertices, text.vertices);
    EXPECT_EQ(other.faces, text.faces);
    ASSERT_EQ(other.materials.size(), 1u);
    // The text prints the exporter's floats with six decimals.
    const auto* a = reinterpret_cast<const float*>(&other.materials[0]);
    const auto* b = reinterpret_cast<const float*>(&text.materials[0]);
    // Rounding to six decimals moves a value by at most 0.0000005, well inside the tolerance. The
    // index printed on failure tells which float of the material differs.
    for (size_t i = 0; i < sizeof(plat::D3DMATERIAL9) / sizeof(float); ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << i;
    const plat::gfx::MeshData data = Parse(name);
    // Unlike the materials, the geometry must match the text form exactly.
    EXPECT_EQ(data.vertices, reference.vertices);
    EXPECT_EQ(data.indices, reference.indices);
    EXPECT_EQ(data.attributes, reference.attributes);
  }
}

TEST_F(ModelPublicFilesTest, TheTgaCubeNamesItsThreeTextures) {
  const Loaded cube = Load("kwxport_test_cubewithvcolors.x");
  EXPECT_EQ(cube.faces, 12u);
  ASSERT_EQ(cube.materials.size(), 3u);
  // Names as stored: absolute Windows paths, their backslashes written twice in the file.
  EXPECT_THAT(cube.textures, ElementsAre(EndsWith("\\\\data\\\\bottom.tga"), EndsWith("\\\\data\\\\top.tga"),
                                         EndsWith("\\\\data\\\\updown.tga")));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // name begins with this prefix.
  for (const std::string& name : cube.textures) EXPECT_EQ(name.rfind("C:\\\\code\\\\", 0), 0u) << name;
}

}  // namespace
