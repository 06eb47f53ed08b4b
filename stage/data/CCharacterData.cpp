/*
 * Loads the character tables from a pack and serves them by checked index. Load reads the file and
 * hands it to Parse, which takes three count-and-offset pairs from the header, checks all of them
 * against the image and only then copies the records out field by field through FieldReader. The
 * copies own their data, so the file buffer can go once Parse returns. Definition, Type and
 * Instruction return references into the tables, which a later successful load invalidates.
 */
#include "stage/data/CCharacterData.h"

#include <bit>
#include <cstring>
#include <mutex>

#include "core/CPackFile.h"
#include "stage/data/GameDataError.h"

namespace {

// Reads little-endian fields one after another from a record's bytes.
class FieldReader {
 public:
  // The reader checks no bounds; InsideImage must have passed for a table's records, and the size
  // test in Parse for the header.
  explicit FieldReader(const uint8_t* bytes) : p_(bytes) {}

  uint8_t U8() { return *p_++; }
  uint16_t U16() {
    // Built from single bytes, so host byte order and alignment do not matter: 34 12 becomes
    // 0x1234.
    uint16_t v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
    p_ += 2;
    return v;
  }
  uint32_t U32() {
    uint32_t v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) |
                 (static_cast<uint32_t>(p_[2]) << 16) | (static_cast<uint32_t>(p_[3]) << 24);
    p_ += 4;
    return v;
  }
  int16_t I16() { return static_cast<int16_t>(U16()); }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() { return std::bit_cast<float>(U32()); }
  void Bytes(uint8_t* out, size_t n) {
    std::memcpy(out, p_, n);
    p_ += n;
  }

 private:
  const uint8_t* p_;
};

// The reads must follow the file's field order; the reserved bytes are read as well to keep the
// later fields in place.
CharDefinition ReadDefinition(const uint8_t* bytes) {
  FieldReader r(bytes);
  CharDefinition d;
  r.Bytes(d.reserved0, sizeof d.reserved0);
  d.maxHp = r.I32();
  d.scoreValue = r.I32();
  d.speed = r.F32();
  d.drawLayer = r.U8();
  r.Bytes(d.reserved21, sizeof d.reserved21);
  d.textureSlot = r.U16();
  d.kind = r.U16();
  d.initEntry = r.I32();
  r.Bytes(d.reserved32, sizeof d.reserved32);
  d.firstType = r.I32();
  d.typeCount = r.I32();
  d.initialType = r.I32();
  d.deathSpawn = r.I32();
  r.Bytes(d.reserved52, sizeof d.reserved52);
  return d;
}

CharType ReadType(const uint8_t* bytes) {
  FieldReader r(bytes);
  CharType t;
  t.animPeriod = r.U16();
  t.collisionType = r.U16();
  t.blendMode = r.U16();
  t.alpha = r.U8();
  t.reserved7 = r.U8();
  t.scriptEntry = r.I32();
  r.Bytes(t.reserved12, sizeof t.reserved12);
  for (int32_t& edge : t.hitBox) edge = r.I32();
  t.width = r.I16();
  t.height = r.I16();
  r.Bytes(t.reserved36, sizeof t.reserved36);
  t.frameCount = r.U8();
  t.label = r.I32();
  t.drawOffsetX = r.I32();
  t.drawOffsetY = r.I32();
  r.Bytes(t.reserved52, sizeof t.reserved52);
  t.flags = r.U8();
  r.Bytes(t.reserved61, sizeof t.reserved61);
  for (uint16_t& sprite : t.sprites) sprite = r.U16();
  return t;
}

ScriptInstruction ReadInstruction(const uint8_t* bytes) {
  FieldReader r(bytes);
  ScriptInstruction insn;
  insn.opcode = r.U32();
  for (int32_t& operand : insn.op) operand = r.I32();
  return insn;
}

struct TableSpan {
  uint32_t count;
  uint32_t offset;
};

// True when count records of the size at the offset lie inside the image (64-bit arithmetic); an
// empty table lies anywhere.
bool InsideImage(const TableSpan& table, size_t recordSize, size_t imageSize) {
  if (table.count == 0) return true;
  // In 32 bits a count of 0x04000000 times 64 bytes would wrap to 0 and pass.
  uint64_t end = static_cast<uint64_t>(table.offset) + static_cast<uint64_t>(table.count) * recordSize;
  return end <= imageSize;
}

template <typename Record, typename ReadFn>
void CopyTable(std::vector<Record>& out, std::span<const uint8_t> image, const TableSpan& table,
               ReadFn read) {
  // Swapping with an empty vector frees the old storage, which clear would keep.
  std::vector<Record>().swap(out);
  out.reserve(table.count);
  for (uint32_t i = 0; i < table.count; ++i)
    out.push_back(read(image.data() + table.offset + static_cast<size_t>(i) * sizeof(Record)));
}

}  // namespace

// Reinterprets the operand's bits, not its value: 0x3F800000 gives 1.0. n must be 0 to 8.
float ScriptInstruction::F(int n) const { return std::bit_cast<float>(op[n]); }

CCharacterData::CCharacterData() = default;

CCharacterData::~CCharacterData() = default;

bool CCharacterData::Load(std::string file, std::string pack) {
  std::lock_guard<plat::CriticalSection> guard(lock);
  // Stays false if a step below fails, while the tables keep their old contents and the names
  // already show the new file.
  loaded = false;
  fileName = file;
  packName = pack;
  CPackFile packFile;
  if (!packFile.Load(file, pack)) return false;
  if (!Parse(std::span<const uint8_t>(packFile.data, packFile.size))) return false;
  loaded = true;
  return true;
}

bool CCharacterData::Parse(std::span<const uint8_t> image) {
  if (image.size() < CHARDATA_HEADER_SIZE) return false;
  FieldReader header(image.data() + 8);
  // Braces evaluate left to right, so count is read before offset. The six values fill bytes 8 to
  // 31 of the 32-byte header.
  TableSpan defs{header.U32(), header.U32()};
  TableSpan typeTable{header.U32(), header.U32()};
  TableSpan code{header.U32(), header.U32()};
  if (!InsideImage(defs, sizeof(CharDefinition), image.size()) ||
      !InsideImage(typeTable, sizeof(CharType), image.size()) ||
      !InsideImage(code, sizeof(ScriptInstruction), image.size()))
    return false;
  CopyTable(definitions, image, defs, ReadDefinition);
  CopyTable(types, image, typeTable, ReadType);
  CopyTable(instructions, image, code, ReadInstruction);
  return true;
}

const CharDefinition& CCharacterData::Definition(uint32_t charId) const {
  // A negative id converted to uint32_t becomes huge, -1 being 4294967295, and fails this same
  // test.
  if (charId >= definitions.size()) GameDataError("CharDefinition", charId);
  return definitions[charId];
}

const CharType& CCharacterData::Type(uint32_t typeIndex) const {
  if (typeIndex >= types.size()) GameDataError("CharType", typeIndex);
  return types[typeIndex];
}

const ScriptInstruction& CCharacterData::Instruction(uint32_t pc) const {
  if (pc >= instructions.size()) GameDataError("ScriptInstruction", pc);
  return instructions[pc];
}
