#pragma once
// The screens' spawn factory: always a plain character, the layer from the kind argument.
#include <cstdint>

class CCharTask;
class CTaskControlBase;
struct FrameArgs;

// Layer of a menu character's kind: kinds 0 to 8 as the spawn factory's, every other kind
// PRI_SCREEN.
int32_t MenuCharacterPriority(int32_t kind);

// Makes character charId of the scene's character data at (x, y), relative to parentTask's sprite
// when parentTask is a character. A negative kind takes the definition's kind, a negative speed the
// definition's speed. The sprite's offsets stay (0, 0).
CCharTask* SpawnMenuCharacter(FrameArgs* args, uint16_t charId, float x, float y, int32_t direction,
                              float rotationZ, int32_t kind, float speed, CTaskControlBase* parentTask);
