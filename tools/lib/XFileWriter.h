#pragma once
// X files (meshes with normals, texture coordinates and materials) for fixtures and sample data, in
// every form: text or binary tokens, either of them stored as it is or compressed.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct XMaterialDesc {
  std::array<float, 4> diffuse{1.0f, 1.0f, 1.0f, 1.0f};
  float power = 0.0f;
  std::array<float, 3> specular{0.0f, 0.0f, 0.0f};
  std::array<float, 3> emissive{0.0f, 0.0f, 0.0f};
  bool hasTexture = false;
  std::string texture;  // TextureFilename when hasTexture
};

struct XMeshDesc {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::vector<uint32_t>> faces;
  std::vector<std::array<float, 3>> normals;  // empty: no MeshNormals
  std::vector<std::vector<uint32_t>> normalFaces;
  std::vector<std::array<float, 2>> uvs;  // empty: no MeshTextureCoords
  std::vector<XMaterialDesc> materials;   // empty: no MeshMaterialList
  std::vector<uint32_t> faceMaterials;
  bool inFrame = false;  // wraps the mesh in a Frame with this transform (row-major)
  std::array<float, 16> frame{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The header's format field: "txt ", "bin ", "tzip" (compressed text), "bzip" (compressed binary).
enum class XForm { Text, Binary, TextZip, BinaryZip };

// doubles: 64-bit floats ("0064"; the binary form stores 8 bytes a float), else "0032".
std::string EncodeXFile(const XMeshDesc& mesh, XForm form, bool doubles);
bool WriteXFile(const std::string& path, const XMeshDesc& mesh, XForm form, bool doubles);
// Any body after a "tzip" or "bzip" header in the compressed form.
std::string CompressXFile(const std::string& header, const std::string& body);
// The text form with 32-bit floats.
std::string EncodeXFileText(const XMeshDesc& mesh);
bool WriteXFileText(const std::string& path, const XMeshDesc& mesh);

// A square of side 2 * half in the z = 0 plane, facing -z (clockwise seen from there), texture
// coordinates 0..1 from its top-left corner, one face of material 0.
XMeshDesc XQuad(float half, const XMaterialDesc& material);
