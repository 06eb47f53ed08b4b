/*
 * Serialises definitions, types and instructions into one byte image. WriteCharacterData adds up
 * the section offsets first, puts them in the header, then emits the records through Out, which
 * appends one field at a time. The sections must be written in the order in which their offsets
 * were added up, because no offset is patched afterwards.
 */
#include <bit>
#include <cstring>

#include "tools/lib/CharAsm.h"

namespace {

// Holds only a reference, so the vector must outlive this object.
class Out {
 public:
  explicit Out(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  // Low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
  void U32(uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<uint8_t>(v >> shift));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  // Stores the float's bit pattern, not a converted integer: 1.0f becomes 00 00 80 3F.
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  void Bytes(const uint8_t* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }

 private:
  std::vector<uint8_t>& bytes_;
};

}  // namespace

std::vector<uint8_t> WriteCharacterData(const CharDataTables& tables) {
  std::vector<uint8_t> bytes;
  Out out(bytes);
  const uint32_t defOffset = CHARDATA_HEADER_SIZE;
  // The offsets rely on each loop below writing exactly sizeof bytes per record. That is why the
  // reserved fields are written too; a field added to a struct must also be added to its loop, or
  // later sections no longer start where the header says.
  const uint32_t typeOffset = defOffset + static_cast<uint32_t>(tables.definitions.size() * sizeof(CharDefinition));
  const uint32_t codeOffset = typeOffset + static_cast<uint32_t>(tables.types.size() * sizeof(CharType));
  const uint8_t tag[8] = {'Q', '7', 'C', 'H', 'A', 'R', 0, 0};
  out.Bytes(tag, sizeof tag);
  out.U32(static_cast<uint32_t>(tables.definitions.size()));
  out.U32(defOffset);
  out.U32(static_cast<uint32_t>(tables.types.size()));
  out.U32(typeOffset);
  out.U32(static_cast<uint32_t>(tables.instructions.size()));
  out.U32(codeOffset);
  for (const CharDefinition& d : tables.definitions) {
    out.Bytes(d.reserved0, sizeof d.reserved0);
    out.I32(d.maxHp);
    out.I32(d.scoreValue);
    out.F32(d.speed);
    out.U8(d.drawLayer);
    out.Bytes(d.reserved21, sizeof d.reserved21);
    out.U16(d.textureSlot);
    out.U16(d.kind);
    out.I32(d.initEntry);
    out.Bytes(d.reserved32, sizeof d.reserved32);
    out.I32(d.firstType);
    out.I32(d.typeCount);
    out.I32(d.initialType);
    out.I32(d.deathSpawn);
    out.Bytes(d.reserved52, sizeof d.reserved52);
  }
  for (const CharType& t : tables.types) {
    out.U16(t.animPeriod);
    out.U16(t.collisionType);
    out.U16(t.blendMode);
    out.U8(t.alpha);
    out.U8(t.reserved7);
    out.I32(t.scriptEntry);
    out.Bytes(t.reserved12, sizeof t.reserved12);
    for (int32_t edge : t.hitBox) out.I32(edge);
    out.U16(static_cast<uint16_t>(t.width));
    out.U16(static_cast<uint16_t>(t.height));
    out.Bytes(t.reserved36, sizeof t.reserved36);
    out.U8(t.frameCount);
    out.I32(t.label);
    out.I32(t.drawOffsetX);
    out.I32(t.drawOffsetY);
    out.Bytes(t.reserved52, sizeof t.reserved52);
    out.U8(t.flags);
    out.Bytes(t.reserved61, sizeof t.reserved61);
    for (uint16_t sprite : t.sprites) out.U16(sprite);
  }
  for (const ScriptInstruction& insn : tables.instructions) {
    out.U32(insn.opcode);
    for (int32_t operand : insn.op) out.I32(operand);
  }
  return bytes;
}
