// stageasm asm <text> <stg> | stageasm disasm <stg> <text>: the stage timeline assembler.
#include "tools/lib/AsmCommand.h"
#include "tools/lib/StageAsm.h"

int main(int argc, char** argv) {
  return RunAsmCommand({"stageasm", "stg", AssembleStageDataImage, DisassembleStageDataImage}, argc, argv);
}
