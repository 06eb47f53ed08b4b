/*
 * Lets a test drive the select screens one frame at a time and look at what they leave behind.
 * Building a world writes the sound archive, parses generated character definitions and points the
 * frame arguments at the world's own members. A frame then sends one key word through the move
 * passes and the draw pass, and keeps the draw commands and effect requests until the next frame
 * replaces them. The query methods read that cache or walk the scheduler's task list, picking
 * tasks by class, priority or character id.
 */
#include "tests/screens/select_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/shared_ptr.hpp>

#include "core/RunGame.h"
#include "graphics/CTextureBase.h"
#include "platform/audio/Audio.h"
#include "platform/msgbox/MessageBox.h"
#include "sslib2/VorbisDecoder.h"
#include "tests/support/CharacterDataText.h"
#include "tools/lib/WarWriter.h"

namespace selecttest {

namespace {

constexpr uint32_t RATE = 22050;
constexpr int MUSIC_ENTRIES = SELECT_MUSIC_ENTRY + 1;

}  // namespace

SoundFixture::SoundFixture() {
  plat::SetHeadlessAudio(RATE);
  plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
  plat::ClearRecordedMessageBoxes();
  EXPECT_EQ(LoadVorbisDecoder(Q7_BINARY_DIR "/qzvorbis.dll"), 0);
  std::vector<WarEntryInput> entries(MUSIC_ENTRIES);
  for (WarEntryInput& e : entries) e.format = PcmFormatBlock(1, RATE, 16);
  // RATE bytes of 16-bit mono are 11025 samples, half a second of silence.
  entries[SELECT_MUSIC_ENTRY].data = std::string(RATE, '\0');
  entries[SELECT_MUSIC_ENTRY].loopCount = -1;
  std::string error;
  EXPECT_TRUE(WriteWarArchive("sound.dat", entries, error)) << error;
}

SoundFixture::~SoundFixture() { plat::SetHeadlessAudio(0); }

std::string SelectCharacters(int last) {
  std::string text;
  // The bound is inclusive: last = 2 gives c0, c1 and c2, and a negative last gives the four types
  // alone.
  for (int id = 0; id <= last; ++id)
    text += "def " + std::to_string(id) + " c" + std::to_string(id) +
            " kind=0 tex=5 layer=3 init=@h first=@idle count=4 initial=@idle\n";
  text +=
      "type idle label=0 size=8,8 off=5,6 sprites=0 script=@h\n"
      "type tofamiliar label=32 script=@h\n"
      "type back label=33 script=@h\n"
      "type hide label=34 script=@h\n"
      "h:\n  Halt\n";
  return text;
}

SelectWorld::SelectWorld(int lastCharacter) {
  auto* texture = new CTexture(&graphic);
  texture->rects.push_back(plat::RECT{0, 0, 8, 8});
  graphic.textureSlots[PIECE_TEXTURE_SLOT] = boost::shared_ptr<CTextureBase>(texture);
  q7test::ParseCharacterDataText(SelectCharacters(lastCharacter), data);
  status.playbgm = 1;
  args.controller = &controller;
  args.app = &app;
  args.charData = &data;
  args.drawCache = &cache;
  args.graphic = &graphic;
  args.keyInput = &keys;
  args.sound = &sound;
  args.status = &status;
}

void SelectWorld::Frame(KeyBits keyWord) {
  keys.keyWord = keyWord;
  // The last argument alternates 0, 1, 0, 1 with the frame number.
  RunMovePasses(args, controller, status, static_cast<uint8_t>(frameNumber & 1));
  cache.Clear();
  RunDrawPass(args, controller);
  ++frameNumber;
  // The requests are copied before they are cleared; the other way round effects would stay empty.
  // Slots are scanned upwards, so the list is in ascending order.
  effects.clear();
  for (int32_t slot = 0; slot < EFFECT_SLOT_COUNT; ++slot)
    if (sound.effectRequests.test(static_cast<size_t>(slot))) effects.push_back(slot);
  sound.ClearRequests();
}

void SelectWorld::Frames(int n, KeyBits keyWord) {
  for (int i = 0; i < n; ++i) Frame(keyWord);
}

std::vector<std::pair<float, float>> SelectWorld::DrawnPieces() const {
  std::vector<std::pair<float, float>> places;
  for (const DrawCommand& c : cache.layers[PIECE_DRAW_LAYER])
    if (c.kind == DRAW_SPRITE) places.emplace_back(c.sprite.x, c.sprite.y);
  return places;
}

std::vector<uint16_t> SelectWorld::IdsAt(int32_t priority) const {
  std::vector<uint16_t> ids;
  for (CTaskControlBase* task : controller.tasks)
    if (auto* c = dynamic_cast<CCharTask*>(task); c && task->priority == priority) ids.push_back(c->state.charId);
  return ids;
}

CCharTask* SelectWorld::Find(uint16_t id) const {
  for (CTaskControlBase* task : controller.tasks)
    if (auto* c = dynamic_cast<CCharTask*>(task); c && c->state.charId == id) return c;
  return nullptr;
}

CBgTask* SelectWorld::Background() const {
  for (CTaskControlBase* task : controller.tasks)
    if (auto* bg = dynamic_cast<CBgTask*>(task)) return bg;
  return nullptr;
}

// Counts tasks of any class, unlike IdsAt, and takes no notice of their dead flag.
size_t SelectWorld::CountAt(int32_t priority) const {
  return static_cast<size_t>(std::count_if(controller.tasks.begin(), controller.tasks.end(),
                                           [priority](const CTaskControlBase* t) { return t->priority == priority; }));
}

}  // namespace selecttest
