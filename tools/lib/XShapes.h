#pragma once
// Simple meshes for the sample data set, built from quads whose front faces point where asked
// (clockwise as seen from the front, flat normals), one material per quad.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/XFileWriter.h"

using XVec3 = std::array<float, 3>;

// Adds a quad a-b-c-d (a loop around its edge) facing `front`, of material `material`.
void XAddQuad(XMeshDesc& mesh, const XVec3& a, const XVec3& b, const XVec3& c, const XVec3& d, const XVec3& front,
              uint32_t material);
// An axis-aligned box from lo to hi, faces outward.
void XAddBox(XMeshDesc& mesh, const XVec3& lo, const XVec3& hi, uint32_t material);
// A sphere of `rings` bands from the top down and `segments` slices; band i gets material
// i * materials / rings. inward: faces point to the centre (a sky dome seen from inside).
void XAddSphere(XMeshDesc& mesh, float radius, int rings, int segments, bool inward, uint32_t materials);
// A flat disc in the z = 0 plane facing -z.
void XAddDisc(XMeshDesc& mesh, float radius, int segments, uint32_t material);
// A ground of cellsX x cellsZ cells at y = 0 facing up, from -width/2..width/2 in x and
// -depth/2..depth/2 in z, materials 0 and 1 in a checker pattern.
void XAddGround(XMeshDesc& mesh, float width, float depth, int cellsX, int cellsZ);

// A material of one colour.
XMaterialDesc XColour(float r, float g, float b, float a = 1.0f);

// Turns the mesh's materials into one white material textured with a palette picture (a band of
// 8 x 8 texels per former material), so that the colours show with lighting on or off; each quad
// gets the texture coordinates of its colour's band. Returns the palette's pixels (0xAARRGGBB,
// width x 8) for the picture `texture` that the material now names.
std::vector<uint32_t> XUsePalette(XMeshDesc& mesh, const std::string& texture, uint32_t* width);
