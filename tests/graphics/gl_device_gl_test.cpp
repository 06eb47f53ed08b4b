// The OpenGL device read back: clears, texel-exact image textures, 16-bit textures, batching,
// transformed draws of each primitive kind and the window's scaled picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include <thread>

#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "platform/gfx/D3DX.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/GlTesting.h"
#include "tests/support/TempDir.h"
#include "tools/lib/PngWriter.h"

namespace {

using namespace plat;

// Draws small, exactly known pictures through the Direct3D 9 style interface and compares the
// pixels read back from OpenGL. One fixture creates the device directly, the other goes through
// CGraphic and images loaded from PNG files. Vertices pass from user memory to DrawPrimitiveUP,
// may wait in a batch, and reach the back buffer, which the tests read with ReadPixels; the
// scaling test reads the window instead. Render states stay set between draws, so each test sets
// the ones its picture depends on before drawing.
struct TLVertex {
  float x, y, z, rhw;
  uint32_t color;
  float u, v;
};
// The flags must describe TLVertex member by member: position with rhw, diffuse colour, one
// texture coordinate pair. XYZRHW marks positions that are already in screen pixels, so no
// matrices or lighting apply to them.
constexpr uint32_t TL_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Owns a device with a 640 x 480 back buffer for each test. The helpers set up screen-space
// drawing and read single pixels back.
class GlDeviceTest : public ::testing::Test {
 protected:
  // The window size has to be set before the device is created, and it may differ from the back
  // buffer, which stays 640 x 480. An ASSERT here only leaves this function; when SetUp made the
  // call, GoogleTest then skips the test body but still runs TearDown.
  void Open(int windowWidth = 640, int windowHeight = 480, D3DFORMAT backFormat = D3DFMT_X8R8G8B8) {
    gfx::SetOwnWindowSize(windowWidth, windowHeight);
    d3d = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr) << "no video system";
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 640;
    pp.BackBufferHeight = 480;
    pp.BackBufferFormat = backFormat;
    pp.Windowed = 1;
    pp.EnableAutoDepthStencil = 1;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    // Present does not wait for the vertical retrace, so the tests do not run at the pace of the
    // display.
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &device), S_OK)
        << "no OpenGL context";
    ASSERT_EQ(device->GetRenderTarget(0, &backBuffer), S_OK);
  }
  void SetUp() override { Open(); }
  void TearDown() override {
    SafeRelease(backBuffer);
    // The device is null when Open failed early. Otherwise the stages are emptied first, so that
    // no texture is still bound when the device is released.
    if (device)
      for (uint32_t stage = 0; stage < MAX_TEXTURE_STAGES; ++stage) device->SetTexture(stage, nullptr);
    SafeRelease(device);
    SafeRelease(d3d);
  }

  // The rectangle is half open, as usual for RECT: right and bottom are not read. The pixels come
  // back row by row without padding, with the top byte left as the device returns it.
  std::vector<uint32_t> Read(const RECT& r) {
    std::vector<uint32_t> out(static_cast<size_t>((r.right - r.left) * (r.bottom - r.top)));
    EXPECT_EQ(device->ReadPixels(backBuffer, r, out.data()), S_OK);
    return out;
  }
  // Drops the top byte, so the expected values are plain 0xRRGGBB. Each call is a read-back of its
  // own; larger areas go through Read.
  uint32_t At(int x, int y) { return Read(RECT{x, y, x + 1, y + 1})[0] & 0xFFFFFF; }

  // 2D state: texture colour only, alpha modulated, no depth, point sampling.
  void Use2D(Texture* texture) {
    // With SELECTARG1 the vertex colour has no effect on the colour, while its alpha still
    // multiplies the texture's alpha. A test that wants vertex colours must change COLORARG1 after
    // this call.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTexture(0, texture);
    device->SetFVF(TL_FVF);
  }

  // A quad covering the pixels [x, x + w) x [y, y + h) with the whole texture.
  void Quad(float x, float y, float w, float h, uint32_t color = 0xFFFFFFFF) {
    // Direct3D 9 puts pixel centres on whole coordinates, so the edges move by half a pixel. For x
    // = 100 and w = 16 the left edge is 99.5, and the centre of pixel 100 gets u = 0.5 / 16, the
    // middle of the first texel. Without the shift the samples would fall on texel borders.
    const TLVertex v[4] = {{x - 0.5f, y - 0.5f, 0, 1, color, 0, 0},
                           {x + w - 0.5f, y - 0.5f, 0, 1, color, 1, 0},
                           {x - 0.5f, y + h - 0.5f, 0, 1, color, 0, 1},
                           {x + w - 0.5f, y + h - 0.5f, 0, 1, color, 1, 1}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), S_OK);
  }

  // Only the vector that fits the format is read: pixels16 for two-byte formats, pixels32 for the
  // others, so the unused one may be empty. The one that is read needs w * h entries. The caller
  // releases the texture.
  Texture* MakeTexture(uint32_t w, uint32_t h, D3DFORMAT format, const std::vector<uint16_t>& pixels16,
                       const std::vector<uint32_t>& pixels32) {
    Texture* t = nullptr;
    EXPECT_EQ(device->CreateTexture(w, h, 1, 0, format, D3DPOOL_MANAGED, &t), S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(t->LockRect(0, &locked, nullptr, 0), S_OK);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) {
        // Rows are found through Pitch, which may be larger than the width times the texel size.
        auto* row = static_cast<uint8_t*>(locked.pBits) + y * static_cast<uint32_t>(locked.Pitch);
        if (FormatBytes(format) == 2) reinterpret_cast<uint16_t*>(row)[x] = pixels16[y * w + x];
        else reinterpret_cast<uint32_t*>(row)[x] = pixels32[y * w + x];
      }
    t->UnlockRect(0);
    return t;
  }

  Direct3D* d3d = nullptr;
  Device* device = nullptr;
  Surface* backBuffer = nullptr;
};

TEST_F(GlDeviceTest, ClearFillsTheViewportWithTheColour) {
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF123456, 1.0f, 0), S_OK);
  EXPECT_EQ(At(0, 0), 0x123456u);
  EXPECT_EQ(At(639, 479), 0x123456u);
  // A smaller viewport limits the clear.
  const D3DVIEWPORT9 v{100, 50, 20, 10, 0.0f, 1.0f};
  // The viewport covers x 100 to 119 and y 50 to 59. The checks below take its first and last
  // pixel and the neighbours just outside, which must keep the earlier colour.
  device->SetViewport(&v);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  EXPECT_EQ(At(100, 50), 0xFF0000u);
  EXPECT_EQ(At(119, 59), 0xFF0000u);
  EXPECT_EQ(At(120, 59), 0x123456u);
  EXPECT_EQ(At(99, 50), 0x123456u);
  // The back buffer keeps its picture after Present.
  EXPECT_EQ(device->Present(), S_OK);
  EXPECT_EQ(At(100, 50), 0xFF0000u);
  // The back buffer format has no alpha channel, and its unused byte has to read as 0xFF.
  EXPECT_EQ(Read(RECT{0, 0, 1, 1})[0] >> 24, 0xFFu);
}

TEST_F(GlDeviceTest, SixteenBitTextureKeepsFourBitSteps) {
  // Sixteen grey levels 0x0 to 0xF and four alpha steps over white.
  std::vector<uint16_t> texels(16 * 2);
  for (uint16_t k = 0; k < 16; ++k) {
    // All three channels get the same nibble: k = 10 gives 0xFAAA. A four-bit step n widens to n *
    // 0x11, so this texel must read as 0xAAAAAA.
    texels[k] = static_cast<uint16_t>(0xF000 | k << 8 | k << 4 | k);
    // The alpha nibbles run 0, 5, 10, 15 and repeat. For k = 1 the texel is 0x5FFF: white at 5/15
    // over black gives 0x555555, which is 0x111111 * 5.
    texels[16 + k] = static_cast<uint16_t>((k & 3) * 5 << 12 | 0x0FFF);
  }
  Texture* t = MakeTexture(16, 2, D3DFMT_A4R4G4B4, texels, {});
  // Over black the blended result is the colour times its alpha, so the second row shows the alpha
  // steps directly.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  Use2D(t);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  Quad(100, 100, 16, 2);
  for (uint32_t k = 0; k < 16; ++k) EXPECT_EQ(At(100 + static_cast<int>(k), 100), 0x111111u * k) << k;
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(At(100 + static_cast<int>(k), 101), 0x111111u * (k * 5)) << k;
  t->Release();
}

TEST_F(GlDeviceTest, FlatTrianglesTakeTheirFirstVertexColour) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  Use2D(nullptr);
  // Replaces the texture colour chosen by Use2D, since no texture is bound and the vertex colours
  // are what is tested.
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
  device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  // A strip of two triangles, (v0 v1 v2) red and (v1 v3 v2) green; blue and white never show.
  const TLVertex v[4] = {{99.5f, 99.5f, 0, 1, 0xFFFF0000, 0, 0},
                         {139.5f, 99.5f, 0, 1, 0xFF00FF00, 0, 0},
                         {99.5f, 139.5f, 0, 1, 0xFF0000FF, 0, 0},
                         {139.5f, 139.5f, 0, 1, 0xFFFFFFFF, 0, 0}};
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), S_OK);
  // The diagonal between the triangles runs where x + y = 239. The sums here are 204 and 232 on
  // the red side, then 274 and 240 on the green side, so the last point lies just past the
  // diagonal.
  EXPECT_EQ(At(102, 102), 0xFF0000u);
  EXPECT_EQ(At(102, 130), 0xFF0000u);
  EXPECT_EQ(At(137, 137), 0x00FF00u);
  EXPECT_EQ(At(137, 103), 0x00FF00u);
  // Gouraud shading blends them.
  device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex)), S_OK);
  // Pixel (119, 119) is close to the middle of the diagonal, where green and blue weigh about 0.49
  // each and red about 0.03. It can equal neither flat colour if the colours are interpolated.
  const uint32_t middle = At(119, 119);
  EXPECT_NE(middle, 0xFF0000u);
  EXPECT_NE(middle, 0x00FF00u);
}

TEST_F(GlDeviceTest, EqualStateDrawsReachOpenGLAsOneCall) {
  Texture* a = MakeTexture(1, 1, D3DFMT_A8R8G8B8, {}, {0xFFFF0000});
  Texture* b = MakeTexture(1, 1, D3DFMT_A8R8G8B8, {}, {0xFF0000FF});
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  Use2D(a);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  // Sends whatever is still waiting, so that the counter read next starts with an empty batch.
  device->EndScene();
  const uint64_t before = gfx::GlDrawCalls(device);
  for (int i = 0; i < 2000; ++i) {
    // Draw routines send their states every time; unchanged values cost nothing.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTexture(0, a);
    // Lays the quads out in rows of 600 single pixels. Quad 1799 lands on (599, 2), which is read
    // below; the last one, 1999, lands on (199, 3).
    Quad(static_cast<float>(i % 600), static_cast<float>(i / 600), 1, 1);
  }
  device->EndScene();
  EXPECT_EQ(gfx::GlDrawCalls(device) - before, 1u);
  EXPECT_EQ(At(0, 0), 0xFF0000u);
  EXPECT_EQ(At(599, 2), 0xFF0000u);
  // Alternating textures split the batch at every change, in drawing order.
  for (int i = 0; i < 10; ++i) {
    // Ten quads with a different texture each time add ten calls to the one above, hence 11. They
    // all cover the same pixels, and the last, i = 9, uses b, so blue on top proves that the order
    // was kept.
    device->SetTexture(0, i % 2 ? b : a);
    Quad(300, 300, 4, 4);
  }
  device->EndScene();
  EXPECT_EQ(gfx::GlDrawCalls(device) - before, 11u);
  EXPECT_EQ(At(301, 301), 0x0000FFu);
  a->Release();
  b->Release();
}

// Transformed draws: identity matrices put view space straight on the screen, depth z.
TEST_F(GlDeviceTest, TransformedDrawsFogAndLightAsTheDeviceComputesThem) {
  const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  // With all three matrices set to identity, x and y from -1 to 1 span the whole viewport with y
  // pointing up, and z is the depth.
  for (auto t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) device->SetTransform(t, &identity);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);  // the quad is clockwise on the screen

  // Linear vertex fog halfway between start and end: half red, half blue.
  struct ColouredVertex {
    float x, y, z;
    uint32_t color;
  };
  // Corner order is top left, top right, bottom left, bottom right, which makes the first triangle
  // clockwise. At z = 0.5 the fog factor is (1.0 - 0.5) / (1.0 - 0.0) = 0.5.
  const ColouredVertex fogQuad[4] = {{-1, 1, 0.5f, 0xFFFF0000}, {1, 1, 0.5f, 0xFFFF0000},
                                     {-1, -1, 0.5f, 0xFFFF0000}, {1, -1, 0.5f, 0xFFFF0000}};
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetRenderState(D3DRS_FOGENABLE, 1);
  device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
  device->SetRenderState(D3DRS_FOGCOLOR, 0x800000FF);
  // Render states are 32-bit integers, so the fog distances are passed as the bit patterns of
  // floats.
  device->SetRenderState(D3DRS_FOGSTART, 0x00000000);  // 0.0
  device->SetRenderState(D3DRS_FOGEND, 0x3F800000);    // 1.0
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, fogQuad, sizeof(ColouredVertex)), S_OK);
  const uint32_t fogged = At(320, 240);
  EXPECT_NEAR(static_cast<int>(fogged >> 16), 128, 2);
  EXPECT_EQ((fogged >> 8) & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(fogged & 0xFF), 127, 2);

  // Light 0 straight onto the surface: light colour times material diffuse, plus nothing else.
  struct LitVertex {
    float x, y, z, nx, ny, nz;
  };
  // At depth 0.25 this quad is nearer than the fog quad at 0.5, whose depth is still in the
  // buffer, so it passes the depth test. The normals point toward the viewer, against the light's
  // direction, which gives the full diffuse term.
  const LitVertex litQuad[4] = {{-1, 1, 0.25f, 0, 0, -1}, {1, 1, 0.25f, 0, 0, -1},
                                {-1, -1, 0.25f, 0, 0, -1}, {1, -1, 0.25f, 0, 0, -1}};
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 0.8f, 0.8f, 1.0f};
  light.Direction = {0.0f, 0.0f, 1.0f};
  device->SetLight(0, &light);
  device->LightEnable(0, 1);
  // Zero initialisation leaves the ambient, specular and emissive parts at 0, so only the diffuse
  // product remains: 1.0 * 0.5 gives about 128 for red and 0.8 * 0.5 gives 102 for green and blue.
  D3DMATERIAL9 material{};
  material.Diffuse = {0.5f, 0.5f, 0.5f, 1.0f};
  device->SetMaterial(&material);
  device->SetRenderState(D3DRS_FOGENABLE, 0);
  device->SetRenderState(D3DRS_LIGHTING, 1);
  device->SetRenderState(D3DRS_AMBIENT, 0);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, litQuad, sizeof(LitVertex)), S_OK);
  const uint32_t lit = At(100, 400);
  EXPECT_NEAR(static_cast<int>(lit >> 16), 128, 2);
  EXPECT_NEAR(static_cast<int>((lit >> 8) & 0xFF), 102, 2);
  EXPECT_NEAR(static_cast<int>(lit & 0xFF), 102, 2);

  // Counter-clockwise on the screen: culled.
  const LitVertex backQuad[4] = {litQuad[0], litQuad[2], litQuad[1], litQuad[3]};
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  // Culling is no error: the call still succeeds, and the black of the clear shows that nothing
  // was drawn.
  ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, backQuad, sizeof(LitVertex)), S_OK);
  EXPECT_EQ(At(320, 240), 0u);
}

// One quad as a transformed list, strip or fan, with and without 16- and 32-bit indices: each
// triangle is flat in the colour of its first vertex, red above the diagonal, green below.
TEST_F(GlDeviceTest, TransformedListsStripsAndFansKeepTheFirstVertexColour) {
  const D3DMATRIX identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
  for (auto t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION}) device->SetTransform(t, &identity);
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, 0);
  device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT);
  device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  struct ColouredVertex {
    float x, y, z;
    uint32_t color;
  };
  // Blue and white belong to corners that must never supply a flat colour, so either one on the
  // screen shows that the wrong vertex was taken.
  const ColouredVertex red{-1, 1, 0.5f, 0xFFFF0000}, green{1, 1, 0.5f, 0xFF00FF00},
      bottomLeft{-1, -1, 0.5f, 0xFF0000FF}, bottomRight{1, -1, 0.5f, 0xFFFFFFFF};
  struct Case {
    const char* name;
    D3DPRIMITIVETYPE type;
    std::vector<ColouredVertex> vertices;
    std::vector<uint32_t> indices;  // empty: not indexed
    D3DFORMAT indexFormat;
  };
  const std::vector<ColouredVertex> corners = {red, green, bottomLeft, bottomRight};
  // The orders differ so that each case gives the same picture. In a fan the flat colour comes
  // from the vertex after the hub: the hub is the blue bottom left, and the triangles start at red
  // and at green.
  const Case cases[] = {
      {"list", D3DPT_TRIANGLELIST, {red, green, bottomLeft, green, bottomRight, bottomLeft}, {}, D3DFMT_UNKNOWN},
      {"list index16", D3DPT_TRIANGLELIST, corners, {0, 1, 2, 1, 3, 2}, D3DFMT_INDEX16},
      {"list index32", D3DPT_TRIANGLELIST, corners, {0, 1, 2, 1, 3, 2}, D3DFMT_INDEX32},
      {"strip", D3DPT_TRIANGLESTRIP, corners, {}, D3DFMT_UNKNOWN},
      {"strip index16", D3DPT_TRIANGLESTRIP, corners, {0, 1, 2, 3}, D3DFMT_INDEX16},
      {"fan", D3DPT_TRIANGLEFAN, {bottomLeft, red, green, bottomRight}, {}, D3DFMT_UNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const uint32_t triangles = 2;
    const auto stride = static_cast<uint32_t>(sizeof(ColouredVertex));
    if (c.indices.empty()) {
      ASSERT_EQ(device->DrawPrimitiveUP(c.type, triangles, c.vertices.data(), stride), S_OK);
    } else if (c.indexFormat == D3DFMT_INDEX16) {
      // The indices are kept as 32-bit values in the table and copied to 16 bits here, because the
      // device reads them with the width named by the format.
      const std::vector<uint16_t> shorts(c.indices.begin(), c.indices.end());
      ASSERT_EQ(device->DrawIndexedPrimitiveUP(c.type, 0, 4, triangles, shorts.data(), D3DFMT_INDEX16,
                                               c.vertices.data(), stride),
                S_OK);
    } else {
      ASSERT_EQ(device->DrawIndexedPrimitiveUP(c.type, 0, 4, triangles, c.indices.data(), D3DFMT_INDEX32,
                                               c.vertices.data(), stride),
                S_OK);
    }
    // The diagonal runs from the top right to the bottom left corner; (100, 100) lies well above
    // it and (540, 380) well below.
    EXPECT_EQ(At(100, 100), 0xFF0000u);
    EXPECT_EQ(At(540, 380), 0x00FF00u);
  }
}

TEST_F(GlDeviceTest, AnotherThreadRendersAndPresentsBetweenFrames) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
  device->Present();
  // A presenting thread takes the context while the main thread waits for its next frame.
  std::thread presenter([&] {
    for (int frame = 0; frame < 3; ++frame) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
      device->Present();
    }
  });
  // The two loops may interleave in any order. This one draws nothing, and the back buffer keeps
  // its picture after Present, so the result is green either way.
  for (int frame = 0; frame < 3; ++frame) device->Present();
  // The thread uses the device and captures by reference, so it must end before the pixels are
  // read and the fixture is torn down.
  presenter.join();
  EXPECT_EQ(At(320, 240), 0x00FF00u);
}

TEST_F(GlDeviceTest, TextureChangedBetweenDrawsShowsOldAndNewPixels) {
  Texture* t = MakeTexture(1, 1, D3DFMT_A8R8G8B8, {}, {0xFFFF0000});
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
  Use2D(t);
  Quad(10, 10, 4, 4);
  D3DLOCKED_RECT locked{};
  // The first quad may still be waiting in a batch at this point. It must come out with the red
  // texel it was drawn with, although the texture changes before anything is read.
  ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), S_OK);
  *static_cast<uint32_t*>(locked.pBits) = 0xFF00FF00;
  t->UnlockRect(0);
  Quad(20, 10, 4, 4);
  EXPECT_EQ(At(11, 11), 0xFF0000u);
  EXPECT_EQ(At(21, 11), 0x00FF00u);
  t->Release();
}

TEST_F(GlDeviceTest, BackBufferScaledIntoALargerWindowKeepsItsAspect) {
  // SetUp has already opened a device with a 640 x 480 window, so that one is released before the
  // larger one is opened.
  TearDown();
  Open(1000, 600);  // the picture becomes 800 x 600 with bars of 100 on each side
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF20C040, 1.0f, 0);
  // The scale is the smaller of 1000 / 640 and 600 / 480, that is 1.25. The red quarter of 320 x
  // 240 therefore covers 400 x 300 window pixels: x from 100 to 499 and y from 0 to 299.
  const D3DVIEWPORT9 corner{0, 0, 320, 240, 0.0f, 1.0f};
  device->SetViewport(&corner);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
  std::vector<uint32_t> row(1000);
  ASSERT_EQ(gfx::ReadWindowPixels(device, RECT{0, 100, 1000, 101}, row.data()), S_OK);
  // The samples stay two or three pixels away from each edge, at 100, 500 and 900, so that
  // smoothing at the borders cannot change them.
  EXPECT_EQ(row[98] & 0xFFFFFF, 0u);
  EXPECT_EQ(row[102] & 0xFFFFFF, 0xFF0000u);  // the top-left quarter is red
  EXPECT_EQ(row[497] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(row[503] & 0xFFFFFF, 0x20C040u);
  EXPECT_EQ(row[897] & 0xFFFFFF, 0x20C040u);
  EXPECT_EQ(row[902] & 0xFFFFFF, 0u);
  std::vector<uint32_t> column(600);
  ASSERT_EQ(gfx::ReadWindowPixels(device, RECT{200, 0, 201, 600}, column.data()), S_OK);
  EXPECT_EQ(column[0] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(column[297] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(column[303] & 0xFFFFFF, 0x20C040u);
  EXPECT_EQ(column[599] & 0xFFFFFF, 0x20C040u);
  // The window size is kept outside the device, so it is put back for the tests that follow.
  gfx::SetOwnWindowSize(640, 480);
}

// CGraphic over the OpenGL device with image textures loaded from files.
class GlImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::SetOwnWindowSize(640, 480);
    ASSERT_TRUE(graphic.Create(nullptr, 640, 480, 32, 0, false, 32)) << "no OpenGL device";
  }
  // Draws the whole image of a slot 1:1 with its top-left texel on pixel (x, y).
  void DrawImage(int slot, int x, int y) {
    CTextureBase* t = graphic.TextureAt(slot);
    ASSERT_NE(t, nullptr);
    Device* d = graphic.device;
    // RENDER_2D and the states after it are set on every call, so a draw does not depend on what
    // was drawn before. Point sampling without blending is what makes an exact comparison
    // possible.
    graphic.SetRenderMode(RENDER_2D, COLOROP_TEXTURE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetTexture(0, t->texture);
    d->SetFVF(TL_FVF);
    const float l = static_cast<float>(x) - 0.5f, tp = static_cast<float>(y) - 0.5f;
    // The quad has the size of the image, while u and v run over the whole texture. Texels meet
    // pixels one to one only if the texture is exactly as large as the image, without padding to a
    // power of two.
    const float r = l + static_cast<float>(t->imageInfo.Width), b = tp + static_cast<float>(t->imageInfo.Height);
    const TLVertex v[4] = {{l, tp, 0, 1, 0xFFFFFFFF, 0, 0}, {r, tp, 0, 1, 0xFFFFFFFF, 1, 0},
                           {l, b, 0, 1, 0xFFFFFFFF, 0, 1}, {r, b, 0, 1, 0xFFFFFFFF, 1, 1}};
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
  }
  std::vector<uint32_t> Read(const RECT& r) {
    std::vector<uint32_t> out(static_cast<size_t>((r.right - r.left) * (r.bottom - r.top)));
    EXPECT_EQ(graphic.device->ReadPixels(graphic.backBuffer, r, out.data()), S_OK);
    return out;
  }
  static std::vector<uint32_t> Pattern(uint32_t w, uint32_t h) {
    std::vector<uint32_t> p(w * h);
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x) p[y * w + x] = 0xFF000000 | (x * 13 & 0xFF) << 16 | (y * 29 & 0xFF) << 8 | ((x ^ y) * 7 & 0xFF);
    return p;
  }

  // Declared before graphic, so the directory is made first and removed only after graphic is
  // destroyed.
  q7test::ScopedTempDir dir;
  CGraphic graphic;
};

TEST_F(GlImageTest, LoadedPngLandsTexelForTexel) {
  const uint32_t w = 37, h = 21;  // no power of two
  const std::vector<uint32_t> pattern = Pattern(w, h);
  q7test::WriteFile(dir.File("img.png"), EncodePng(w, h, pattern, false));
  ASSERT_TRUE(graphic.CreateTextureObject(6));
  ASSERT_TRUE(graphic.TextureAt(6)->Load("img.png", "pak"));
  graphic.Clear();
  DrawImage(6, 200, 100);
  graphic.device->Present();
  // Reads one pixel more on every side, 39 x 23 for the 37 x 21 image, to see that the image does
  // not spill over its edges.
  const std::vector<uint32_t> shown = Read(RECT{199, 99, 200 + static_cast<int32_t>(w) + 1, 100 + static_cast<int32_t>(h) + 1});
  const uint32_t sw = w + 2;
  for (uint32_t y = 0; y < h + 2; ++y)
    for (uint32_t x = 0; x < sw; ++x) {
      const bool inside = x >= 1 && x <= w && y >= 1 && y <= h;
      // The frame shifts the image by one pixel, hence the - 1 in both indices. The whole 32-bit
      // value is compared, so the frame must be opaque black.
      const uint32_t expected = inside ? pattern[(y - 1) * w + (x - 1)] : 0xFF000000;
      ASSERT_EQ(shown[y * sw + x], expected) << x << "," << y;
    }
}

TEST_F(GlImageTest, ImageLoadedOnAnotherThreadDrawsOnTheMainThread) {
  const std::vector<uint32_t> pattern = Pattern(8, 8);
  q7test::WriteFile(dir.File("img.png"), EncodePng(8, 8, pattern, true));
  graphic.Clear();
  graphic.device->Present();  // the main thread has used the context and let it go
  bool loaded = false;
  std::thread loader([&] {
    graphic.CreateTextureObject(9);
    // The result is carried out in a variable and asserted on the main thread after join, which
    // also makes the write visible there.
    loaded = graphic.TextureAt(9)->Load("img.png", "pak");
  });
  loader.join();
  ASSERT_TRUE(loaded);
  DrawImage(9, 10, 10);
  const std::vector<uint32_t> shown = Read(RECT{10, 10, 18, 18});
  EXPECT_EQ(shown, pattern);
}

}  // namespace
