#pragma once
// The script instruction set as the character-data assembler sees it: mnemonic and operand kinds.
#include <cstdint>
#include <string_view>

// Operand kinds, one letter each: 'i' integer, 'f' float, 'T' absolute script position.
struct CharAsmOpcode {
  uint32_t opcode;
  const char* name;
  const char* operands;
};

// The opcode of a defined instruction, or nullptr.
const CharAsmOpcode* FindCharAsmOpcode(uint32_t opcode);
// By mnemonic (case-sensitive), or nullptr.
const CharAsmOpcode* FindCharAsmOpcode(std::string_view name);
