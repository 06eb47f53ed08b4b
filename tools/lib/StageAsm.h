#pragma once
// The stage timeline assembler: a readable text form of a timeline and the .stg image the game
// loads.
//
// Text form (one record a line, '#' starts a comment):
//   <frame> <Command> [operand ...] [opN=value ...]
// The command is a StageCommandId name or "Cmd<n>" for a raw number. Positional operands follow
// the command's own list (StageAsmOperands): integers (decimal or 0x hex) or floats; a float
// operand written 0x... gives its raw bits. opN=value sets operand N (0..14) as a raw integer.
// Operands left out are 0.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "stage/data/StageCommand.h"

// The operand kinds of a command, one letter per positional operand: 'i' integer, 'x' integer
// shown in hex, 'f' float. Empty for commands without operands and for unknown numbers.
const char* StageAsmOperands(uint32_t command);
// The command's name, or nullptr for a number without one.
const char* StageAsmName(uint32_t command);

// The .stg image: 16-byte header, then the records, little-endian.
std::vector<uint8_t> WriteStageData(const std::vector<StageCommand>& commands);

// Text to records; false with a message naming the line on an error.
bool AssembleStageData(const std::string& text, std::vector<StageCommand>* commands, std::string* error);
bool AssembleStageDataImage(const std::string& text, std::vector<uint8_t>* image, std::string* error);

// Records to text that assembles back to the same records.
std::string DisassembleStageData(const std::vector<StageCommand>& commands);
// A .stg image to text; false when the game's reader rejects the image.
bool DisassembleStageDataImage(std::span<const uint8_t> image, std::string* text, std::string* error);
