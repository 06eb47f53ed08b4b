// The character-data assembler: text to .bin and back.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/TempDir.h"
#include "tools/lib/CharAsm.h"

namespace {

// The tests below count on this order. gem takes index 3 and boss, without a number, the next one,
// 4. Instructions are numbered from 0 through both scripts: Halt is 0, LoopBegin 1, IfRandom 6 and
// Nop 9, so gem_run starts at 1.
const char* const SAMPLE = R"(
# every record kind, labels, floats, raw operands and an opcode without a mnemonic
def 3 gem hp=1 score=500 speed=1.25 layer=4 tex=5 kind=7 init=@gem_init initial=@gem_idle death=-1
def boss hp=1000 kind=0 init=@gem_init first=@gem_idle count=2 initial=@gem_spin death=3
type gem_idle anim=4 coll=2 blend=1 alpha=255 script=@gem_run hit=-8,-8,8,8 size=16,16 frames=2 label=0 off=0,0 flags=0 sprites=40,41
type gem_spin script=@gem_run label=7 flags=0x14 sprites=1,2,3
script gem_init:
    Halt
script gem_run:
    LoopBegin 60
      SetSpeed 0.05
      SetPosition -65535.0, 1e-3
      SetScale 0x7fc00001 0 1
    LoopEnd
    IfRandom 3 1 @gem_init @gem_run
    Jump 9999          # a target outside the code stays a number
    Op200 1 -2 3 0 0 0 0 0 9
    Nop 0 0 5
)";

TEST(CharAsm, RoundTripThroughTheBinaryForm) {
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(AssembleCharacterDataImage(SAMPLE, &image, &error)) << error;

  std::string text;
  ASSERT_TRUE(DisassembleCharacterDataImage(image, &text, &error)) << error;
  std::vector<uint8_t> again;
  ASSERT_TRUE(AssembleCharacterDataImage(text, &again, &error)) << error << "\n" << text;
  // The images are compared and not the texts, since disassembly does not bring back the label
  // names.
  EXPECT_EQ(again, image) << text;

  CharDataTables tables;
  ASSERT_TRUE(AssembleCharacterData(SAMPLE, &tables, &error));
  // Ids 0 to 2 are filled in before gem at 3 and boss at 4.
  ASSERT_EQ(tables.definitions.size(), 5u);
  EXPECT_EQ(tables.definitions[0].deathSpawn, -1);  // skipped ids are empty definitions
  EXPECT_EQ(tables.definitions[3].speed, 1.25f);
  EXPECT_EQ(tables.definitions[3].firstType, 0);
  // gem gives neither first nor count and gets type 0 with a count of 1.
  EXPECT_EQ(tables.definitions[3].typeCount, 1);
  EXPECT_EQ(tables.definitions[4].initialType, 1);
  EXPECT_EQ(tables.definitions[4].deathSpawn, 3);
  EXPECT_EQ(tables.types[1].scriptEntry, 1);
  // gem_spin gives no frames and no alpha, so this and the next check show the defaults 1 and 255.
  // The three sprites listed do not raise the frame count.
  EXPECT_EQ(tables.types[1].frameCount, 1);
  EXPECT_EQ(tables.types[1].alpha, 255);
  const ScriptInstruction& position = tables.instructions[3];
  EXPECT_EQ(position.opcode, 38u);
  EXPECT_EQ(position.F(0), -65535.0f);
  EXPECT_EQ(position.F(1), 1e-3f);
  // These bits are a NaN, which never equals itself as a float, so the raw word is compared. A hex
  // operand is stored as bits even where a float is expected.
  EXPECT_EQ(static_cast<uint32_t>(tables.instructions[4].op[0]), 0x7fc00001u);
  // The fourth operand is the label @gem_run, stored as instruction number 1.
  EXPECT_EQ(tables.instructions[6].I(3), 1);
  EXPECT_EQ(tables.instructions[8].opcode, 200u);
  // The ninth operand, the last one that Op200 is given in the sample.
  EXPECT_EQ(tables.instructions[8].I(8), 9);
  EXPECT_EQ(tables.instructions[9].I(2), 5);
}

TEST(CharAsm, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"Jump @nowhere\n", "line 1: unknown name @nowhere"},
      {"x:\nx:\n", "line 2: duplicate name x"},
      {"\nFly 3\n", "line 2: unknown mnemonic Fly"},
      {"IfRandom 1 2 3\n", "line 1: too few operands for IfRandom"},
      {"type t hit=1,2,3\n", "line 1: wrong number of values: 1,2,3"},
      {"def 2 a\ndef 1 b\n", "line 2: definition index out of order"},
      {"SetSpeed fast\n", "line 1: bad float fast"},
  };
  for (const Case& c : cases) {
    CharDataTables tables;
    std::string error;
    EXPECT_FALSE(AssembleCharacterData(c.text, &tables, &error)) << c.text;
    EXPECT_EQ(error, c.message);
  }
}

TEST(CharAsm, CommandWritesWhatTheLibraryWrites) {
  q7test::ScopedTempDir dir;
  q7test::WriteFile(dir.File("in.txt"), SAMPLE);
  const std::string tool = std::string(Q7_TOOLS_DIR) + "/charasm";
  // The commands use bare file names, so they depend on the temporary directory being the working
  // directory.
  ASSERT_EQ(std::system((tool + " asm in.txt out.bin").c_str()), 0);
  ASSERT_EQ(std::system((tool + " disasm out.bin back.txt").c_str()), 0);
  std::vector<uint8_t> image;
  std::string error;
  ASSERT_TRUE(AssembleCharacterDataImage(SAMPLE, &image, &error));
  EXPECT_EQ(q7test::ReadFile(dir.File("out.bin")), std::string(image.begin(), image.end()));
  // The binary keeps instruction numbers only, so @gem_init and @gem_run come back as L0 and L1.
  EXPECT_NE(q7test::ReadFile(dir.File("back.txt")).find("IfRandom 3 1 @L0 @L1"), std::string::npos);
  EXPECT_NE(std::system((tool + " asm missing.txt x.bin 2>/dev/null").c_str()), 0);
}

}  // namespace
