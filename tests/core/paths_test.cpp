// The paths the game builds from the current directory: a folder whose name holds a backslash and
// file names whose double-byte characters end in the byte 0x5C.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CPackFile.h"
#include "core/SettingsFile.h"
#include "platform/profile/Profile.h"
#include "tests/support/TempDir.h"
#include "tools/lib/PackWriter.h"

namespace {

namespace fs = std::filesystem;
using q7test::ReadFile;
using q7test::ScopedTempDir;
using q7test::WriteFile;

// "表" and "ソ" in CP932: both end in 0x5C.
const std::string HYOU = "\x95\x5C";
const std::string SO = "\x83\x5C";

std::string Loaded(const std::string& file) {
  CPackFile pack;
  if (!pack.Load(file, "pak")) return "<none>";
  return std::string(reinterpret_cast<const char*>(pack.data), pack.size);
}

TEST(Paths, AFolderWhoseNameHoldsABackslashKeepsItsName) {
  ScopedTempDir outer;
  // Here the backslash is an ordinary character of one folder name. Were it taken as a separator,
  // this would fail, as no folder "game" was made.
  fs::create_directory("game\\folder");
  fs::current_path("game\\folder");
  const std::string current = fs::current_path().string();
  // The two backslashes differ in meaning: the first belongs to the folder's name, the one before
  // q7env.ini separates. The next lines read and write through this mixed path.
  EXPECT_EQ(SettingsFilePath(), current + "\\q7env.ini");
  WriteFile("q7env.ini", "[env]\r\ndifficulty=2\r\n");
  EXPECT_EQ(plat::GetPrivateProfileInt("env", "difficulty", 0, SettingsFilePath()), 2u);
  ASSERT_TRUE(plat::WritePrivateProfileString("env", "playse", "0", SettingsFilePath()));
  EXPECT_EQ(ReadFile("q7env.ini"), "[env]\r\ndifficulty=2\r\nplayse=0\r\n");

  fs::create_directory("Mov");
  WriteFile("Mov/op.mpg", "movie");
  WriteFile("title00.png", "picture");
  EXPECT_EQ(Loaded("title00.png"), "picture");
  // Letter case is ignored in the folder and in the file name: "mov\OP.mpg" finds "Mov/op.mpg".
  EXPECT_EQ(Loaded("mov\\OP.mpg"), "movie");
  fs::current_path(outer.path());
}

TEST(Paths, WithoutACurrentDirectoryTheSettingsPathIsEmpty) {
  ScopedTempDir outer;
  fs::create_directory("gone");
  fs::current_path("gone");
  // Removes the folder the process stands in, so the current directory can no longer be named.
  fs::remove(fs::path(outer.path()) / "gone");
  EXPECT_EQ(SettingsFilePath(), "");
  // With the empty path a read gives the default passed in, here 1, and a write reports failure.
  EXPECT_EQ(plat::GetPrivateProfileInt("env", "playbgm", 1, SettingsFilePath()), 1u);
  EXPECT_FALSE(plat::WritePrivateProfileString("env", "playbgm", "0", SettingsFilePath()));
  fs::current_path(outer.path());
}

TEST(Paths, DoubleByteNamesEndingInTheBackslashByteAreFound) {
  ScopedTempDir dir;
  fs::create_directory("mov");
  WriteFile("mov/" + HYOU + ".mpg", "loose movie");
  WriteFile(SO + HYOU + ".png", "loose picture");
  std::string bytes, error;
  ASSERT_TRUE(BuildPackArchive({{HYOU + SO + ".x", "member mesh"}}, bytes, error)) << error;
  WriteFile("pak.da1", bytes);

  // Cutting at each 0x5C byte would split the bytes 95 5C in the middle and look for a folder
  // "mov/\x95". Only the first 0x5C here is a separator.
  EXPECT_EQ(Loaded("mov\\" + HYOU + ".MPG"), "loose movie");
  EXPECT_EQ(Loaded(SO + HYOU + ".PNG"), "loose picture");
  // No loose file has this name, so the bytes can only come from the archive pak.da1.
  EXPECT_EQ(Loaded(HYOU + SO + ".x"), "member mesh");
  // The member's temporary copy keeps its name whole.
  CPackFile pack;
  ASSERT_TRUE(pack.ExtractToTemp(HYOU + SO + ".x", "pak"));
  EXPECT_EQ(fs::path(pack.TempPath()).filename().string(), HYOU + SO + ".x");
  EXPECT_EQ(ReadFile(pack.TempPath()), "member mesh");
}

}  // namespace
