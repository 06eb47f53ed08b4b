#pragma once
// One record of a stage timeline, the same in a .stg file (little-endian) and in memory.
#include <bit>
#include <cstddef>
#include <cstdint>

enum class StageCommandId : uint32_t {
  Halt = 0,
  CreateBackground = 1,
  AddBgObject = 2,
  SpawnCharacter = 3,
  HoldRevival = 4,
  ReleaseRevival = 5,
  MoveCamera = 6,
  PlayMusic = 7,
  StopMusic = 8,
  HoldTimeline = 9,
  ReleaseTimeline = 10,
  OpenMusic = 11,
  GoToTitle = 12,
  EndBackground = 13,
  RemoveBgObject = 14,
  SetBgObjectAngles = 15,
  SetBgObjectPair = 16,
  SetBgObjectAlpha = 17,
  FadeBgObject = 18,
  SetFogRange = 19,
  SpawnCharacterOnce = 20,
  StageClear = 21,
  SetMusicFadeStep = 22,
  EventMessage = 23,
  DisableShots = 24,
  EnableShots = 25,
  SetFrame = 26,
  AddFrame = 27,
  SignalCharacters = 28,
  SetFogColor = 29,
  FlushCamera = 30,
  EndOfGame = 31,
};

constexpr uint32_t STAGE_COMMAND_COUNT = 32;
constexpr int STAGE_OPERAND_COUNT = 15;

struct StageCommand {
  uint32_t frame;    // the timeline frame the command runs at
  uint32_t command;  // a StageCommandId
  int32_t op[STAGE_OPERAND_COUNT];

  int32_t I(int n) const { return op[n]; }
  float F(int n) const { return std::bit_cast<float>(op[n]); }
  void SetF(int n, float value) { op[n] = std::bit_cast<int32_t>(value); }
};
static_assert(sizeof(StageCommand) == 68);

// .stg header: 8 bytes not read, u32 record count at 8, u32 offset of the first record at 12.
constexpr size_t STAGE_HEADER_SIZE = 16;
constexpr size_t STAGE_COUNT_OFFSET = 8;
constexpr size_t STAGE_RECORDS_OFFSET = 12;
