// The xfilecheck command: one line per X file, loaded by the game's mesh loader with the file's
// folder as the game folder; a non-zero exit code when any file fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"
#include "tools/lib/PackWriter.h"
#include "tools/lib/PngWriter.h"
#include "tools/lib/XShapes.h"

namespace {

// The command's output lines, then "exit=N".
std::string RunCheck(const std::string& folder, const std::string& files) {
  return q7test::Shell("cd " + folder + " && " + std::string(Q7_TOOLS_DIR) + "/xfilecheck " + files +
                       " 2>/dev/null; echo exit=$?");
}

XMeshDesc TexturedQuad(const char* texture) {
  XMaterialDesc picture;
  picture.hasTexture = true;
  picture.texture = texture;
  XMeshDesc quad = XQuad(1.0f, picture);
  quad.materials.push_back(XColour(0.5f, 0.5f, 0.5f));
  return quad;
}

TEST(XFileCheckCommand, PrintsTheFormAndCountsOfEachFile) {
  q7test::ScopedTempDir dir;
  WritePng(dir.File("tex.png"), 2, 2, std::vector<uint32_t>(4, 0xFF808080), true);
  const XMeshDesc quad = TexturedQuad("tex.png");
  ASSERT_TRUE(WriteXFile(dir.File("a.x"), quad, XForm::Text, false));
  ASSERT_TRUE(WriteXFile(dir.File("b.x"), quad, XForm::Binary, true));
  ASSERT_TRUE(WriteXFile(dir.File("c.x"), quad, XForm::TextZip, false));
  ASSERT_TRUE(WriteXFile(dir.File("d.x"), quad, XForm::BinaryZip, true));
  std::filesystem::create_directory(dir.File("sub"));
  WritePng(dir.File("sub/own.png"), 2, 2, std::vector<uint32_t>(4, 0xFF808080), true);
  WritePng(dir.File("sub/空.png"), 2, 2, std::vector<uint32_t>(4, 0xFF808080), true);  // a CP932 name
  XMeshDesc own = TexturedQuad("own.png");
  own.materials[1] = own.materials[0];
  own.materials[1].texture = "空.png";
  ASSERT_TRUE(WriteXFile(dir.File("sub/e.x"), own, XForm::Binary, false));
  // A mesh and its texture inside the folder's pack archive.
  std::string error;
  ASSERT_TRUE(WritePackArchive(dir.File("pak.da1"),
                               {{"packed.x", EncodeXFile(TexturedQuad("packed.png"), XForm::BinaryZip, false)},
                                {"packed.png", EncodePng(2, 2, std::vector<uint32_t>(4, 0xFF808080), true)}},
                               error))
      << error;
  EXPECT_EQ(RunCheck(dir.path(), "a.x b.x c.x d.x sub/e.x packed.x " + dir.File("a.x")),
            "a.x: txt 0032 vertices=4 faces=2 materials=2 textures=tex.png\n"
            "b.x: bin 0064 vertices=4 faces=2 materials=2 textures=tex.png\n"
            "c.x: tzip0032 vertices=4 faces=2 materials=2 textures=tex.png\n"
            "d.x: bzip0064 vertices=4 faces=2 materials=2 textures=tex.png\n"
            "sub/e.x: bin 0032 vertices=4 faces=2 materials=2 textures=own.png,\xE7\xA9\xBA.png\n"
            "packed.x: bzip0032 vertices=4 faces=2 materials=2 textures=packed.png\n" +
                dir.File("a.x") + ": txt 0032 vertices=4 faces=2 materials=2 textures=tex.png\n"
            "exit=0");
  // The device's log stays in the command's own temporary folder.
  EXPECT_FALSE(std::filesystem::exists(dir.File("KST2.LOG")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("sub/KST2.LOG")));
}

TEST(XFileCheckCommand, FailuresGetALineAndTheExitCode) {
  q7test::ScopedTempDir dir;
  XMeshDesc plain = XQuad(1.0f, XColour(1, 1, 1));
  ASSERT_TRUE(WriteXFile(dir.File("plain.x"), plain, XForm::BinaryZip, false));
  const std::string binary = EncodeXFile(plain, XForm::Binary, false);
  q7test::WriteFile(dir.File("cut.x"), binary.substr(0, binary.size() / 2));
  ASSERT_TRUE(WriteXFile(dir.File("notex.x"), TexturedQuad("gone.png"), XForm::TextZip, false));
  EXPECT_EQ(RunCheck(dir.path(), "plain.x cut.x notex.x missing.x nofolder/m.x"),
            "plain.x: bzip0032 vertices=4 faces=2 materials=1 textures=\n"
            "cut.x: failed: not a valid mesh\n"
            "notex.x: failed: texture load failed: gone.png\n"
            "missing.x: failed: cannot be read\n"
            "nofolder/m.x: failed: cannot be read\n"
            "exit=1");
}

// Run on the public files when they are there; the output is the same for the cube's three forms.
TEST(XFileCheckCommand, PublicCubes) {
  const std::string folder = std::string(Q7_SOURCE_DIR) + "/../shared/testdata/x";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "public X files not found in " << folder;
  const std::string out =
      RunCheck(folder, "test_cube_text.x test_cube_binary.x test_cube_compressed.x kwxport_test_cubewithvcolors.x");
  std::cout << out << "\n";
  EXPECT_THAT(out, ::testing::StartsWith("test_cube_text.x: txt 0032 vertices=24 faces=12 materials=1 textures=\n"
                                         "test_cube_binary.x: bin 0032 vertices=24 faces=12 materials=1 textures=\n"
                                         "test_cube_compressed.x: bzip0032 vertices=24 faces=12 materials=1 textures=\n"));
  // Its textures are named by absolute Windows paths, which no game folder holds.
  EXPECT_THAT(out, ::testing::HasSubstr("kwxport_test_cubewithvcolors.x: failed: texture load failed: C:\\\\code\\\\"));
  EXPECT_THAT(out, ::testing::EndsWith("exit=1"));
}

}  // namespace
