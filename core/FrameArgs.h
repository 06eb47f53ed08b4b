#pragma once
// The record passed to every task operation of every pass.
#include <cstdint>

class CTaskController;
class CApplication;
class CCharacterData;
class CDrawCache;
class CGraphic;
class Ckeyinput;
class CStageData;
class CSoundManager;
struct GameStatus;
class CScoreData;

struct FrameArgs {
  uint8_t doMove = 0;
  uint8_t doDraw = 0;
  uint8_t doPass2 = 0;
  uint8_t doFinish = 0;
  CTaskController* controller = nullptr;
  CApplication* app = nullptr;
  CCharacterData* charData = nullptr;
  CDrawCache* drawCache = nullptr;
  CGraphic* graphic = nullptr;
  Ckeyinput* keyInput = nullptr;
  CStageData* stageData = nullptr;
  CSoundManager* sound = nullptr;
  GameStatus* status = nullptr;
  CScoreData* scoreData = nullptr;
  // Init blocks that spawn run others inside themselves: their depth and shared instruction count.
  int32_t initNesting = 0;
  int32_t initExecuted = 0;
};
