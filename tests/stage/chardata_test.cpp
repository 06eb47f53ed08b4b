// The character data file: parsing, checked tables and loading through the pack reader.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/msgbox/MessageBox.h"
#include "stage/data/CCharacterData.h"
#include "stage/data/GameDataError.h"
#include "tests/stage/CharWorld.h"
#include "tests/support/TempDir.h"

namespace {

using q7test::AssembleImage;
using q7test::GameDataFailure;

// The values are picked to show sign and width: negative box sides and height, an hp of -1, and
// 65535 as the last of 32 sprites. init is instruction 0 and run is 1.
const char* const TWO_CHARS = R"(
def first hp=10 score=300 speed=2.5 layer=3 tex=7 kind=2 init=@init initial=@idle first=@idle count=2 death=1
def second hp=-1 kind=11 init=@init initial=@busy death=-1
type idle anim=3 coll=1 blend=6 alpha=128 script=@run hit=-4,-5,6,7 size=32,-16 frames=2 label=9 off=3,-2 flags=0x2a sprites=11,12
type busy script=@init sprites=0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,65535
init:
  Halt
run:
  IfRandom -7 0x7fffffff @init @run
)";

// The span does not own its bytes. Passing a temporary string straight to Parse works only because
// Parse keeps no view of it after returning.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Writes the lowest byte first whatever the host's byte order: 0x08000000 becomes 00 00 00 08.
void PutU32(std::string& image, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<char>(v >> (8 * i));
}

TEST(CharacterData, ParsesEveryFieldLittleEndian) {
  // While this object lives, a failed lookup throws GameDataFailure; without it the process would
  // end, as the last test shows.
  q7test::GameDataErrorsThrow errors;
  std::string image = AssembleImage(TWO_CHARS);
  // Bytes that no code reads may hold anything.
  std::memset(&image[0], 0xEE, 8);
  // The header is 32 bytes long, so 32 + n is byte n of the first definition.
  image[32 + 0] = 0x55;
  image[32 + 21] = 0x66;
  CCharacterData data;
  ASSERT_TRUE(data.Parse(Bytes(image)));
  ASSERT_EQ(data.definitions.size(), 2u);
  ASSERT_EQ(data.types.size(), 2u);
  ASSERT_EQ(data.instructions.size(), 2u);

  const CharDefinition& d = data.Definition(0);
  EXPECT_EQ(d.reserved0[0], 0x55);
  EXPECT_EQ(d.maxHp, 10);
  EXPECT_EQ(d.scoreValue, 300);
  EXPECT_EQ(d.speed, 2.5f);
  EXPECT_EQ(d.drawLayer, 3);
  EXPECT_EQ(d.textureSlot, 7);
  EXPECT_EQ(d.kind, 2);
  EXPECT_EQ(d.initEntry, 0);
  EXPECT_EQ(d.firstType, 0);
  EXPECT_EQ(d.typeCount, 2);
  EXPECT_EQ(d.initialType, 0);
  EXPECT_EQ(d.deathSpawn, 1);
  EXPECT_EQ(data.Definition(1).maxHp, -1);
  EXPECT_EQ(data.Definition(1).kind, 11);

  const CharType& t = data.Type(0);
  EXPECT_EQ(t.animPeriod, 3);
  EXPECT_EQ(t.collisionType, 1);
  EXPECT_EQ(t.blendMode, 6);
  EXPECT_EQ(t.alpha, 128);
  EXPECT_EQ(t.scriptEntry, 1);
  EXPECT_EQ(t.hitBox[0], -4);
  EXPECT_EQ(t.hitBox[3], 7);
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.height, -16);
  EXPECT_EQ(t.frameCount, 2);
  EXPECT_EQ(t.label, 9);
  EXPECT_EQ(t.drawOffsetX, 3);
  EXPECT_EQ(t.drawOffsetY, -2);
  EXPECT_EQ(t.flags, 0x2a);
  EXPECT_EQ(t.sprites[1], 12);
  // Sprite numbers are unsigned, so 65535 must not come back as -1.
  EXPECT_EQ(data.Type(1).sprites[31], 65535);

  const ScriptInstruction& insn = data.Instruction(1);
  EXPECT_EQ(insn.opcode, 23u);
  EXPECT_EQ(insn.I(0), -7);
  EXPECT_EQ(insn.I(1), 0x7fffffff);
  // Operand 3 holds the second target, @run, as instruction number 1.
  EXPECT_EQ(insn.I(3), 1);
}

TEST(CharacterData, IndexOutsideATableIsTheGameDataError) {
  q7test::GameDataErrorsThrow errors;
  CCharacterData data;
  ASSERT_TRUE(data.Parse(Bytes(AssembleImage(TWO_CHARS))));
  struct Case {
    const char* table;
    uint32_t index;
  } cases[] = {{"CharDefinition", 2}, {"CharType", 2}, {"ScriptInstruction", 2}, {"CharType", 0xFFFFFFFFu}};
  // Index 2 is the first one past the end of each two-entry table. 0xFFFFFFFF is -1 when read as
  // signed and has to be refused too.
  for (const Case& c : cases) {
    try {
      if (std::strcmp(c.table, "CharDefinition") == 0) data.Definition(c.index);
      if (std::strcmp(c.table, "CharType") == 0) data.Type(c.index);
      if (std::strcmp(c.table, "ScriptInstruction") == 0) data.Instruction(c.index);
      // Reached only if the lookup did not throw.
      ADD_FAILURE() << c.table << " " << c.index << " was accepted";
    } catch (const GameDataFailure& failure) {
      EXPECT_EQ(failure.table, c.table);
      EXPECT_EQ(failure.index, c.index);
    }
  }
}

TEST(CharacterData, EmptyDefinitionTableLoadsAndTheFirstLookupFails) {
  q7test::GameDataErrorsThrow errors;
  CCharacterData data;
  // A file without definitions is valid. The error comes with the first lookup, not with the load.
  ASSERT_TRUE(data.Parse(Bytes(AssembleImage("type t\n"))));
  EXPECT_TRUE(data.definitions.empty());
  EXPECT_THROW(data.Definition(0), GameDataFailure);
}

TEST(CharacterData, TablesPastTheEndOfTheFileAreRejectedAndTheOldTablesKept) {
  // The count of definitions in the first row is worked out from this image's size: whole 64-byte
  // records that fit after the header, plus one.
  const std::string good = AssembleImage(TWO_CHARS);
  struct Case {
    const char* what;
    size_t field;  // header offset
    uint32_t value;
  } cases[] = {
      {"definition count one past the end", 8, static_cast<uint32_t>((good.size() - 32) / 64 + 1)},
      {"type offset past the end", 20, static_cast<uint32_t>(good.size())},
      {"instruction count overflowing 32 bits", 24, 0x08000000u},
      {"offset plus size wrapping in 32 bits", 28, 0xFFFFFFF0u},
  };
  for (const Case& c : cases) {
    CCharacterData data;
    ASSERT_TRUE(data.Parse(Bytes(good)));
    // Each row damages a new copy, so exactly one header field is wrong at a time.
    std::string bad = good;
    PutU32(bad, c.field, c.value);
    EXPECT_FALSE(data.Parse(Bytes(bad))) << c.what;
    // The sizes must still be those of the good image, since a refused file may not replace any
    // table.
    EXPECT_EQ(data.definitions.size(), 2u) << c.what;
    EXPECT_EQ(data.instructions.size(), 2u) << c.what;
  }
  CCharacterData data;
  // One byte short of the header, so the length has to be checked before any header field is read.
  EXPECT_FALSE(data.Parse(Bytes(good.substr(0, 31))));
}

TEST(CharacterData, AnEmptyTableMayPointAnywhere) {
  q7test::GameDataErrorsThrow errors;
  std::string image = AssembleImage(TWO_CHARS);
  PutU32(image, 16, 0);            // no types ...
  PutU32(image, 20, 0xFFFFFFF0u);  // ... at an offset past the end
  CCharacterData data;
  ASSERT_TRUE(data.Parse(Bytes(image)));
  EXPECT_EQ(data.definitions.size(), 2u);
  EXPECT_TRUE(data.types.empty());
  // The other tables load as usual beside the empty one.
  EXPECT_EQ(data.instructions.size(), 2u);
  EXPECT_THROW(data.Type(0), GameDataFailure);
}

TEST(CharacterData, LoadReplacesTheTablesAndFailsWithoutTheFile) {
  q7test::GameDataErrorsThrow errors;
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("a.bin"), AssembleImage(TWO_CHARS));
  q7test::WriteFile(dir.File("b.bin"), AssembleImage("def only init=@x\ntype t\nx:\n Halt\n"));
  CCharacterData data;
  // No pack is written here, so the load takes the loose file from the temporary directory.
  ASSERT_TRUE(data.Load("a.bin", "pak"));
  EXPECT_TRUE(data.loaded);
  ASSERT_TRUE(data.Load("b.bin", "pak"));
  EXPECT_EQ(data.fileName, "b.bin");
  EXPECT_EQ(data.packName, "pak");
  EXPECT_EQ(data.definitions.size(), 1u);
  EXPECT_EQ(data.types.size(), 1u);
  // Id 1 existed in a.bin only.
  EXPECT_THROW(data.Definition(1), GameDataFailure);

  EXPECT_FALSE(data.Load("missing.bin", "pak"));
  // A failed load clears the flag but leaves the tables of b.bin in place, so loaded and the table
  // sizes have to be read separately.
  EXPECT_FALSE(data.loaded);
  EXPECT_EQ(data.definitions.size(), 1u);

  std::string truncated = AssembleImage(TWO_CHARS);
  // With one byte gone the last table runs past the end, and the whole file is refused. The count
  // below stays at b.bin's 1 and does not become 2.
  truncated.resize(truncated.size() - 1);
  q7test::WriteFile(dir.File("c.bin"), truncated);
  EXPECT_FALSE(data.Load("c.bin", "pak"));
  EXPECT_EQ(data.definitions.size(), 1u);
}

// No GameDataErrorsThrow is set up here, so the real error path runs. Record mode keeps the
// message box from waiting for a click. An exit status keeps only its low 8 bits, so -1 is seen as
// 255.
TEST(CharacterDataDeathTest, GameDataErrorLogsAndEndsTheProcessWithMinusOne) {
  q7test::ScopedTempDir dir;
  EXPECT_EXIT(
      {
        plat::SetMessageBoxMode(plat::MessageBoxMode::Record);
        CCharacterData data;
        data.Definition(7);
      },
      ::testing::ExitedWithCode(255), "");
  // The exit happens in a child process, and the log file is how its message reaches this one.
  EXPECT_NE(q7test::ReadFile(dir.File("KST2.LOG")).find("ゲームデータの範囲外を参照しました CharDefinition 7"),
            std::string::npos);
}

}  // namespace
