// Event messages: the dialogue tables, the timeline hold, skipping and cancelling, and what each
// line draws.
#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/CTextureBase.h"
#include "screens/CEventMessageTask.h"
#include "screens/EventMessageTable.h"
#include "stage/data/GameDataError.h"
#include "tests/screens/OverlayWorld.h"

namespace {

using overlaytest::OverlayWorld;

// Checks the layout of each character's row: 58 test records with id 0, then the message lines,
// then zero records up to EVENT_MESSAGE_RECORDS. A change to the tables has to keep this order.
TEST(EventMessageTable, EveryCharacterHasMessagesThreeToSeventeenAfterTheTestLines) {
  // Message lines per character, not counting the 58 in front. With 66 lines, the first
  // character's messages fill records 58 to 123.
  const size_t lineCounts[EVENT_MESSAGE_CHARACTERS] = {66, 60, 65, 67};
  for (int c = 0; c < EVENT_MESSAGE_CHARACTERS; ++c) {
    const EventMessageRow& row = EventMessageTable[c];
    for (int r = 0; r < 58; ++r) {
      EXPECT_EQ(row[r].messageId, 0) << c << " " << r;
      EXPECT_EQ(row[r].textIndex, row[0].textIndex);
    }
    const size_t end = 58 + lineCounts[c];
    uint16_t id = 3;
    for (size_t r = 58; r < end; ++r) {
      const EventMessageEntry& e = row[r];
      // Ids 3 to 17 in order, every one present.
      ASSERT_TRUE(e.messageId == id || e.messageId == id + 1) << c << " " << r;
      // The id may stay or go up by one from record to record, so a message can have several lines
      // but no id can be left out.
      id = e.messageId;
      // Only the low byte of the field is the flag. A line that can be skipped stays 240 frames,
      // one that cannot 120.
      EXPECT_EQ(e.duration, (e.skippable & 0xFF) ? 240 : 120);
      EXPECT_EQ(e.portraitSprite, 1);
      // Slot 12 stands left of the message's centre, the two other slots right of it.
      if (e.portraitSlot == 12)
        EXPECT_EQ(e.portraitX, -64.0f);
      else
        EXPECT_TRUE((e.portraitSlot == 27 || e.portraitSlot == 28) && e.portraitX == 64.0f) << c << " " << r;
      // Has to stop the test on failure, since the index is used to read the text table right
      // after.
      ASSERT_LT(e.textIndex, MESSAGE_TEXT_LINES);
      const char* text = MessageTextTable[c][e.textIndex];
      ASSERT_NE(text, nullptr);
      EXPECT_GT(std::strlen(text), 0u);
      // The limit is in bytes, as strlen counts them; a Japanese character takes more than one.
      EXPECT_LE(std::strlen(text), 95u);
    }
    // Steps of at most one from 3 upward show that nothing is missing in between. Only this check
    // shows that the row does not stop early.
    EXPECT_EQ(id, 17) << c;
    for (size_t r = end; r < EVENT_MESSAGE_RECORDS; ++r) EXPECT_EQ(row[r].messageId, 0) << "zero rest " << r;
    for (const char* text : MessageTextTable[c]) EXPECT_NE(text, nullptr);
  }
  // Two lines of the first character: a skippable one and an unskippable one.
  struct Known {
    // An index into the whole row, test records included: 58 is the first message line.
    int record;
    uint16_t id, text;
    int32_t duration, slot;
    const char* line;
  } known[] = {{58, 3, 77, 240, 27, "止まれソラ！お前は神殿を裏切る気か！？"},
               {76, 7, 95, 120, 12, "フィリアさん…！あなたまで邪魔をするんですか！！"}};
  for (const Known& k : known) {
    const EventMessageEntry& e = EventMessageTable[0][k.record];
    EXPECT_EQ(e.messageId, k.id);
    EXPECT_EQ(e.textIndex, k.text);
    EXPECT_EQ(e.duration, k.duration);
    EXPECT_EQ(e.portraitSlot, k.slot);
    EXPECT_STREQ(MessageTextTable[0][k.text], k.line);
  }
}

// The lines of one message, in table order.
std::vector<EventMessageEntry> Lines(int character, uint16_t id) {
  // Read straight from the table, so the tests compare a message with the data and not with its
  // own queue. An id without records gives an empty vector.
  std::vector<EventMessageEntry> lines;
  for (const EventMessageEntry& e : EventMessageTable[character])
    if (e.messageId == id) lines.push_back(e);
  return lines;
}

// Builds messages in a world whose talk pictures can be told apart in the draw commands, and
// drives them frame by frame with held keys.
class EventMessage : public ::testing::Test {
 protected:
  EventMessage() {
    // Talk pictures: sprite 1 of each.
    for (uint16_t slot : {12, 27, 28}) {
      auto* texture = new CTexture(&world.graphic);
      // The left edge of sprite 1 is the slot number, so a drawn portrait can be found by its
      // rectangle: slot 27 gives a left edge of 27.
      texture->rects = {plat::RECT{0, 0, 64, 64}, plat::RECT{slot, 0, slot + 64, 64}};
      world.graphic.textureSlots[slot] = boost::shared_ptr<CTextureBase>(texture);
    }
  }

  // The constructor already takes the timeline hold and sets up the first line, so both can be
  // checked before a frame has run.
  CEventMessage* Show(uint16_t id, float x = 320.0f, float y = 100.0f) {
    EventMessageParams params;
    params.x = x;
    params.y = y;
    params.textColor = 0x00FF00;
    params.messageId = id;
    auto* message = new CEventMessage(params, &world.args);
    world.Add(message, PRI_HUD);
    return message;
  }

  // One frame with the keys held; the hold counters run as the key reader runs them.
  void Frame(KeyBits keys = 0) {
    // A held key counts up from 1 and a released one falls back to 0, so a count of 1 marks a
    // fresh press. This has to happen before the world's frame, in which the message reads the
    // keys.
    for (int i = 0; i < ACTION_COUNT; ++i)
      world.keyInput.holdCount[i] = (keys & ACTION_BITS[i]) ? world.keyInput.holdCount[i] + 1 : 0;
    world.Frame(keys);
  }
  // Frames until the message has ended (or limit frames); the frames it took.
  int RunOut(const TaskRef& message, KeyBits keys = 0, int limit = 5000) {
    // The limit turns a message that never ends into a wrong frame count instead of an endless
    // loop.
    int n = 0;
    while (message.Dead() == 0 && n < limit) {
      Frame(keys);
      ++n;
    }
    return n;
  }

  // Finds the first matching command in layer 7. For text the slot and rectangle are ignored, and
  // a rect of -1 accepts any rectangle. The pointer leads into the cache, so look the command up
  // again after each frame.
  const DrawCommand* Drawn(DrawKind kind, uint16_t slot, int32_t rect = -1) const {
    for (const DrawCommand& c : world.cache.layers[7]) {
      if (c.kind != kind) continue;
      if (kind == DRAW_TEXT) return &c;
      if (c.sprite.textureSlot == slot && (rect < 0 || c.sprite.rect.left == rect)) return &c;
    }
    return nullptr;
  }

  OverlayWorld world;
};

TEST_F(EventMessage, HoldsTheTimelineUntilItsLastLineHasRunOut) {
  world.status.character = 0;
  const std::vector<EventMessageEntry> lines = Lines(0, 7);
  ASSERT_EQ(lines.size(), 3u);
  CEventMessage* message = Show(7);
  EXPECT_EQ(world.status.timelineHold, 1);
  EXPECT_EQ(message->entryDuration, 120);
  EXPECT_EQ(message->current.textIndex, lines[0].textIndex);
  TaskRef ref(message);
  // Each line: its duration, then one frame at 0 that brings the next.
  for (size_t k = 1; k < lines.size(); ++k) {
    // 120 frames bring the timer from 120 to 0 and the 121st shows the next line with a full
    // timer.
    for (int i = 0; i < 121; ++i) Frame();
    EXPECT_EQ(message->current.textIndex, lines[k].textIndex) << k;
    EXPECT_EQ(message->entryTimer, 120);
  }
  // The last line also takes 121 frames, but its final one ends the message. The hold is given
  // back in that same frame, while the task itself is deleted one frame later.
  EXPECT_EQ(RunOut(ref), 121);
  EXPECT_EQ(world.status.timelineHold, 0);
  Frame();
  EXPECT_TRUE(ref.IsDeleted());
  // Deleting the task must not give the hold back a second time, which would make it -1.
  EXPECT_EQ(world.status.timelineHold, 0);
}

TEST_F(EventMessage, UnskippableLinesIgnoreShotsAndBomb) {
  TaskRef ref(Show(7));
  for (KeyBits keys : {KEY_SHOT_FRONT, KEY_SHOT_REAR, KEY_BOMB, KEY_SHOT_FRONT | KEY_BOMB}) {
    // The frame without keys makes each of the four presses a fresh one.
    Frame(0);
    Frame(keys);
  }
  // Three lines of 121 frames make 363. The loop above has used 4 x 2 = 8 of them, which leaves
  // 355, and the bomb held all the way shortens nothing.
  EXPECT_EQ(RunOut(ref, KEY_BOMB), 3 * 121 - 8);
  EXPECT_EQ(world.status.timelineHold, 0);
  // No button prompt on an unskippable line.
  TaskRef again(Show(7));
  Frame();
  EXPECT_EQ(Drawn(DRAW_SPRITE, 4, 404), nullptr);
}

TEST_F(EventMessage, AFreshShotPressSkipsOneSkippableLine) {
  const std::vector<EventMessageEntry> lines = Lines(0, 3);
  ASSERT_EQ(lines.size(), 7u);
  for (KeyBits shot : {KEY_SHOT_FRONT, KEY_SHOT_REAR}) {
    CEventMessage* message = Show(3);
    TaskRef ref(message);
    Frame();
    EXPECT_EQ(message->current.textIndex, lines[0].textIndex);
    // The press brings the next line in the same frame; holding on skips no more.
    Frame(shot);
    EXPECT_EQ(message->current.textIndex, lines[1].textIndex);
    EXPECT_EQ(message->entryTimer, 240);
    // 100 frames are too few for the 240 of this line to run out, so a change of line could only
    // come from the held key.
    for (int i = 0; i < 100; ++i) Frame(shot);
    EXPECT_EQ(message->current.textIndex, lines[1].textIndex);
    Frame();
    Frame(shot);
    EXPECT_EQ(message->current.textIndex, lines[2].textIndex);
    // Press after press runs through the rest.
    for (size_t k = 3; k < lines.size(); ++k) {
      Frame();
      Frame(shot);
    }
    EXPECT_EQ(message->current.textIndex, lines[6].textIndex);
    Frame();
    Frame(shot);
    EXPECT_EQ(ref.Dead(), 1);
    EXPECT_EQ(world.status.timelineHold, 0);
    // Clears away the ended message and resets the hold counters, so that the second key starts
    // from the same state.
    Frame();
  }
}

TEST_F(EventMessage, BombCancelsASkippableMessageOnce) {
  // Held while a line shows: the whole message ends in that frame.
  TaskRef first(Show(3));
  // 50 of the line's 240 frames, so the message cannot have ended by itself when the bomb comes.
  for (int i = 0; i < 50; ++i) Frame();
  Frame(KEY_BOMB);
  EXPECT_EQ(first.Dead(), 1);
  EXPECT_EQ(world.status.timelineHold, 0);
  Frame();

  // Cancel in the frame the last line runs out: one hold given back.
  CEventMessage* last = Show(3);
  // Pressing on odd frames and releasing on even ones makes each press fresh and skips on until
  // the queue is empty. The last line then runs down to a timer of 0.
  TaskRef lastRef(last);
  while (!last->queue.empty()) Frame(last->frames % 2 ? KEY_SHOT_FRONT : 0);
  while (last->entryTimer > 0) Frame();
  // At timer 0 this frame would end the message even without the bomb. Both reasons meet here, and
  // the hold must go from 1 to 0 and not to -1.
  Frame(KEY_BOMB);
  EXPECT_EQ(lastRef.Dead(), 1);
  EXPECT_EQ(world.status.timelineHold, 0);
  Frame();

  // Each living message holds the timeline once.
  TaskRef a(Show(3));
  // Message 3 can be skipped and message 7 cannot, so one bomb press ends the first and takes the
  // hold from 2 to 1.
  TaskRef b(Show(7));
  EXPECT_EQ(world.status.timelineHold, 2);
  Frame(KEY_BOMB);
  EXPECT_EQ(a.Dead(), 1);
  EXPECT_EQ(b.Dead(), 0);
  EXPECT_EQ(world.status.timelineHold, 1);

  // Ended by others (the tally ends the HUD): the hold stays until the next stage load.
  world.controller.EndTasks(PRI_HUD);
  Frame(KEY_BOMB);
  EXPECT_EQ(world.status.timelineHold, 1);
}

TEST_F(EventMessage, AMessageWithoutLinesGivesTheTimelineBackAtOnce) {
  // 99 lies outside the ids 3 to 17, so no line is found. The message is already dead when the
  // constructor returns, and the next frame deletes it.
  TaskRef ref(Show(99));
  EXPECT_EQ(ref.Dead(), 1);
  EXPECT_EQ(world.status.timelineHold, 0);
  Frame();
  EXPECT_TRUE(ref.IsDeleted());
}

// Carries the arguments of the error handler out to the test that caused the error.
struct TableError {
  std::string table;
  uint64_t index;
};

// Leaves by an exception, so the constructor is abandoned before the missing row can be read.
[[noreturn]] void ThrowTableError(const char* table, uint64_t index) { throw TableError{table, index}; }

TEST_F(EventMessage, ACharacterWithoutARowIsAGameDataError) {
  // The handler is global, so the previous one is kept and put back at the end for the tests that
  // follow.
  const GameDataErrorHandler previous = SetGameDataErrorHandler(ThrowTableError);
  for (int32_t character : {4, -1}) {
    world.status.character = character;
    try {
      Show(3);
      ADD_FAILURE() << character;
    } catch (const TableError& e) {
      EXPECT_EQ(e.table, "EventMessageTable");
      // The index arrives as a 32-bit unsigned value widened to 64 bits: character -1 is reported
      // as 4294967295.
      EXPECT_EQ(e.index, static_cast<uint32_t>(character));
    }
  }
  SetGameDataErrorHandler(previous);
  // The exception leaves the constructor before the message is added to the world, and no hold may
  // be left behind by it.
  EXPECT_EQ(world.status.timelineHold, 0);
}

TEST_F(EventMessage, PortraitFadesInWithANewSpeakerOnly) {
  // Message 12 of the first character: the hero twice, then the stage's speaker.
  const std::vector<EventMessageEntry> lines = Lines(0, 12);
  ASSERT_EQ(lines.size(), 3u);
  ASSERT_EQ(lines[0].portraitSlot, lines[1].portraitSlot);
  ASSERT_NE(lines[1].portraitSlot, lines[2].portraitSlot);
  CEventMessage* message = Show(12, 320.0f, 100.0f);
  // The slot is passed twice because the fixture uses its number as the left edge of sprite 1.
  const auto portrait = [&](uint16_t slot) { return Drawn(DRAW_SPRITE, slot, slot); };
  const auto textAlpha = [&] { return Drawn(DRAW_TEXT, 0)->text.alpha; };
  struct Step {
    int frame;  // of the line, from 1
    int portraitAlpha;
    int textAlpha;
  };
  // Alpha rises by 15 a frame: 16 x 15 = 240, then 17 x 15 = 255, where it stays.
  const Step fadeIn[] = {{1, 15, 15}, {2, 30, 30}, {16, 240, 240}, {17, 255, 255}, {60, 255, 255}};
  // With the same speaker the portrait stays at full alpha and only the text starts again from 15.
  const Step sameSpeaker[] = {{1, 255, 15}, {16, 255, 240}, {17, 255, 255}};
  const auto check = [&](const Step* steps, size_t count, int line, int startFrame) {
    for (size_t i = 0; i < count; ++i) {
      while (message->frames < startFrame + steps[i].frame) Frame();
      const uint16_t slot = static_cast<uint16_t>(lines[line].portraitSlot);
      // Inside the lambda a failed assertion leaves only this call, and the checks of the next
      // line still run.
      ASSERT_NE(portrait(slot), nullptr) << line;
      EXPECT_EQ(portrait(slot)->sprite.alpha, steps[i].portraitAlpha) << line << " " << steps[i].frame;
      EXPECT_EQ(textAlpha(), steps[i].textAlpha) << line << " " << steps[i].frame;
      EXPECT_EQ(portrait(slot)->sprite.x, 320.0f + lines[line].portraitX);
      EXPECT_EQ(portrait(slot)->sprite.y, 100.0f);
    }
  };
  check(fadeIn, std::size(fadeIn), 0, 0);
  // The first line covers frames 1 to 120. Frame 121 shows the second, which lasts to frame 241,
  // so the third starts with frame 242. Each start value is the frame before.
  check(sameSpeaker, std::size(sameSpeaker), 1, 120);
  check(fadeIn, std::size(fadeIn), 2, 241);
}

TEST_F(EventMessage, DrawsWindowPromptAndTextBelowThePosition) {
  world.status.character = 1;
  CEventMessage* message = Show(3, 300.0f, 80.0f);
  const std::vector<EventMessageEntry> lines = Lines(1, 3);
  // Two different scales, so that a mix-up of the axes would show in the window's values.
  message->scaleX = 2.0f;
  message->scaleY = 0.5f;
  Frame();
  const DrawCommand* window = Drawn(DRAW_WAVE_SPRITE, 4, 403);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->sprite.x, 300.0f);
  // 160 below the message's y of 80. The text starts 184 below it, at 264, and the prompt 192
  // below it, at 272.
  EXPECT_EQ(window->sprite.y, 240.0f);
  EXPECT_EQ(window->sprite.alpha, 160);
  EXPECT_EQ(window->sprite.color, 0x000099u);
  EXPECT_EQ(window->sprite.scaleX, 22.0f);
  EXPECT_EQ(window->sprite.scaleY, 5.0f);
  EXPECT_EQ(window->sprite.rect.right, 403 + 100) << "the full width";
  EXPECT_EQ(window->sprite.wavePhase, 2);
  const DrawCommand* text = Drawn(DRAW_TEXT, 0);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->text.text, MessageTextTable[1][lines[0].textIndex]);
  EXPECT_EQ(text->text.x, 300.0f);
  EXPECT_EQ(text->text.y, 264.0f);
  EXPECT_EQ(text->text.width, 512);
  EXPECT_EQ(text->text.height, 96);
  EXPECT_EQ(text->text.color, 0x00FF00u);
  EXPECT_EQ(text->text.fontSlot, 24);
  const DrawCommand* prompt = Drawn(DRAW_SPRITE, 4, 404);
  ASSERT_NE(prompt, nullptr);
  // 160 to the right of the message's x of 300.
  EXPECT_EQ(prompt->sprite.x, 460.0f);
  EXPECT_EQ(prompt->sprite.y, 272.0f);
  EXPECT_EQ(prompt->sprite.scaleX, 2.0f);

  // The prompt blinks with a period of 128 frames; the window's wave follows the frames.
  struct Blink {
    // Alpha climbs by 4 a frame, with 64 x 4 = 256 capped at 255, then falls by 4: frame 65 gives
    // 251 and frame 127 gives 255 - 63 x 4 = 3. Frame 192 is frame 64 of the second period.
    int frame, alpha;
  } blinks[] = {{1, 4}, {63, 252}, {64, 255}, {65, 251}, {127, 3}, {128, 0}, {129, 4}, {192, 255}};
  for (const Blink& b : blinks) {
    while (message->frames < b.frame) Frame();
    ASSERT_NE(Drawn(DRAW_SPRITE, 4, 404), nullptr) << b.frame;
    EXPECT_EQ(Drawn(DRAW_SPRITE, 4, 404)->sprite.alpha, b.alpha) << b.frame;
    // Two steps a frame: frame 127 gives 254, and frame 128 starts again at 0.
    EXPECT_EQ(Drawn(DRAW_WAVE_SPRITE, 4, 403)->sprite.wavePhase, static_cast<uint8_t>(b.frame % 128 * 2)) << b.frame;
  }
}

}  // namespace
