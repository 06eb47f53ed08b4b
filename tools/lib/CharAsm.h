#pragma once
// The character-data assembler: a readable text form of definitions, types and scripts, and the
// .bin image the game loads.
//
// Text form (one item per line, '#' starts a comment):
//   def [index] name hp=1 score=500 speed=1.0 layer=4 tex=5 kind=7 init=@entry first=@type count=1
//       initial=@type death=-1            (an index skips ahead; skipped ids get empty definitions)
//   type name anim=4 coll=2 blend=1 alpha=255 script=@run hit=-8,-8,8,8 size=16,16 frames=2 label=0
//       off=0,0 flags=0x00 sprites=40,41
//   name:                                 (a script position; "script name:" reads the same)
//   Mnemonic operand ...                  (see CharAsmOpcodes; "Op<n>" writes a raw opcode)
// Operands and values: integers (decimal or 0x hex), floats, or @name for the index of a
// definition, type or script position. For float operands 0x... gives the raw bits.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stage/data/CCharacterData.h"

struct CharDataTables {
  std::vector<CharDefinition> definitions;
  std::vector<CharType> types;
  std::vector<ScriptInstruction> instructions;
};

// The .bin image: header, definitions, types, instructions, little-endian field by field.
std::vector<uint8_t> WriteCharacterData(const CharDataTables& tables);

// Text to tables; false with a message naming the line on an error.
bool AssembleCharacterData(const std::string& text, CharDataTables* tables, std::string* error);
// Text to a .bin image.
bool AssembleCharacterDataImage(const std::string& text, std::vector<uint8_t>* image, std::string* error);

// Tables to text that assembles back to the same tables.
std::string DisassembleCharacterData(const CharDataTables& tables);
// A .bin image to text; false when the game's reader rejects the image.
bool DisassembleCharacterDataImage(std::span<const uint8_t> image, std::string* text, std::string* error);
