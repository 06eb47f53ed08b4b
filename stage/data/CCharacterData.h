#pragma once
// The current scene's character data: definitions, types and script code.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/thread/Thread.h"

// One character id.
struct CharDefinition {
  uint8_t reserved0[8];
  int32_t maxHp;
  int32_t scoreValue;
  float speed;
  uint8_t drawLayer;
  uint8_t reserved21[3];
  uint16_t textureSlot;
  uint16_t kind;  // a CharKind
  int32_t initEntry;
  uint8_t reserved32[4];
  int32_t firstType;
  int32_t typeCount;
  int32_t initialType;
  int32_t deathSpawn;  // negative: none; else the id in the low 16 bits
  uint8_t reserved52[12];
};
static_assert(sizeof(CharDefinition) == 64);

// Bits of CharType.flags.
enum CharTypeFlags : uint8_t {
  CHARTYPE_HIDDEN = 0x01,
  CHARTYPE_DRAW_HIT_BOX = 0x02,
  CHARTYPE_ROTATE_WITH_DIRECTION = 0x04,
  CHARTYPE_KEEP_OFF_SCREEN = 0x08,
  CHARTYPE_BOSS_HP_BAR = 0x10,
  CHARTYPE_IGNORE_FREEZE = 0x20,
};

constexpr int CHARTYPE_SPRITE_COUNT = 32;

// One state a character can be in.
struct CharType {
  uint16_t animPeriod;
  uint16_t collisionType;
  uint16_t blendMode;
  uint8_t alpha;
  uint8_t reserved7;
  int32_t scriptEntry;
  uint8_t reserved12[4];
  int32_t hitBox[4];  // left, top, right, bottom
  int16_t width;
  int16_t height;
  uint8_t reserved36[3];
  uint8_t frameCount;
  int32_t label;
  int32_t drawOffsetX;
  int32_t drawOffsetY;
  uint8_t reserved52[8];
  uint8_t flags;  // CharTypeFlags
  uint8_t reserved61[3];
  uint16_t sprites[CHARTYPE_SPRITE_COUNT];
};
static_assert(sizeof(CharType) == 128);

// One script instruction: opcode and nine operands, each an int32 or a float by opcode.
struct ScriptInstruction {
  uint32_t opcode;
  int32_t op[9];

  int32_t I(int n) const { return op[n]; }
  float F(int n) const;
};
static_assert(sizeof(ScriptInstruction) == 40);

class CCharacterData {
 public:
  CCharacterData();
  ~CCharacterData();
  CCharacterData(const CCharacterData&) = delete;
  CCharacterData& operator=(const CCharacterData&) = delete;

  // Reads the member through the pack reader and replaces the tables; false (tables kept) when
  // it cannot be read or its tables do not lie inside the file.
  bool Load(std::string file, std::string pack);
  // Replaces the three tables from a file image; false when a table lies outside the image.
  bool Parse(std::span<const uint8_t> image);

  // Checked lookups: an index outside the table is the fatal game-data error.
  const CharDefinition& Definition(uint32_t charId) const;
  const CharType& Type(uint32_t typeIndex) const;
  const ScriptInstruction& Instruction(uint32_t pc) const;

  plat::CriticalSection lock;
  bool loaded = false;
  std::string fileName;
  std::string packName;
  std::vector<CharDefinition> definitions;
  std::vector<CharType> types;
  std::vector<ScriptInstruction> instructions;
};

// Header of a character data file.
constexpr size_t CHARDATA_HEADER_SIZE = 32;
