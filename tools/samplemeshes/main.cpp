// samplemeshes DIR: writes every X file of the sample data set into DIR: sky domes, grounds that
// tile along the depth axis (20 units deep), scenery of boxes, the lens-flare discs and a moon;
// each mesh takes its colours from a palette picture of its own, <mesh>.png (a name that fits a pack
// entry). The meshes take the eight forms of X files in turn (text, binary and both compressed
// forms; 32- and 64-bit floats), so that playing the sample data loads every form.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/lib/PngWriter.h"
#include "tools/lib/XShapes.h"

namespace {

struct Rgb {
  float r, g, b;
};

XMeshDesc SkyDome(float radius, Rgb top, Rgb bottom) {
  XMeshDesc mesh;
  constexpr int BANDS = 6;
  for (int i = 0; i < BANDS; ++i) {
    const float t = static_cast<float>(i) / (BANDS - 1);
    mesh.materials.push_back(XColour(top.r + (bottom.r - top.r) * t, top.g + (bottom.g - top.g) * t,
                                     top.b + (bottom.b - top.b) * t));
  }
  XAddSphere(mesh, radius, 12, 24, true, BANDS);
  return mesh;
}

XMeshDesc Ground(float width, Rgb a, Rgb b) {
  XMeshDesc mesh;
  mesh.materials = {XColour(a.r, a.g, a.b), XColour(b.r, b.g, b.b)};
  XAddGround(mesh, width, 20.0f, static_cast<int>(width / 10.0f), 2);
  return mesh;
}

// Boxes spread over a 20-deep tile in a fixed pattern, their bottoms at y = base, heights around
// `height`; withGround adds a checkered ground under them.
XMeshDesc Scenery(Rgb colour, float base, float height, int count, bool withGround) {
  XMeshDesc mesh;
  mesh.materials = {XColour(colour.r, colour.g, colour.b), XColour(colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f)};
  for (int i = 0; i < count; ++i) {
    // Spread over x -40..40 but clear of the camera's lane (|x| < 12).
    float x = static_cast<float>((i * 37) % 80 - 40) + (i % 2 ? 4.0f : -4.0f);
    if (std::fabs(x) < 12.0f) x = x < 0.0f ? x - 12.0f : x + 12.0f;
    const float z = static_cast<float>((i * 13) % 20 - 10);
    const float w = 1.5f + static_cast<float>(i % 3);
    const float h = height * (0.5f + 0.25f * static_cast<float>(i % 3));
    XAddBox(mesh, {x - w, base, z - w}, {x + w, base + h, z + w}, static_cast<uint32_t>(i % 2));
  }
  if (withGround) XAddGround(mesh, 200.0f, 20.0f, 20, 2);
  return mesh;
}

XMeshDesc Disc(Rgb colour) {
  XMeshDesc mesh;
  mesh.materials = {XColour(colour.r, colour.g, colour.b)};
  XAddDisc(mesh, 1.0f, 16, 0);
  return mesh;
}

XMeshDesc Moon() {
  XMeshDesc mesh;
  mesh.materials = {XColour(0.9f, 0.9f, 0.8f), XColour(0.6f, 0.6f, 0.6f)};
  XAddSphere(mesh, 1.0f, 8, 16, false, 2);
  return mesh;
}

XMeshDesc Pedestal() {
  XMeshDesc mesh;
  mesh.materials = {XColour(0.7f, 0.5f, 0.6f), XColour(0.4f, 0.2f, 0.3f)};
  for (int step = 0; step < 4; ++step) {
    const float half = 12.0f - 3.0f * static_cast<float>(step);
    XAddBox(mesh, {-half, static_cast<float>(step) - 2.0f, 20.0f - half}, {half, static_cast<float>(step) - 1.0f, 20.0f + half},
            static_cast<uint32_t>(step % 2));
  }
  return mesh;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: samplemeshes DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  const struct {
    const char* name;
    XMeshDesc mesh;
  } files[] = {
      {"chsel_x1.x", SkyDome(100.0f, {0.1f, 0.1f, 0.4f}, {0.5f, 0.3f, 0.6f})},
      {"chsel_x0.x", Ground(200.0f, {0.2f, 0.2f, 0.5f}, {0.1f, 0.1f, 0.3f})},
      {"stsel_x1.x", SkyDome(100.0f, {0.1f, 0.3f, 0.3f}, {0.4f, 0.6f, 0.5f})},
      {"stsel_x0.x", Ground(200.0f, {0.1f, 0.4f, 0.3f}, {0.05f, 0.2f, 0.15f})},
      {"st1_glb0.x", SkyDome(800.0f, {0.1f, 0.3f, 0.8f}, {0.7f, 0.8f, 1.0f})},
      {"st1_glb1.x", Scenery({0.95f, 0.95f, 1.0f}, 6.0f, 1.0f, 10, false)},
      {"st1_glb2.x", Ground(200.0f, {0.1f, 0.3f, 0.6f}, {0.15f, 0.4f, 0.7f})},
      {"st2_glb1.x", SkyDome(800.0f, {0.3f, 0.2f, 0.4f}, {0.9f, 0.6f, 0.4f})},
      {"st2_city.x", Scenery({0.6f, 0.55f, 0.5f}, 0.0f, 8.0f, 14, false)},
      {"st2_glb0.x", Ground(200.0f, {0.3f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.2f})},
      {"st2_glb2.x", Scenery({0.9f, 0.8f, 0.3f}, 3.0f, 0.5f, 6, false)},
      {"st2_glb3.x", Scenery({0.5f, 0.5f, 0.6f}, 10.0f, 1.0f, 6, false)},
      {"st3_glb0.x", SkyDome(800.0f, {0.0f, 0.0f, 0.1f}, {0.2f, 0.2f, 0.4f})},
      {"st3_glb2.x", Scenery({0.7f, 0.7f, 0.8f}, 12.0f, 0.3f, 12, false)},
      {"st3_glb3.x", Scenery({0.4f, 0.4f, 0.5f}, 0.0f, 3.0f, 8, false)},
      {"st3_glb1.x", Ground(200.0f, {0.4f, 0.4f, 0.45f}, {0.3f, 0.3f, 0.35f})},
      {"moon0.x", Moon()},
      {"st4_glb0.x", SkyDome(800.0f, {0.2f, 0.5f, 0.3f}, {0.7f, 0.9f, 0.6f})},
      {"manawood.x", Scenery({0.2f, 0.6f, 0.2f}, 0.0f, 6.0f, 16, false)},
      {"st4_glb1.x", Ground(200.0f, {0.2f, 0.4f, 0.1f}, {0.3f, 0.5f, 0.15f})},
      {"st5_glb0.x", SkyDome(800.0f, {0.4f, 0.3f, 0.2f}, {0.9f, 0.7f, 0.5f})},
      {"st5_bg1.x", Scenery({0.7f, 0.6f, 0.5f}, 0.0f, 5.0f, 12, true)},
      {"st6_glb0.x", SkyDome(800.0f, {0.2f, 0.0f, 0.1f}, {0.6f, 0.2f, 0.4f})},
      {"st6_daiza.x", Pedestal()},
      {"Lensflare00.x", Disc({1.0f, 0.95f, 0.7f})},
      {"Lensflare01.x", Disc({1.0f, 0.6f, 0.8f})},
  };
  constexpr XForm FORMS[] = {XForm::Text, XForm::Binary, XForm::TextZip, XForm::BinaryZip};
  size_t index = 0;
  for (const auto& file : files) {
    const XForm form = FORMS[index % 4];
    const bool doubles = index / 4 % 2 == 1;
    ++index;
    XMeshDesc mesh = file.mesh;
    const std::string name = file.name;
    const std::string palette = name.substr(0, name.size() - 2) + ".png";
    uint32_t width = 0;
    const std::vector<uint32_t> pixels = XUsePalette(mesh, palette, &width);
    if (!WriteXFile(dir + "/" + name, mesh, form, doubles) || !WritePng(dir + "/" + palette, width, 8, pixels, true)) {
      std::fprintf(stderr, "samplemeshes: cannot write %s/%s\n", dir.c_str(), file.name);
      return 1;
    }
  }
  return 0;
}
