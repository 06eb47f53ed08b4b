/*
 * Copies a text, its position and its style into a WordLine and hands that to a new
 * CFloatingWordTask at PRI_TEXT. The style's single scale serves both axes, and the frame counter
 * starts at 0.
 */
#include "screens/ScreenText.h"

#include <cstring>

#include "core/CTaskController.h"
#include "core/FrameArgs.h"
#include "core/Priorities.h"
#include "hud/CFloatingWordTask.h"

void AddScreenText(FrameArgs* args, const char* text, float x, float y, const ScreenTextStyle& style) {
  WordLine line;
  line.x = x;
  line.y = y;
  line.frameCounter = 0;
  line.glyphBase = style.glyphBase;
  line.textureSlot = style.textureSlot;
  line.scaleX = style.scale;
  line.scaleY = style.scale;
  line.layer = 7;
  line.blendMode = 6;
  line.alpha = 255;
  line.color = style.color;
  std::strncpy(line.text, text, WORD_LINE_TEXT_SIZE - 1);
  line.pitch = style.pitch;
  args->controller->AddTask(PRI_TEXT, new CFloatingWordTask(line));
}
