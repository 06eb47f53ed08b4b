// What a character hands to the draw cache, and its scripts' view of the movie slot.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "core/CApplication.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CMovieTexture.h"
#include "graphics/CTextureBase.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/stage/CharWorld.h"

namespace {

using q7test::CharWorld;

// Texture slot 5 with 50 rectangles; rectangle i spans (i, 2i, 3i, 4i).
class DrawWorld : public ::testing::Test {
 protected:
  DrawWorld()
      : world("def c layer=2 tex=5 init=@h initial=@shown first=@shown count=3\n"
              "type shown anim=2 frames=2 sprites=40,41 off=3,-4 alpha=200 blend=7 hit=-5,-6,7,8 script=@h\n"
              "type box hit=-5,-6,7,8 flags=0x02 script=@h label=1\n"
              "type hidden flags=0x01 script=@h label=2\n"
              "h:\n  Halt\n"),
        cache(&graphic) {
    // The slot's shared pointer takes ownership of the texture a few lines down, so the raw
    // pointer needs no delete.
    auto* texture = new CTexture(&graphic);
    // The left edge equals the index, so an expected left of 40 means sprite 40 was picked.
    for (int32_t i = 0; i < 50; ++i) texture->rects.push_back(plat::RECT{i, 2 * i, 3 * i, 4 * i});
    graphic.textureSlots[5] = boost::shared_ptr<CTextureBase>(texture);
    world.args.graphic = &graphic;
    world.args.drawCache = &cache;
  }

  const std::vector<DrawCommand>& Layer() { return cache.layers[2]; }

  CharWorld world;
  CGraphic graphic;
  CDrawCache cache;
};

TEST_F(DrawWorld, SpriteOfTheCurrentFrameUntintedUntilHit) {
  CCharTask* c = world.Spawn(0, 100, 50);
  world.Frame();
  ASSERT_EQ(Layer().size(), 1u);
  const DrawCommand& first = Layer()[0];
  EXPECT_EQ(first.kind, DRAW_SPRITE);
  EXPECT_EQ(first.sprite.rect.left, 40);
  // The type's offset 3,-4 is added to the position: 100 + 3 = 103 and 50 - 4 = 46.
  EXPECT_EQ(first.sprite.x, 103.0f);
  EXPECT_EQ(first.sprite.y, 46.0f);
  EXPECT_EQ(first.sprite.alpha, 200);
  EXPECT_EQ(first.sprite.blendMode, 7);
  EXPECT_EQ(first.sprite.color, 0xFFFFFFu);

  // Clearing here makes the size check below count only the commands of the second frame.
  cache.Clear();
  c->state.hitFlag = 1;  // no partner: the hit changes nothing but the tint
  world.Frame();         // second animation step: frame 1
  ASSERT_EQ(Layer().size(), 1u);
  EXPECT_EQ(Layer()[0].sprite.rect.left, 41);
  EXPECT_EQ(Layer()[0].sprite.color, 0xFF6622u);
}

TEST_F(DrawWorld, HitBoxOutlineHiddenAndDead) {
  CCharTask* c = world.Spawn(0, 100, 50);
  c->SetTypeByLabel(&world.args, 1);
  world.DrawPass();
  ASSERT_EQ(Layer().size(), 1u);
  EXPECT_EQ(Layer()[0].kind, DRAW_RECT_OUTLINE);
  // The outline keeps the type's hit box relative to the character: left is -5 although the
  // character stands at x 100.
  EXPECT_EQ(Layer()[0].outline.rect.left, -5);
  EXPECT_EQ(Layer()[0].outline.rect.bottom, 8);

  cache.Clear();
  c->SetTypeByLabel(&world.args, 2);
  world.DrawPass();
  EXPECT_TRUE(Layer().empty());

  CCharTask* dead = world.Spawn(0, 100, 50);
  // The first character still has its hidden type, so any command found now would come from this
  // one, whose initial type is visible.
  dead->dead = 1;
  world.DrawPass();
  EXPECT_TRUE(Layer().empty());
}

TEST_F(DrawWorld, MovieLoadedTestAndTheMissingMovieObject) {
  // The failing lookup writes KST2.LOG, which is read back from this directory below.
  q7test::ScopedTempDir dir;
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
  CApplication app;
  world.args.app = &app;
  CCharTask* c = world.Spawn(0);
  // The first operand is the target for a loaded movie, the second the one for a movie not loaded
  // yet.
  const ScriptInstruction insn{12, {100, 200}};
  c->state.pc = 7;
  c->OpIfMovieLoaded(&world.args, insn);  // slot 1 is empty
  // With an empty slot the instruction neither jumps nor steps on: pc stays at 7 and the
  // application is asked to quit.
  EXPECT_EQ(c->state.pc, 7);
  EXPECT_EQ(app.quitRequested, 1);
  ASSERT_EQ(plat::RecordedMessageBoxes().size(), 1u);
  EXPECT_EQ(plat::RecordedMessageBoxes()[0].text, "TEX_MOVTEXオブジェクト作成に失敗しました");
  EXPECT_EQ(plat::RecordedMessageBoxes()[0].caption, "TEXCREATE");
  EXPECT_NE(q7test::ReadFile(dir.File("KST2.LOG")).find("テクスチャオブジェクト1のゲットに失敗しました"), std::string::npos);

  // The slot owns the movie; the raw pointer is kept only to flip its flags between the calls.
  auto* movie = new CMovieTexture(&graphic);
  graphic.textureSlots[1] = boost::shared_ptr<CTextureBase>(movie);
  c->OpIfMovieLoaded(&world.args, insn);
  EXPECT_EQ(c->state.pc, 200);
  movie->loaded = 1;
  c->OpIfMovieLoaded(&world.args, insn);
  EXPECT_EQ(c->state.pc, 100);
  // A movie that never loads takes the loaded branch, or a script waiting for it would loop forever.
  movie->loaded = 0;
  movie->loadFailed = 1;
  c->OpIfMovieLoaded(&world.args, insn);
  EXPECT_EQ(c->state.pc, 100);
  // The recorded boxes are reached through free functions, not through this fixture, so they are
  // emptied before another test looks at them.
  plat::ClearRecordedMessageBoxes();
}

}  // namespace
