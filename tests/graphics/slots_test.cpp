// The texture and X-file slot tables: the class of each slot, what survives a scene change, the
// log lines and slot numbers outside the tables.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/weak_ptr.hpp>

#include "graphics/CFontTexture.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CRendTexture.h"
#include "graphics/CTextureBase.h"
#include "graphics/CXFile.h"
#include "tests/graphics/device_support.h"
#include "tests/graphics/movie_fixtures.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SlotTableTest : public devicetest::RecordingTest {
 protected:
  void SetUp() override {
    RecordingTest::SetUp();
    // A fixed figure, so that the log lines reporting free texture memory can be compared word for
    // word.
    recorder->availableTextureMem = 1234567;
    graphic = std::make_unique<CGraphic>();
    ASSERT_TRUE(CreateWindowed(*graphic));
    // Drops the lines logged while the device was made, so each test sees just its own.
    TakeLog();
  }
  void TearDown() override {
    // The graphic has to go before the base class tears down, because its destructor still reports
    // texture memory and writes log lines. Resetting an already empty pointer does nothing, so a
    // test may release it earlier.
    graphic.reset();
    RecordingTest::TearDown();
  }
  std::unique_ptr<CGraphic> graphic;
};

TEST_F(SlotTableTest, SlotNumberChoosesTheClass) {
  for (int slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(graphic->CreateTextureObject(slot));
    CTextureBase* object = graphic->textureSlots[slot].get();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->owner, graphic.get());
    // Taking the log also empties it, so every slot is judged by its own lines.
    const std::vector<std::string> log = TakeLog();
    if (slot == TEX_FONT13 || slot == TEX_FONT19) {
      auto* font = dynamic_cast<CFontTexture*>(object);
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->points, slot == TEX_FONT13 ? 13 : 19);
      EXPECT_THAT(log, ElementsAre("テクスチャオブジェクト" + std::to_string(slot) + "の作成を試みます",
                                   "CFontTexture:フォントの作成に成功しました。"));
      // The font slots log a success line of their own and no memory line, so the checks below do
      // not apply to them.
      continue;
    }
    if (slot == TEX_MOVTEX) {
      EXPECT_NE(dynamic_cast<CMovieTexture*>(object), nullptr);
    } else if (slot == TEX_RENDTEX) {
      EXPECT_NE(dynamic_cast<CRendTexture*>(object), nullptr);
    } else {
      EXPECT_NE(dynamic_cast<CTexture*>(object), nullptr);
    }
    const std::string n = std::to_string(slot);
    // The render and movie textures log the making of their targets in between.
    std::vector<std::string> ours = log;
    // Keeps the first line and the last two: of 6 lines, the 3 in the middle go.
    if ((slot == TEX_RENDTEX || slot == TEX_MOVTEX) && ours.size() > 3) ours.erase(ours.begin() + 1, ours.end() - 2);
    EXPECT_THAT(ours, ElementsAre("テクスチャオブジェクト" + n + "の作成を試みます", "テクスチャオブジェクト" + n + "の作成に成功しました",
                                 "テクスチャメモリ残り 1234567 [B]"));
  }
}

TEST_F(SlotTableTest, CreatingAgainDropsTheOldObject) {
  ASSERT_TRUE(graphic->CreateTextureObject(5));
  // A weak pointer watches the object without keeping it alive, so expiry proves that the slot
  // held the last owning reference.
  boost::weak_ptr<CTextureBase> old = graphic->textureSlots[5];
  TakeLog();
  ASSERT_TRUE(graphic->CreateTextureObject(5));
  EXPECT_TRUE(old.expired());
  EXPECT_NE(graphic->textureSlots[5], nullptr);
  // The attempt, success and memory lines; dropping the old object logs nothing.
  EXPECT_EQ(TakeLog().size(), 3u);
}

TEST_F(SlotTableTest, SceneChangeKeepsTheWholeRunSlots) {
  for (int slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot) ASSERT_TRUE(graphic->CreateTextureObject(slot));
  auto* movie = static_cast<CMovieTexture*>(graphic->TextureAt(TEX_MOVTEX));
  movietest::MakeMovie(dir.File("op.mpg"), movietest::Solid("red", 192, 144, 1));
  ASSERT_TRUE(movie->Open("op.mpg"));
  // Loading may still be under way when Open returns, so the test waits for loaded before it
  // plays.
  ASSERT_TRUE(movietest::WaitFor([&] { return movie->loaded != 0; }));
  ASSERT_EQ(movie->Play(true), plat::S_OK);
  // Watches the object itself, since a slot that was emptied and filled again would also look
  // kept.
  boost::weak_ptr<CTextureBase> kept = graphic->textureSlots[TEX_LOADING];
  TakeLog();
  EXPECT_TRUE(graphic->ReleaseManagedTextures());
  std::vector<int> filled;
  for (int slot = 0; slot < TEXTURE_SLOT_COUNT; ++slot)
    if (graphic->textureSlots[slot]) filled.push_back(slot);
  EXPECT_THAT(filled, ElementsAre(1, 2, 14, 18, 24));
  EXPECT_EQ(movie->playing, 0);  // stopped, not released
  EXPECT_TRUE(movietest::GraphStopped(*movie));
  EXPECT_EQ(movie->loaded, 1);
  EXPECT_EQ(graphic->TextureAt(TEX_MOVTEX), movie);
  EXPECT_FALSE(kept.expired());
  EXPECT_THAT(TakeLog(), ElementsAre("マネージテクスチャ解放。テクスチャメモリ残り 1234567 [B]"));
}

TEST_F(SlotTableTest, SceneChangeWithoutAMovieReportsSlotOne) {
  for (int slot : {3, 18, 29}) ASSERT_TRUE(graphic->CreateTextureObject(slot));
  TakeLog();
  // The release looks up slot 1 to stop a movie. With that slot empty the lookup logs its failure
  // line, and the release carries on.
  graphic->ReleaseManagedTextures();
  EXPECT_EQ(graphic->TextureAt(3), nullptr);
  EXPECT_EQ(graphic->TextureAt(29), nullptr);
  EXPECT_NE(graphic->TextureAt(18), nullptr);
  EXPECT_THAT(TakeLog(), ElementsAre("テクスチャオブジェクト1のゲットに失敗しました",
                                     "マネージテクスチャ解放。テクスチャメモリ残り 1234567 [B]"));
}

TEST_F(SlotTableTest, GetTextureOfEmptyAndOutOfTableSlots) {
  ASSERT_TRUE(graphic->CreateTextureObject(7));
  TakeLog();
  CTextureBase* out = nullptr;
  EXPECT_TRUE(graphic->GetTexture(7, &out));
  EXPECT_EQ(out, graphic->textureSlots[7].get());
  EXPECT_THAT(TakeLog(), IsEmpty());
  CTextureBase* untouched = out;
  // Slot 8 is inside the table but empty, 30 is the first number past its end, and the others lie
  // far outside. All fail alike and leave out as it was.
  for (int slot : {8, 30, -1, 65535}) {
    SCOPED_TRACE(slot);
    EXPECT_FALSE(graphic->GetTexture(slot, &out));
    EXPECT_EQ(out, untouched);
    EXPECT_EQ(graphic->TextureAt(slot), nullptr);
    // The single line comes from GetTexture; TextureAt returns null without logging.
    EXPECT_THAT(TakeLog(), ElementsAre("テクスチャオブジェクト" + std::to_string(slot) + "のゲットに失敗しました"));
  }
  EXPECT_FALSE(graphic->CreateTextureObject(30));
  // The attempt is logged before the slot number is refused, so a number outside the table still
  // gives two lines.
  EXPECT_THAT(TakeLog(), ElementsAre("テクスチャオブジェクト30の作成を試みます", "テクスチャオブジェクト30の作成に失敗しました"));
}

TEST_F(SlotTableTest, XFileSlots) {
  CXFile* out = nullptr;
  EXPECT_FALSE(graphic->GetXFile(3, &out));
  EXPECT_FALSE(graphic->GetXFile(7, &out));
  EXPECT_EQ(out, nullptr);
  // Unlike GetTexture, GetXFile fails silently, both for an empty slot (3) and for one outside the
  // table (7).
  EXPECT_THAT(TakeLog(), IsEmpty());

  ASSERT_TRUE(graphic->CreateXFile(3));
  EXPECT_THAT(TakeLog(), ElementsAre("XFileオブジェクト 3 の作成に成功しました", "テクスチャメモリ残り 1234567 [B]"));
  EXPECT_TRUE(graphic->GetXFile(3, &out));
  EXPECT_EQ(out, graphic->xfileSlots[3].get());
  EXPECT_EQ(out->owner, graphic.get());
  EXPECT_EQ(out->materialCount, 0u);

  EXPECT_FALSE(graphic->CreateXFile(7));
  EXPECT_FALSE(graphic->CreateXFile(-1));
  // CreateXFile logs no attempt line, so each refusal gives one line.
  EXPECT_THAT(TakeLog(), ElementsAre("XFileオブジェクト 7 の作成に失敗しました", "XFileオブジェクト -1 の作成に失敗しました"));

  EXPECT_TRUE(graphic->ReleaseXFiles());
  EXPECT_EQ(graphic->xfileSlots[3], nullptr);
  EXPECT_THAT(TakeLog(), ElementsAre("マネージXファイル解放。テクスチャメモリ残り 1234567 [B]"));
}

TEST_F(SlotTableTest, DestructorReleasesInOrder) {
  ASSERT_TRUE(graphic->CreateTextureObject(TEX_LOADING));
  ASSERT_TRUE(graphic->CreateXFile(0));
  TakeLog();
  // Released here and not in TearDown, so that the lines can be read. Textures go before X-files,
  // between the start and end lines, and the empty movie slot adds its failed lookup.
  graphic.reset();
  EXPECT_THAT(TakeLog(), ElementsAre("CGraphic:解放開始", "テクスチャオブジェクト1のゲットに失敗しました",
                                     "マネージテクスチャ解放。テクスチャメモリ残り 1234567 [B]",
                                     "マネージXファイル解放。テクスチャメモリ残り 1234567 [B]", "CGraphic:解放"));
}

}  // namespace
