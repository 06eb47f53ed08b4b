#pragma once
// The run function: the per-run objects, the start-up of the game and the main loop.
#include <cstdint>
#include <string>

class CApplication;
class CGraphic;
class CSoundManager;
class CTaskController;
struct FrameArgs;
struct GameStatus;

// Runs the game until the main loop ends; returns the last message's wParam, or 0 when the main
// window could not be destroyed.
int32_t RunGame(CApplication* app);

// The start-up's sound loads: the effects of "sound.dat" and "sound2.dat" into their slots and
// the music stream of "sound.dat" entry 23, between the log lines of the sound load.
void LoadGameSounds(CSoundManager& sound);
// One frame's move pass and second pass: only the tasks up to PRI_HOLD_LIMIT while the system
// hold is set; the enemy shots skip their move on odd frames while bullets are slowed.
void RunMovePasses(FrameArgs& args, CTaskController& controller, const GameStatus& status, uint8_t oddFrame);
// One frame's draw pass: every task's finish step and draw step.
void RunDrawPass(FrameArgs& args, CTaskController& controller);
// The draw pass into the emptied draw cache, under the render lock in every frame, so that a movie
// starting during the frame cannot race the draw cache.
void RefillDrawCache(FrameArgs& args, CTaskController& controller, CGraphic& graphic);
// Empties the draw cache under the render lock (a frame that skips rendering).
void ClearDrawCache(CGraphic& graphic);
// Whether the movie of TEX_MOVTEX plays (its presenter renders then); an empty slot is logged and
// counts as not playing.
bool MoviePlaying(CGraphic& graphic);
// One frame of the main loop: move passes, draw pass, rendering unless a movie is playing, sound,
// recovery of a lost device.
void RunFrame(FrameArgs& args, CTaskController& controller, const GameStatus& status, uint8_t oddFrame);
// The run's start values of the game status: the title scene, stage 1, no score, character 2,
// familiar 1, 4 bombs, 5 continues, nothing unlocked.
void SetRunStartValues(GameStatus& status);
// The game options of section "env" into the game status, each cut to the top of its range.
void ReadGameOptions(GameStatus& status, const std::string& path);
