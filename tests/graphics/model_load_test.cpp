// Loading X-file meshes: what reaches the object, how bad files and missing textures are
// refused, and the device calls of a model draw (recording device).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/CXFile.h"
#include "tests/graphics/device_support.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XFileWriter.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

XMaterialDesc Colour(float r, float g, float b, const char* texture = nullptr) {
  XMaterialDesc m;
  m.diffuse = {r, g, b, 1.0f};
  if (texture) {
    m.hasTexture = true;
    m.texture = texture;
  }
  return m;
}

class ModelLoadTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    ASSERT_TRUE(CreateWindowed(graphic));
    WritePng(dir.File("tex.png"), 2, 2, std::vector<uint32_t>(4, 0xFF102030), true);
  }

  plat::HRESULT LoadText(const std::string& text) {
    q7test::WriteFile(dir.File("m.x"), text);
    return mesh.Load("m.x", "pack");
  }
  plat::HRESULT LoadMesh(const XMeshDesc& desc) { return LoadText(EncodeXFileText(desc)); }

  std::vector<float> Vertices() {
    void* data = nullptr;
    EXPECT_EQ(mesh.mesh->LockVertexBuffer(0, &data), plat::S_OK);
    std::vector<float> v(static_cast<const float*>(data), static_cast<const float*>(data) + mesh.mesh->GetNumVertices() * 8);
    mesh.mesh->UnlockVertexBuffer();
    return v;
  }

  // Draws as a model command would, with identity matrices.
  void DrawModel(float u, float v, int32_t blend, uint8_t alpha, uint32_t color) {
    plat::D3DMATRIX identity{};
    for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
    mesh.Draw(&identity, &identity, &identity, u, v, blend, alpha, color);
  }

  CGraphic graphic;
  CXFile mesh{&graphic};
};

TEST_F(ModelLoadTest, QuadWithTwoMaterialsReachesTheObject) {
  XMeshDesc quad = XQuad(1.0f, Colour(1.0f, 0.0f, 0.0f, "tex.png"));
  quad.materials.push_back(Colour(0.0f, 0.5f, 0.0f));
  ASSERT_EQ(LoadMesh(quad), plat::S_OK);
  ASSERT_NE(mesh.mesh, nullptr);
  EXPECT_EQ(mesh.mesh->GetNumVertices(), 4u);
  EXPECT_EQ(mesh.mesh->GetNumFaces(), 2u);  // the quad is fanned into two triangles
  ASSERT_EQ(mesh.materialCount, 2u);
  EXPECT_EQ(mesh.materials[0].Ambient.r, 1.0f);  // ambient is the diffuse colour
  EXPECT_EQ(mesh.materials[1].Ambient.g, 0.5f);
  EXPECT_NE(mesh.textures[0], nullptr);
  EXPECT_EQ(mesh.textures[1], nullptr);
  EXPECT_EQ(mesh.imageInfo.Width, 2u);
  EXPECT_NE(mesh.adjacency, nullptr);
  EXPECT_THAT(plat::RecordedMessageBoxes(), IsEmpty());
  // Position, normal and texture coordinates of the first corner.
  const std::vector<float> v = Vertices();
  EXPECT_THAT(std::vector<float>(v.begin(), v.begin() + 8), ElementsAre(-1, 1, 0, 0, 0, -1, 0, 0));
}

TEST_F(ModelLoadTest, FramesMoveTheMeshAndNormalsSplitVertices) {
  // Two triangles sharing an edge with a normal of their own each: four positions, six vertices.
  XMeshDesc desc;
  desc.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  desc.faces = {{0, 2, 1}, {1, 2, 3}};
  desc.normals = {{0, 0, -1}, {0, 0, 1}};
  desc.normalFaces = {{0, 0, 0}, {1, 1, 1}};
  desc.inFrame = true;
  desc.frame = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
  ASSERT_EQ(LoadMesh(desc), plat::S_OK);
  EXPECT_EQ(mesh.mesh->GetNumVertices(), 6u);
  EXPECT_EQ(mesh.materialCount, 1u);  // no material list: one white material
  EXPECT_EQ(mesh.materials[0].Diffuse.r, 1.0f);
  const std::vector<float> v = Vertices();
  EXPECT_THAT(std::vector<float>(v.begin(), v.begin() + 3), ElementsAre(10, 20, 30));
}

TEST_F(ModelLoadTest, SubsetsDrawTheirMaterialsTrianglesInMaterialOrder) {
  XMeshDesc desc;
  desc.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  desc.faces = {{0, 2, 1}, {1, 2, 3}, {0, 3, 1}};
  desc.materials = {Colour(1, 0, 0), Colour(0, 1, 0)};
  desc.faceMaterials = {1, 0, 1};
  ASSERT_EQ(LoadMesh(desc), plat::S_OK);
  recorder->ClearCalls();
  DrawModel(0.0f, 0.0f, 0, 255, 0);
  std::vector<std::string> draws;
  for (const std::string& c : recorder->Calls())
    if (c.rfind("SetMaterial", 0) == 0 || c.rfind("SetTexture(0", 0) == 0 || c.rfind("DrawIndexed", 0) == 0)
      draws.push_back(c);
  // Material 0 owns one triangle, material 1 two; stage 0 is emptied after the last subset.
  EXPECT_THAT(draws, ElementsAre("SetMaterial()", "SetTexture(0,0)", "DrawIndexedPrimitiveUP(4,0,4,1,102,32)",
                                 "SetMaterial()", "SetTexture(0,0)", "DrawIndexedPrimitiveUP(4,0,4,2,102,32)",
                                 "SetTexture(0,0)"));
}

TEST_F(ModelLoadTest, MalformedFilesAreRefusedWithTheLoadBox) {
  const std::string quad = EncodeXFileText(XQuad(1.0f, Colour(1, 1, 1)));
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = quad;
    const size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"face index past the vertices", replaced("4;0,1,2,3;", "4;0,1,2,9;")},
      {"more vertices than numbers", replaced("Mesh {\n4;", "Mesh {\n40;")},
      {"normal index past the normals", replaced("4;0,0,0,0;", "4;0,0,0,1;")},
      {"normal face of another size", replaced("4;0,0,0,0;", "3;0,0,0;")},
      {"texture coordinates not one per vertex", replaced("MeshTextureCoords {\n4;", "MeshTextureCoords {\n3;")},
      {"material index past the list", replaced("1;\n  0;;", "1;\n  1;;")},
      {"fewer materials than counted", replaced("MeshMaterialList {\n1;", "MeshMaterialList {\n2;")},
      {"face of two corners", replaced("4;0,1,2,3;", "2;0,1;")},
      {"unbalanced braces", quad.substr(0, quad.size() - 3)},
      {"unterminated string", replaced("1;\n  0;;", "1;\n  0;; \"open")},
      {"negative count", replaced("Mesh {\n4;", "Mesh {\n-4;")},
      {"text under a binary header", replaced("txt ", "bin ")},
      {"no mesh", "xof 0302txt 0032\nHeader { 1; 0; 1; }\n"},
      {"cut header", "xof 03"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ClearRecordedMessageBoxes();
    CXFile fresh(&graphic);
    q7test::WriteFile(dir.File("m.x"), c.text);
    EXPECT_TRUE(plat::FAILED(fresh.Load("m.x", "pack")));
    EXPECT_EQ(fresh.mesh, nullptr);
    EXPECT_EQ(fresh.materialCount, 0u);
    const auto boxes = plat::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "データロードに失敗しました");
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].type, plat::MB_OK);
    EXPECT_TRUE(boxes[0].caption.ends_with("m.x")) << boxes[0].caption;
  }
}

TEST_F(ModelLoadTest, LooseFormsOfTheTextAreRead) {
  // Comments, templates, named and referenced materials, ";," separators and exponents.
  const std::string text =
      "xof 0303txt 0032\n"
      "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; [...] }\n"
      "# a comment\n"
      "Material Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
      "Mesh Quad { 4; -1.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;-1.0;0.0;, -1.0;-1.0;0e0;;  // corners\n"
      "  1; 4;0,1,2,3;;\n"
      "  MeshMaterialList { 2; 1; 0;; {Red} Material { 1.0;1.0;1.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;;\n"
      "    TextureFilename { \"tex.png\"; } } } }\n";
  ASSERT_EQ(LoadText(text), plat::S_OK);
  ASSERT_EQ(mesh.materialCount, 2u);
  EXPECT_EQ(mesh.materials[0].Diffuse.r, 1.0f);
  EXPECT_EQ(mesh.materials[0].Diffuse.g, 0.0f);
  EXPECT_EQ(mesh.textures[0], nullptr);
  EXPECT_NE(mesh.textures[1], nullptr);
}

TEST_F(ModelLoadTest, MissingTextureStopsTheMaterials) {
  XMeshDesc quad = XQuad(1.0f, Colour(1, 0, 0, "gone.png"));
  quad.materials.push_back(Colour(0, 1, 0, "tex.png"));
  EXPECT_EQ(LoadMesh(quad), plat::E_FAIL);
  const auto boxes = plat::RecordedMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "gone.png");
  EXPECT_EQ(boxes[0].caption, "テクスチャロード失敗");
  EXPECT_EQ(mesh.textures[1], nullptr);  // the materials after it are not set up
  EXPECT_EQ(mesh.materials[1].Diffuse.g, 0.0f);
}

TEST_F(ModelLoadTest, MeshFoundNowhereLoadsNothingAndDrawsNothing) {
  EXPECT_EQ(mesh.Load("nothere.x", "pack"), plat::S_OK);
  EXPECT_EQ(mesh.mesh, nullptr);
  EXPECT_EQ(mesh.materialCount, 0u);
  EXPECT_THAT(plat::RecordedMessageBoxes(), IsEmpty());
  recorder->ClearCalls();
  DrawModel(0.5f, 0.5f, 1, 255, 0);
  EXPECT_THAT(recorder->CallsStartingWith("DrawIndexed"), IsEmpty());
}

TEST_F(ModelLoadTest, ScrollMovesTextureCoordinatesOnEveryDraw) {
  ASSERT_EQ(LoadMesh(XQuad(1.0f, Colour(1, 1, 1))), plat::S_OK);
  const std::vector<float> before = Vertices();
  DrawModel(0.0f, 0.0f, 0, 255, 0);
  EXPECT_EQ(Vertices(), before);
  DrawModel(0.001f, 0.0f, 0, 255, 0);
  DrawModel(0.001f, 0.0f, 0, 255, 0);
  const std::vector<float> after = Vertices();
  for (size_t i = 0; i < after.size(); i += 8) {
    EXPECT_FLOAT_EQ(after[i + 6], before[i + 6] + 0.001f + 0.001f);
    EXPECT_EQ(after[i + 7], before[i + 7]);
  }
}

TEST_F(ModelLoadTest, ColouredModelsWriteNoDepthAndUseStageOne) {
  ASSERT_EQ(LoadMesh(XQuad(1.0f, Colour(1, 1, 1))), plat::S_OK);
  auto stateCalls = [&] {
    std::vector<std::string> out;
    for (const std::string& c : recorder->Calls())
      if (c.rfind("SetRenderState(14,", 0) == 0 || c.rfind("SetRenderState(60,", 0) == 0 ||
          c.rfind("SetTextureStageState(1,", 0) == 0)
        out.push_back(c);
    return out;
  };
  recorder->ClearCalls();
  DrawModel(0.0f, 0.0f, 1, 255, 0);
  EXPECT_THAT(stateCalls(), ElementsAre("SetRenderState(14,1)"));
  recorder->ClearCalls();
  DrawModel(0.0f, 0.0f, 1, 128, 0x202020);
  EXPECT_THAT(stateCalls(),
              ElementsAre("SetRenderState(60,2149589024)", "SetTextureStageState(1,1,7)", "SetTextureStageState(1,2,1)",
                          "SetTextureStageState(1,3,3)", "SetTextureStageState(1,4,4)", "SetTextureStageState(1,5,1)",
                          "SetTextureStageState(1,6,3)", "SetRenderState(14,0)", "SetRenderState(14,1)",
                          "SetTextureStageState(1,1,1)", "SetTextureStageState(1,4,1)"));
}

}  // namespace
