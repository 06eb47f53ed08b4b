// The sample data set packed into "pak.da1", in a game folder whose name holds a backslash: with no
// loose picture, rectangle list, mesh, character or stage file left, the title and the attract
// demo's first stage load and play from the archive to the demo's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/CPackFile.h"
#include "platform/clock/Clock.h"
#include "platform/text/Text.h"
#include "tests/e2e/OffscreenGame.h"
#include "tests/support/TempDir.h"
#include "tools/lib/PackWriter.h"

namespace {

namespace fs = std::filesystem;
using q7test::ReadFile;

const std::set<std::string> PACKED_KINDS = {".png", ".rct", ".x", ".bin", ".stg"};

// Links the folder's other files and packs the data files; false when a file cannot be read. A
// data file whose name does not fit an entry is no file of the set (an older build left it): it is
// left out, and the run shows that the game misses nothing.
bool MakePackedFolder(const fs::path& folder, std::string& error) {
  std::vector<PackMember> members;
  for (const auto& entry : fs::directory_iterator(Q7_GAME_DIR)) {
    const std::string name = entry.path().filename().string();
    if (name == "KST2.LOG" || name == "KST2SC.DAT" || name == "q7env.ini") continue;
    if (!PACKED_KINDS.count(entry.path().extension().string())) {
      fs::create_symlink(entry.path(), folder / name);
      continue;
    }
    if (name.size() > PACK_NAME_SIZE) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    members.push_back({name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    if (!in.good() && !in.eof()) {
      error = "cannot read " + name;
      return false;
    }
  }
  std::string bytes;
  if (!BuildPackArchive(members, bytes, error)) return false;
  q7test::WriteFile((folder / "pak.da1").string(), bytes);
  return true;
}

TEST(PackedDataE2e, TitleAndFirstStagePlayFromThePackArchive) {
  q7test::ScopedTempDir outer;
  const fs::path folder = fs::path(outer.path()) / "game\\folder";
  fs::create_directory(folder);
  std::string error;
  ASSERT_TRUE(MakePackedFolder(folder, error)) << error;
  for (const auto& entry : fs::directory_iterator(folder))
    ASSERT_FALSE(PACKED_KINDS.count(entry.path().extension().string())) << entry.path();

  q7test::OffscreenGame game(folder.string());
  const auto errors = [&] { return ReadFile((folder / "stderr.txt").string()); };
  // The title's second picture is the last texture of its list; the left-alone title then starts
  // the attract demo, whose stage list ends with the lens flare sheet after the meshes.
  ASSERT_TRUE(game.WaitLog("テクスチャオブジェクト29の作成に成功しました", 30000)) << errors();
  ASSERT_TRUE(game.WaitLog("XFileオブジェクト 3 の作成に成功しました", 40000)) << errors();
  ASSERT_TRUE(game.WaitLog("テクスチャオブジェクト7の作成に成功しました", 20000)) << errors();
  // The demo plays its whole replay, then the title comes back and makes its pictures again.
  const auto titleShown = [&] {
    const std::string log = ReadFile((folder / "KST2.LOG").string()), line = "テクスチャオブジェクト29の作成に成功しました\r\n";
    const size_t first = log.find(line);
    return first != std::string::npos && log.find(line, first + line.size()) != std::string::npos;
  };
  const uint32_t start = plat::TimeGetTime();
  while (!titleShown() && game.ExitCode(0) == -1 && plat::TimeGetTime() - start < 300000) plat::Sleep(50);
  EXPECT_EQ(game.ExitCode(0), -1) << "the game ended during the demo: " << errors();
  EXPECT_TRUE(titleShown()) << "the demo did not end within five minutes: " << errors();
  game.Signal("TERM");
  EXPECT_EQ(game.ExitCode(20000), 0) << errors();
  const std::string log = ReadFile((folder / "KST2.LOG").string());
  EXPECT_EQ(log.find("ゲームデータの範囲外を参照しました"), std::string::npos);
  for (const char* caption : {"データエラー", "内部エラー", "TEXCREATE", "データロードに失敗しました"})
    EXPECT_EQ(errors().find(plat::Cp932ToUtf8(caption)), std::string::npos) << errors();
}

}  // namespace
