/*
 * Writes demo files of known key words and checks how the replay task plays them back and draws
 * its emblem. The task picks a file by the stage index when it is constructed and loads it into
 * the buffer of the shared Ckeyinput. Its Move then copies the word at the current frame count
 * into keyWord, or requests the title scene once the count is past the end. The tests therefore
 * set the stage index before building the task and the frame count before each Move or Draw.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "core/CKeyReadReplayTask.h"
#include "core/CTaskController.h"
#include "core/Ckeyinput.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "graphics/CDrawCache.h"
#include "graphics/CGraphic.h"
#include "graphics/CTextureBase.h"
#include "scenes/GameStatus.h"
#include "tests/support/TempDir.h"
#include "tools/lib/DemoWriter.h"

namespace {

// A recorded play: a different word in every frame, using every key bit.
std::vector<uint32_t> RecordedWords(uint32_t count, uint32_t salt) {
  std::vector<uint32_t> words(count);
  // 37 is odd, so the words repeat only after 512 frames and neighbours always differ. Salt 5
  // gives 5, 42, 79, and a replay that is one frame off is noticed.
  for (uint32_t i = 0; i < count; ++i) words[i] = (i * 37 + salt) & 0x1FF;
  return words;
}

void WriteDemo(const std::string& name, const std::vector<uint32_t>& words) {
  std::filesystem::create_directories("rep");
  std::string error;
  // ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test goes
  // on after a failure.
  ASSERT_TRUE(WriteDemoFile("rep/" + name, words, error)) << error;
}

// Stands in for the scene sequencer at PRI_SYSTEM: builds the demo scene in its first move pass
// (frame count 0, the replay task added behind it) and counts the frames after that.
class DemoSequencer : public CTaskControlBase {
 public:
  void Move(FrameArgs* args) override {
    if (!built) {
      built = true;
      args->status->frameCount = 0;
      uint32_t record = 0;
      replay = new CKeyReadReplayTask(record, args);
      // Added while the pass is running and behind PRI_SYSTEM, the task must still move in this
      // same pass. Otherwise the player would miss word 0.
      args->controller->AddTask(PRI_KEYREAD, replay);
      return;
    }
    // Counting happens before the replay task moves, so pass n (from 0) plays word n.
    ++args->status->frameCount;
  }
  bool built = false;
  CKeyReadReplayTask* replay = nullptr;
};

// A player stand-in: the key word each move pass leaves for the game.
class KeyWatcher : public CTaskControlBase {
 public:
  // It is added at PRI_PLAYER, behind the replay task, and so sees the word written in the same
  // pass.
  void Move(FrameArgs* args) override { seen.push_back(args->keyInput->keyWord); }
  std::vector<KeyBits> seen;
};

class Replay : public ::testing::Test {
 protected:
  void SetUp() override {
    args.controller = &controller;
    args.keyInput = &input;
    args.status = &status;
    // Starting in the demo scene makes the change to the title visible.
    status.scene = static_cast<int16_t>(SceneId::Demo);
  }

  q7test::ScopedTempDir dir;
  Ckeyinput input;
  CTaskController controller;
  GameStatus status;
  FrameArgs args;
};

TEST_F(Replay, PlaysTheDemoFrameByFrameThenRequestsTheTitle) {
  const std::vector<uint32_t> words = RecordedWords(DEMO_FRAMES, 5);
  WriteDemo("autodemo3.rep", words);
  // The file number is the stage index plus one. It has to be set before the first pass, where the
  // sequencer builds the task.
  status.stageIndex = 2;
  // Arbitrary values, there to show that the replay leaves the hold counts alone.
  const int32_t holds[ACTION_COUNT] = {5, 0, 12, 0, 1};
  std::copy(holds, holds + ACTION_COUNT, input.holdCount);

  auto* sequencer = new DemoSequencer;
  auto* player = new KeyWatcher;
  controller.AddTask(PRI_SYSTEM, sequencer);
  controller.AddTask(PRI_PLAYER, player);
  args.doMove = 1;
  for (uint32_t pass = 0; pass < DEMO_FRAMES; ++pass) controller.ExecuteAll(&args);

  EXPECT_EQ(sequencer->replay->fileName, "autodemo3.rep");
  ASSERT_EQ(player->seen.size(), DEMO_FRAMES);
  for (uint32_t n = 0; n < DEMO_FRAMES; ++n) ASSERT_EQ(player->seen[n], words[n]) << "frame " << n;
  // The first pass sets 0 and the other 7199 add one each.
  EXPECT_EQ(status.frameCount, 7199);
  EXPECT_EQ(status.scene, static_cast<int16_t>(SceneId::Demo));

  // Frame 7200: the scene change is requested and the last word stays.
  controller.ExecuteAll(&args);
  EXPECT_EQ(status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(input.keyWord, words.back());
  EXPECT_EQ(std::vector<int32_t>(input.holdCount, input.holdCount + ACTION_COUNT),
            std::vector<int32_t>(holds, holds + ACTION_COUNT));
}

TEST_F(Replay, FrameCountIsTakenUnsigned) {
  WriteDemo("autodemo1.rep", RecordedWords(10, 1));
  uint32_t record = 0;
  CKeyReadReplayTask task(record, &args);
  input.keyWord = 0x155;
  // As an unsigned number -1 is 4294967295, far past the last frame, so the title is requested and
  // keyWord keeps its value. A signed comparison would let -1 through as an index before the
  // buffer.
  status.frameCount = -1;
  task.Move(&args);
  EXPECT_EQ(status.scene, static_cast<int16_t>(SceneId::Title));
  EXPECT_EQ(input.keyWord, 0x155u);
}

TEST_F(Replay, FileByStageIndexAndWhatAMissingOneLeaves) {
  const std::vector<uint32_t> first = RecordedWords(DEMO_FRAMES, 3);
  const std::vector<uint32_t> fourth = RecordedWords(100, 200);
  WriteDemo("autodemo1.rep", first);
  WriteDemo("autodemo4.rep", fourth);
  const char* expected[] = {"autodemo1.rep", "autodemo4.rep", "autodemo2.rep", "autodemo3.rep", "", ""};
  // The order matters, because all six tasks load into the same input.demoBuffer. Stage 0 fills
  // it, stage 3 replaces the first 100 words, and the last four must leave it alone: stages 1 and
  // 2 name files that were not written, 4 and -1 have no file name.
  const int32_t stages[] = {0, 3, 1, 2, 4, -1};
  uint32_t record = 0;

  for (int i = 0; i < 6; ++i) {
    status.stageIndex = stages[i];
    CKeyReadReplayTask task(record, &args);
    EXPECT_EQ(task.fileName, expected[i]) << stages[i];
    // Frame 150 lies past the 100 words of the fourth demo, so from the second case on it shows
    // what the short file left standing: (150 * 37 + 3) & 0x1FF = 433.
    status.frameCount = 150;
    task.Move(&args);
    switch (stages[i]) {
      case 0:  // the whole first demo
        EXPECT_EQ(input.keyWord, first[150]);
        break;
      case 3:  // 100 words of its own, then the first demo's
        EXPECT_EQ(input.demoBuffer[99], fourth[99]);
        EXPECT_EQ(input.keyWord, first[150]);
        break;
      default:  // missing file or no file: the buffer as it was
        EXPECT_EQ(input.demoBuffer[0], fourth[0]) << stages[i];
        EXPECT_EQ(input.keyWord, first[150]) << stages[i];
        break;
    }
  }
  // A missing demo file is passed over without a log entry.
  EXPECT_FALSE(std::filesystem::exists("KST2.LOG"));
}

// A texture with only a rectangle list.
class RectOnlyTexture : public CTextureBase {
 public:
  using CTextureBase::CTextureBase;
  bool Load(std::string, std::string) override { return true; }
};

TEST_F(Replay, EmblemTurnsOnceEvery256Frames) {
  CGraphic graphic;
  auto* texture = new RectOnlyTexture(&graphic);
  // Index 339, the last one, is the rectangle the emblem is cut from. The others stay empty, so a
  // wrong index shows in the rect checks below.
  texture->rects.resize(340);
  texture->rects[339] = plat::RECT{10, 20, 74, 84};
  // From here the shared pointer owns the texture.
  graphic.textureSlots[4] = boost::shared_ptr<CTextureBase>(texture);
  CDrawCache cache(&graphic);
  args.drawCache = &cache;
  uint32_t record = 0;
  CKeyReadReplayTask task(record, &args);

  const struct {
    int32_t frame;
    float rotY;
  } cases[] = {{0, 0.0f}, {1, 16.0f}, {128, 2048.0f}, {255, 4080.0f}, {256, 0.0f}, {512, 0.0f}, {7199, 496.0f}};
  // The angle is (frame % 256) * 16, with 4096 as a full turn. Frame 7199 is 28 * 256 + 31, which
  // gives 31 * 16 = 496.
  for (const auto& c : cases) {
    // Without this the commands of earlier cases would pile up in layer 7 and the size check would
    // fail.
    cache.Clear();
    status.frameCount = c.frame;
    task.Draw(&args);
    ASSERT_EQ(cache.layers[7].size(), 1u) << c.frame;
    const DrawCommand& command = cache.layers[7][0];
    EXPECT_EQ(command.kind, DRAW_SPRITE);
    const SpritePayload& s = command.sprite;
    EXPECT_EQ(s.rotY, c.rotY) << c.frame;
    EXPECT_EQ(s.x, 500.0f);
    EXPECT_EQ(s.y, 396.0f);
    EXPECT_EQ(s.z, 1.0f);
    EXPECT_EQ(s.width, 0.0f);
    EXPECT_EQ(s.height, 0.0f);
    EXPECT_EQ(s.textureSlot, 4);
    EXPECT_EQ(s.scaleX, 1.3f);
    EXPECT_EQ(s.scaleY, 1.3f);
    EXPECT_EQ(s.scaleZ, 1.0f);
    EXPECT_EQ(s.rotX, 0.0f);
    EXPECT_EQ(s.rotZ, 0.0f);
    EXPECT_EQ(s.rect.left, 10);
    EXPECT_EQ(s.rect.bottom, 84);
    EXPECT_EQ(s.blendMode, 6);
    EXPECT_EQ(s.alpha, 255);
    EXPECT_EQ(s.color, 0xFFFFFFu);
  }
}

}  // namespace
