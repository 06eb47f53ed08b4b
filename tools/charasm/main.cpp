// charasm asm <text> <bin> | charasm disasm <bin> <text>: the character-data assembler.
#include "tools/lib/AsmCommand.h"
#include "tools/lib/CharAsm.h"

int main(int argc, char** argv) {
  return RunAsmCommand({"charasm", "bin", AssembleCharacterDataImage, DisassembleCharacterDataImage}, argc, argv);
}
