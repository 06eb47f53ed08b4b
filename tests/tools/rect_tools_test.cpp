// The rectwriter and loadingpic commands: files written and read back by the game's readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "graphics/CTextureBase.h"
#include "platform/gfx/D3DX.h"
#include "platform/gfx/Recording.h"
#include "tests/support/TempDir.h"

namespace {

// The command's exit code (std::system's status holds it in its second byte).
int RunCommand(const std::string& command) { return (std::system(command.c_str()) >> 8) & 0xFF; }

std::vector<plat::RECT> ReadRects(const std::string& path) {
  const std::string bytes = q7test::ReadFile(path);
  return ParseRectList(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

TEST(RectWriterCommand, WritesTheRectanglesInOrder) {
  q7test::ScopedTempDir dir;
  const std::string tool = std::string(Q7_TOOLS_DIR) + "/rectwriter";
  ASSERT_EQ(RunCommand(tool + " " + dir.File("a.rct") + " 0,0,256,192 256,0,320,64 -3,4,-5,6"), 0);
  // Three rectangles of four 32-bit values make 3 * 16 = 48 bytes, which leaves no room for a
  // header.
  EXPECT_EQ(q7test::ReadFile(dir.File("a.rct")).size(), 48u);
  const std::vector<plat::RECT> rects = ReadRects(dir.File("a.rct"));
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[1].left, 256);
  EXPECT_EQ(rects[1].bottom, 64);
  EXPECT_EQ(rects[2].left, -3);
  // A right edge of -5 beyond a left edge of -3 comes back as given: rectangles are neither sorted
  // nor clipped.
  EXPECT_EQ(rects[2].right, -5);
  // Too few numbers, too many, no numbers and a trailing letter must each end in exit code 2; the
  // tool's message is dropped from the test output.
  for (const char* bad : {"1,2,3", "1,2,3,4,5", "a,b,c,d", "1,2,3,4x"})
    EXPECT_EQ(RunCommand(tool + " " + dir.File("b.rct") + " " + bad + " 2>/dev/null"), 2) << bad;
}

TEST(LoadingPicCommand, WritesAPictureWithThreeRectangles) {
  q7test::ScopedTempDir dir;
  ASSERT_EQ(RunCommand(std::string(Q7_TOOLS_DIR) + "/loadingpic " + dir.path()), 0);
  const std::vector<plat::RECT> rects = ReadRects(dir.File("loading.rct"));
  ASSERT_EQ(rects.size(), 3u);
  // Rectangles 1 and 2 meet at x = 128, half the picture's width of 256 checked below.
  EXPECT_EQ(rects[1].right, 128);
  EXPECT_EQ(rects[2].left, 128);

  auto recorder = std::make_shared<plat::GfxRecorder>();
  plat::Direct3D* d3d = plat::CreateRecordingDirect3D(recorder);
  plat::D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 640;
  pp.BackBufferHeight = 480;
  plat::Device* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, plat::D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), plat::S_OK);
  const std::string png = q7test::ReadFile(dir.File("loading.png"));
  plat::D3DXIMAGE_INFO info{};
  plat::Texture* texture = nullptr;
  // D3DX_DEFAULT takes the size from the file, rounded up to powers of two. 256 by 128 already
  // fits, so the pixels read below sit at their places in the picture.
  ASSERT_EQ(plat::D3DXCreateTextureFromFileInMemoryEx(device, png.data(), static_cast<uint32_t>(png.size()),
                                                      plat::D3DX_DEFAULT, plat::D3DX_DEFAULT, 1, 0,
                                                      plat::D3DFMT_A8R8G8B8, plat::D3DPOOL_MANAGED,
                                                      plat::D3DX_FILTER_TRIANGLE, plat::D3DX_DEFAULT, 0, &info,
                                                      nullptr, &texture),
            plat::S_OK);
  EXPECT_EQ(info.Width, 256u);
  EXPECT_EQ(info.Height, 128u);
  // The ring's blue on the left, an empty corner.
  plat::Surface* surface = nullptr;
  texture->GetSurfaceLevel(0, &surface);
  // The start values differ from the expected pixels, so a read that writes nothing fails both
  // checks.
  uint32_t ring = 0, corner = 1;
  // Right and bottom are exclusive, so 14 to 15 by 64 to 65 is one pixel, which fits the single
  // uint32_t it is read into.
  device->ReadPixels(surface, plat::RECT{14, 64, 15, 65}, &ring);
  device->ReadPixels(surface, plat::RECT{0, 0, 1, 1}, &corner);
  EXPECT_EQ(ring, 0xFF2080E0u);
  EXPECT_EQ(corner, 0u);
  // Released in the reverse order of creation, from the surface up to the Direct3D object.
  surface->Release();
  texture->Release();
  device->Release();
  d3d->Release();
}

}  // namespace
