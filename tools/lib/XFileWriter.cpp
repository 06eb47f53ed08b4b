#include "tools/lib/XFileWriter.h"

#include <cstdio>

#include "platform/fs/Fs.h"

namespace {

std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(f));
  return buf;
}

template <size_t N>
std::string Vectors(const std::vector<std::array<float, N>>& list) {
  std::string s = std::to_string(list.size()) + ";\n";
  for (size_t i = 0; i < list.size(); ++i) {
    s += "  ";
    for (float f : list[i]) s += Num(f) + ";";
    s += i + 1 < list.size() ? ",\n" : ";\n";
  }
  return s;
}

std::string Faces(const std::vector<std::vector<uint32_t>>& faces) {
  std::string s = std::to_string(faces.size()) + ";\n";
  for (size_t i = 0; i < faces.size(); ++i) {
    s += "  " + std::to_string(faces[i].size()) + ";";
    for (size_t k = 0; k < faces[i].size(); ++k) s += (k ? "," : "") + std::to_string(faces[i][k]);
    s += i + 1 < faces.size() ? ";,\n" : ";;\n";
  }
  return s;
}

std::string Material(const XMaterialDesc& m) {
  std::string s = "Material {\n  ";
  for (float f : m.diffuse) s += Num(f) + ";";
  s += ";\n  " + Num(m.power) + ";\n  ";
  for (float f : m.specular) s += Num(f) + ";";
  s += ";\n  ";
  for (float f : m.emissive) s += Num(f) + ";";
  s += ";\n";
  if (m.hasTexture) s += "  TextureFilename { \"" + m.texture + "\"; }\n";
  return s + " }\n";
}

}  // namespace

std::string EncodeXFileText(const XMeshDesc& mesh) {
  std::string body = "Mesh {\n" + Vectors(mesh.positions) + Faces(mesh.faces);
  if (!mesh.normals.empty()) body += "MeshNormals {\n" + Vectors(mesh.normals) + Faces(mesh.normalFaces) + "}\n";
  if (!mesh.uvs.empty()) body += "MeshTextureCoords {\n" + Vectors(mesh.uvs) + "}\n";
  if (!mesh.materials.empty()) {
    body += "MeshMaterialList {\n" + std::to_string(mesh.materials.size()) + ";\n" +
            std::to_string(mesh.faceMaterials.size()) + ";\n";
    for (size_t i = 0; i < mesh.faceMaterials.size(); ++i)
      body += (i ? "," : "  ") + std::to_string(mesh.faceMaterials[i]);
    body += ";;\n";
    for (const XMaterialDesc& m : mesh.materials) body += Material(m);
    body += "}\n";
  }
  body += "}\n";
  if (mesh.inFrame) {
    std::string frame = "Frame Root {\nFrameTransformMatrix {\n  ";
    for (size_t i = 0; i < mesh.frame.size(); ++i) frame += Num(mesh.frame[i]) + (i + 1 < mesh.frame.size() ? "," : ";;\n");
    body = frame + "}\n" + body + "}\n";
  }
  return "xof 0302txt 0032\n" + body;
}

bool WriteXFileText(const std::string& path, const XMeshDesc& mesh) {
  return plat::WriteFileAtomic(path, EncodeXFileText(mesh));
}

XMeshDesc XQuad(float half, const XMaterialDesc& material) {
  XMeshDesc mesh;
  mesh.positions = {{-half, half, 0.0f}, {half, half, 0.0f}, {half, -half, 0.0f}, {-half, -half, 0.0f}};
  mesh.faces = {{0, 1, 2, 3}};
  mesh.normals = {{0.0f, 0.0f, -1.0f}};
  mesh.normalFaces = {{0, 0, 0, 0}};
  mesh.uvs = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  mesh.materials = {material};
  mesh.faceMaterials = {0};
  return mesh;
}
