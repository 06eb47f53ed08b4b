/*
 * Builds meshes out of single quads: the box, sphere, disc and ground functions work out corner
 * points and hand them to XAddQuad, which appends the geometry and keeps the mesh's arrays in
 * step. Shapes are added to what the mesh already holds, so several can be combined in one. They
 * store only material indices; the caller fills mesh.materials. XUsePalette has to come last,
 * because it sizes the texture coordinates to the vertices present and replaces the material list.
 */
#include "tools/lib/XShapes.h"

#include <cmath>

namespace {

XVec3 Sub(const XVec3& a, const XVec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
XVec3 Cross(const XVec3& a, const XVec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const XVec3& a, const XVec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// A zero vector has no direction, so it yields -z instead of dividing by zero.
XVec3 Normalised(const XVec3& v) {
  const float length = std::sqrt(Dot(v, v));
  return length > 0.0f ? XVec3{v[0] / length, v[1] / length, v[2] / length} : XVec3{0.0f, 0.0f, -1.0f};
}

constexpr float PI = 3.14159265f;

}  // namespace

void XAddQuad(XMeshDesc& mesh, const XVec3& a, const XVec3& b, const XVec3& c, const XVec3& d, const XVec3& front,
              uint32_t material) {
  // Clockwise seen from the front: the cross product of the diagonals points at the viewer (it
  // holds for quads with a repeated corner too).
  const bool flip = Dot(Cross(Sub(c, a), Sub(d, b)), front) < 0.0f;
  // Read before the insert, so it is the index of this quad's first corner: the third quad added
  // to an empty mesh gets 8 to 11. Quads share no corners, which lets XUsePalette give each one
  // its own texture coordinates.
  const auto base = static_cast<uint32_t>(mesh.positions.size());
  if (flip) {
    // The reversed loop has the same outline but the opposite winding, so callers may pass the
    // corners either way round.
    mesh.positions.insert(mesh.positions.end(), {d, c, b, a});
  } else {
    mesh.positions.insert(mesh.positions.end(), {a, b, c, d});
  }
  const auto normal = static_cast<uint32_t>(mesh.normals.size());
  // The normal comes from front, not from the corners, and front may have any length. One entry
  // serves all four corners.
  mesh.normals.push_back(Normalised(front));
  mesh.faces.push_back({base, base + 1, base + 2, base + 3});
  mesh.normalFaces.push_back({normal, normal, normal, normal});
  mesh.faceMaterials.push_back(material);
}

// lo must not exceed hi on any axis: the six front directions are fixed, so swapped bounds would
// turn faces inward.
void XAddBox(XMeshDesc& mesh, const XVec3& lo, const XVec3& hi, uint32_t material) {
  const float x0 = lo[0], y0 = lo[1], z0 = lo[2], x1 = hi[0], y1 = hi[1], z1 = hi[2];
  XAddQuad(mesh, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}, {x0, y0, z0}, {0, 0, -1}, material);
  XAddQuad(mesh, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}, {x1, y0, z1}, {0, 0, 1}, material);
  XAddQuad(mesh, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, {x0, y0, z1}, {-1, 0, 0}, material);
  XAddQuad(mesh, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, {x1, y0, z0}, {1, 0, 0}, material);
  XAddQuad(mesh, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, {x0, y1, z0}, {0, 1, 0}, material);
  XAddQuad(mesh, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {0, -1, 0}, material);
}

void XAddSphere(XMeshDesc& mesh, float radius, int rings, int segments, bool inward, uint32_t materials) {
  const auto point = [&](int ring, int segment) {
    const float theta = PI * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2.0f * PI * static_cast<float>(segment) / static_cast<float>(segments);
    return XVec3{radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                 radius * std::sin(theta) * std::sin(phi)};
  };
  for (int ring = 0; ring < rings; ++ring) {
    // Integer division spreads the rings over the materials: with 12 rings and 6 materials, ring 5
    // gets 5 * 6 / 12 = 2.
    const auto material = static_cast<uint32_t>(ring * static_cast<int>(materials) / rings);
    for (int segment = 0; segment < segments; ++segment) {
      const XVec3 a = point(ring, segment), b = point(ring, segment + 1), c = point(ring + 1, segment + 1),
                  d = point(ring + 1, segment);
      // The sphere is centred on the origin, so the middle of the quad doubles as its outward
      // direction.
      XVec3 centre{(a[0] + b[0] + c[0] + d[0]) / 4, (a[1] + b[1] + c[1] + d[1]) / 4, (a[2] + b[2] + c[2] + d[2]) / 4};
      if (inward) centre = {-centre[0], -centre[1], -centre[2]};
      XAddQuad(mesh, a, b, c, d, centre, material);
    }
  }
}

void XAddDisc(XMeshDesc& mesh, float radius, int segments, uint32_t material) {
  for (int segment = 0; segment < segments; ++segment) {
    const float p0 = 2.0f * PI * static_cast<float>(segment) / static_cast<float>(segments);
    const float p1 = 2.0f * PI * static_cast<float>(segment + 1) / static_cast<float>(segments);
    const XVec3 a{0, 0, 0}, b{radius * std::cos(p0), radius * std::sin(p0), 0},
        c{radius * std::cos(p1), radius * std::sin(p1), 0};
    // A quad whose last corner repeats the centre: a triangle of the fan.
    XAddQuad(mesh, a, b, c, a, {0, 0, -1}, material);
  }
}

void XAddGround(XMeshDesc& mesh, float width, float depth, int cellsX, int cellsZ) {
  const float cw = width / static_cast<float>(cellsX), cd = depth / static_cast<float>(cellsZ);
  for (int i = 0; i < cellsX; ++i) {
    for (int k = 0; k < cellsZ; ++k) {
      const float x0 = -width / 2 + cw * static_cast<float>(i), z0 = -depth / 2 + cd * static_cast<float>(k);
      XAddQuad(mesh, {x0, 0, z0 + cd}, {x0 + cw, 0, z0 + cd}, {x0 + cw, 0, z0}, {x0, 0, z0}, {0, 1, 0},
               static_cast<uint32_t>((i + k) % 2));
    }
  }
}

XMaterialDesc XColour(float r, float g, float b, float a) {
  XMaterialDesc m;
  m.diffuse = {r, g, b, a};
  return m;
}

std::vector<uint32_t> XUsePalette(XMeshDesc& mesh, const std::string& texture, uint32_t* width) {
  constexpr uint32_t BAND = 8;
  // The width doubles from 8 until each colour has a band: 6 colours need 48 texels, so it becomes
  // 64. Texels past the last band stay opaque black.
  const auto colours = static_cast<uint32_t>(mesh.materials.size());
  *width = BAND;
  while (*width < BAND * colours) *width *= 2;
  std::vector<uint32_t> pixels(static_cast<size_t>(*width) * BAND, 0xFF000000u);
  // Clamps to 0..1 first, so a channel can't spill into its neighbour's bits, then rounds: 0.5
  // gives 128.
  const auto channel = [](float f) { return static_cast<uint32_t>(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f + 0.5f); };
  for (uint32_t m = 0; m < colours; ++m) {
    const XMaterialDesc& material = mesh.materials[m];
    const uint32_t argb = channel(material.diffuse[3]) << 24 | channel(material.diffuse[0]) << 16 |
                          channel(material.diffuse[1]) << 8 | channel(material.diffuse[2]);
    for (uint32_t y = 0; y < BAND; ++y)
      for (uint32_t x = m * BAND; x < (m + 1) * BAND; ++x) pixels[static_cast<size_t>(y) * *width + x] = argb;
  }
  mesh.uvs.assign(mesh.positions.size(), {0.0f, 0.5f});
  for (size_t face = 0; face < mesh.faces.size(); ++face) {
    // Aims at the middle of the band, away from neighbouring colours: material 2 at width 64 gives
    // (16 + 4) / 64 = 0.3125.
    const float u = (static_cast<float>(mesh.faceMaterials[face] * BAND) + BAND / 2.0f) / static_cast<float>(*width);
    for (uint32_t vertex : mesh.faces[face]) mesh.uvs[vertex] = {u, 0.5f};
    // Reset only after u has been derived from the old index; 0 is the one material left below.
    mesh.faceMaterials[face] = 0;
  }
  XMaterialDesc white;
  white.hasTexture = true;
  white.texture = texture;
  mesh.materials = {white};
  return pixels;
}
