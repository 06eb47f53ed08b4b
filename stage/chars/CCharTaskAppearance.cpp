// Opcodes that change how a character looks, switch its type and link it with its children.
#include <algorithm>

#include "core/FrameArgs.h"
#include "stage/chars/Angles.h"
#include "stage/chars/CCharTask.h"
#include "stage/chars/ScriptArith.h"
#include "stage/data/CCharacterData.h"

namespace {

constexpr int32_t ANIM_FRAMES = 32;
constexpr int32_t DRAW_LAYERS = 8;
constexpr int RANDOM_TYPE_CANDIDATES = 8;
constexpr int32_t NO_CANDIDATE = -1;

}  // namespace

void CCharTask::OpSetAnimFrame(FrameArgs*, const ScriptInstruction& insn) {
  // Restarts the frame's timing even when the operand is out of range and the frame stays as it
  // is.
  state.animTick = 0;
  if (insn.I(0) >= 0 && insn.I(0) < ANIM_FRAMES) state.animFrame = insn.I(0);
  AdvancePc();
}

void CCharTask::OpSetType(FrameArgs* args, const ScriptInstruction& insn) {
  // Must come before SetType, which points pc at the new script's first instruction; advancing
  // afterwards would skip it. If the type is already current, SetType leaves pc alone and the
  // script simply goes on.
  AdvancePc();
  SetType(args, insn.I(0));
}

void CCharTask::OpSetAlpha(FrameArgs*, const ScriptInstruction& insn) {
  if (insn.I(0) >= 0 && insn.I(0) < 256) state.sprite.alpha = static_cast<uint8_t>(insn.I(0));
  AdvancePc();
}

void CCharTask::OpAddAlpha(FrameArgs*, const ScriptInstruction& insn) {
  // Summed in 64 bits so that a huge operand cannot overflow before the clamp: 200 plus 100 gives
  // 255.
  const int64_t a = static_cast<int64_t>(state.sprite.alpha) + insn.I(0);
  state.sprite.alpha = static_cast<uint8_t>(std::clamp<int64_t>(a, 0, 255));
  AdvancePc();
}

void CCharTask::OpSetBlend(FrameArgs*, const ScriptInstruction& insn) {
  state.sprite.blendMode = insn.I(0);
  AdvancePc();
}

void CCharTask::OpSetDrawLayer(FrameArgs*, const ScriptInstruction& insn) {
  if (insn.I(0) >= 0 && insn.I(0) < DRAW_LAYERS) state.sprite.layer = static_cast<uint8_t>(insn.I(0));
  AdvancePc();
}

void CCharTask::OpAddDrawLayer(FrameArgs*, const ScriptInstruction& insn) {
  // The sum wraps at 8 bits, so 3 plus -1 is 2, while 0 plus -1 is 255 and ends at the top layer,
  // 7.
  const uint8_t layer = static_cast<uint8_t>(state.sprite.layer + static_cast<uint8_t>(insn.I(0)));
  state.sprite.layer = layer >= DRAW_LAYERS ? DRAW_LAYERS - 1 : layer;
  AdvancePc();
}

// One candidate is drawn with Random() % 8 until it is not -1; the character then takes that
// candidate's type as opcode 50 would, and the script goes on.
void CCharTask::OpRandomType(FrameArgs* args, const ScriptInstruction& insn) {
  // With no usable candidate the loop below might never end. Returning without advancing leaves
  // the script on this instruction.
  if (std::all_of(insn.op, insn.op + RANDOM_TYPE_CANDIDATES, [](int32_t v) { return v < 0; })) return;
  int i;
  do i = Random() % RANDOM_TYPE_CANDIDATES;
  while (insn.I(i) == NO_CANDIDATE);
  AdvancePc();
  SetType(args, insn.I(i));
}

void CCharTask::OpAttachToParent(FrameArgs*, const ScriptInstruction&) {
  // Does nothing when there is no parent or it is not a character.
  if (auto* owner = dynamic_cast<CCharTask*>(parent.Get())) owner->AddChild(this);
  AdvancePc();
}

void CCharTask::OpSignalChildrenById(FrameArgs* args, const ScriptInstruction& insn) {
  AdvancePc();
  // The operands hold the id first and the label second, the reverse of the parameter order.
  SignalChildrenById(args, insn.I(1), static_cast<uint16_t>(insn.I(0)));
}

void CCharTask::OpKillChildrenById(FrameArgs*, const ScriptInstruction& insn) {
  AdvancePc();
  KillChildrenById(static_cast<uint16_t>(insn.I(0)));
}

void CCharTask::OpSignalAllById(FrameArgs* args, const ScriptInstruction& insn) {
  SignalAllById(args, insn.I(1), static_cast<uint16_t>(insn.I(0)));
  AdvancePc();
}
