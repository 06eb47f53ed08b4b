#pragma once
// Inside the graphics device: X files of every form, read into one triangle mesh.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/Types.h"

namespace plat::gfx {

struct MeshMaterial {
  D3DMATERIAL9 material;
  bool hasTexture;
  std::string texture;  // bytes as stored
};

struct MeshData {
  std::vector<float> vertices;       // 8 floats a vertex: position, normal, u, v
  std::vector<uint32_t> indices;     // 3 a triangle
  std::vector<uint32_t> attributes;  // material number of each triangle
  std::vector<MeshMaterial> materials;
};

// The header's format ("txt ", "bin ", "tzip", "bzip") and float size ("0032", "0064") pick how the
// body is read; one parser reads the tokens of every form. False for anything but a valid X file
// holding at least one mesh: every count is checked against the numbers present and every index
// against the list it points into.
bool ParseXFile(const std::string& bytes, MeshData& out);

}  // namespace plat::gfx
