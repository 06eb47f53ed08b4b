/*
 * Converts character data between its tables (definitions, types and script instructions) and a
 * text with one record or label per line. Assembling takes two passes over the text: the first
 * gives each name its index, the second builds the records, so a record may refer to a name that
 * comes later. Both passes must sort lines into the same kinds, or the indices would no longer
 * match the tables. Disassembling makes up names from the indices and writes them in the syntax
 * the assembler reads. The two image functions wrap this with the binary form of the tables.
 */
#include "tools/lib/CharAsm.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

#include "tools/lib/CharAsmOpcodes.h"

namespace {

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Empty items are kept, unlike in Split: "1,,2" gives three items and an empty value gives one.
// ParseInt then refuses the empty item, so a stray comma is reported and does not shift the values
// after it.
std::vector<std::string> SplitList(const std::string& value) {
  std::vector<std::string> items;
  size_t start = 0;
  while (start <= value.size()) {
    size_t comma = value.find(',', start);
    if (comma == std::string::npos) comma = value.size();
    items.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  return items;
}

// Serves both as the starting point of a def line, for keys that are left out, and as the filler
// for indices that the text skips.
CharDefinition EmptyDefinition() {
  CharDefinition d{};
  d.deathSpawn = -1;
  return d;
}

CharType EmptyType() {
  CharType t{};
  t.alpha = 255;
  t.frameCount = 1;
  return t;
}

// Good for one Run, since the names stay in the object. The tables and the error string belong to
// the caller and must outlive it. After a failure the tables still hold the records added before
// the bad line.
class Assembler {
 public:
  Assembler(CharDataTables* tables, std::string* error) : tables_(tables), error_(error) {}

  bool Run(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
      // Comments are cut here once, so both passes see the same text. There is no quoting: a '#'
      // ends the line wherever it stands.
      size_t hash = line.find('#');
      if (hash != std::string::npos) line.erase(hash);
      lines.push_back(line);
    }
    // First pass: the index of every name.
    uint32_t nextDef = 0, nextType = 0, nextInsn = 0;
    for (line_ = 1; line_ <= lines.size(); ++line_) {
      std::vector<std::string> w = Split(lines[line_ - 1]);
      if (w.empty()) continue;
      if (w[0] == "def") {
        if (w.size() < 2) return Fail("def needs a name");
        size_t nameAt = 1;
        // An index is taken only if a name follows, so "def 5" defines the name 5. Unnumbered
        // definitions carry on from the last index: "def a", "def 5 b", "def c" get 0, 5 and 6.
        if (w.size() > 2 && IsNumber(w[1])) {
          int64_t index = 0;
          // Indices may only grow, because the second pass appends records and cannot go back to
          // fill an earlier place. Negative ones fail the same test.
          if (!ParseInt(w[1], &index) || index < nextDef) return Fail("definition index out of order");
          nextDef = static_cast<uint32_t>(index);
          nameAt = 2;
        }
        if (!AddName(w[nameAt], nextDef++)) return false;
      } else if (w[0] == "type") {
        if (w.size() < 2 || !AddName(w[1], nextType++)) return w.size() < 2 ? Fail("type needs a name") : false;
      } else if (IsLabel(w)) {
        // A label takes the index of the instruction after it and does not advance the count, so
        // several labels may share one index. A label at the very end gets the size of the
        // instruction table.
        if (!AddName(LabelName(w), nextInsn)) return false;
      } else {
        // Any other line counts as an instruction here, even with an unknown mnemonic; the second
        // pass reports that.
        ++nextInsn;
      }
    }
    // Second pass: the records.
    for (line_ = 1; line_ <= lines.size(); ++line_) {
      std::vector<std::string> w = Split(lines[line_ - 1]);
      if (w.empty() || IsLabel(w)) continue;
      // Instruction gets the raw line because it treats commas as blanks, while def and type lines
      // need the commas inside their values.
      bool ok = w[0] == "def" ? Definition(w) : w[0] == "type" ? Type(w) : Instruction(lines[line_ - 1]);
      if (!ok) return false;
    }
    return true;
  }

 private:
  // Looks at the first character only; ParseInt later refuses something like "5abc".
  static bool IsNumber(const std::string& s) {
    return !s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-');
  }
  static bool IsLabel(const std::vector<std::string>& w) {
    return (w.size() == 1 && w[0].size() > 1 && w[0].back() == ':') ||
           (w.size() == 2 && w[0] == "script" && w[1].size() > 1 && w[1].back() == ':');
  }
  static std::string LabelName(const std::vector<std::string>& w) {
    const std::string& s = w.size() == 1 ? w[0] : w[1];
    return s.substr(0, s.size() - 1);
  }

  bool Fail(const std::string& message) {
    *error_ = "line " + std::to_string(line_) + ": " + message;
    return false;
  }

  // Definitions, types and labels share one set of names, so a type and a label cannot have the
  // same one.
  bool AddName(const std::string& name, uint32_t index) {
    if (!names_.emplace(name, index).second) return Fail("duplicate name " + name);
    return true;
  }

  // Reads "@name" as the index of that name, whatever its kind, and otherwise a C-style number:
  // 0x10 is 16 and 010 is 8. The range covers both signed and unsigned 32-bit values, so -1 and
  // 0xFFFFFFFF are both accepted.
  bool ParseInt(const std::string& s, int64_t* out) {
    if (!s.empty() && s[0] == '@') {
      auto it = names_.find(s.substr(1));
      if (it == names_.end()) return Fail("unknown name " + s);
      *out = it->second;
      return true;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old value would make
    // a good number fail.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 0);
    if (s.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > static_cast<long long>(UINT32_MAX))
      return Fail("bad integer " + s);
    *out = v;
    return true;
  }

  // Going through uint32_t maps both spellings to the same bits: 4294967295 becomes -1.
  bool ParseI32(const std::string& s, int32_t* out) {
    int64_t v = 0;
    if (!ParseInt(s, &v)) return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }

  // The cast keeps the low bits, so -1 and 0xFFFF give the same 16-bit field.
  template <typename T>
  bool ParseSmall(const std::string& s, T* out) {
    int32_t v = 0;
    if (!ParseI32(s, &v)) return false;
    *out = static_cast<T>(v);
    return true;
  }

  bool ParseF32(const std::string& s, float* out) {
    // A 0x value is the bit pattern of the float, 0x3F800000 being 1.0, which lets NaN and
    // infinity be written exactly. This must come before strtof, which would read 0x10 as the
    // number 16.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
      int32_t bits = 0;
      if (!ParseI32(s, &bits)) return false;
      *out = std::bit_cast<float>(bits);
      return true;
    }
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    if (s.empty() || *end != '\0') return Fail("bad float " + s);
    *out = v;
    return true;
  }

  // With exact set the list must have count values. Otherwise it may be shorter, and the remaining
  // elements of out keep what they held.
  template <typename T>
  bool ParseList(const std::string& value, T* out, size_t count, bool exact) {
    std::vector<std::string> items = SplitList(value);
    if (items.size() > count || (exact && items.size() != count)) return Fail("wrong number of values: " + value);
    for (size_t i = 0; i < items.size(); ++i)
      if (!ParseSmall(items[i], &out[i])) return false;
    return true;
  }

  bool Definition(const std::vector<std::string>& w) {
    // Repeats the first pass's rule for an optional index: at is the first key and the name stands
    // just before it.
    size_t at = (w.size() > 2 && IsNumber(w[1])) ? 3 : 2;
    // Fillers are then added up to this index so that the record lands on it: with three
    // definitions present and index 5, places 3 and 4 are filled. The first pass has made sure
    // that the index is not below the table's size.
    int64_t index = names_[w[at - 1]];
    while (tables_->definitions.size() < static_cast<size_t>(index)) tables_->definitions.push_back(EmptyDefinition());
    CharDefinition d = EmptyDefinition();
    // Remember whether the keys were present at all, so that an explicit 0 is not taken for a
    // missing value.
    bool firstGiven = false, countGiven = false;
    for (; at < w.size(); ++at) {
      size_t eq = w[at].find('=');
      if (eq == std::string::npos) return Fail("expected key=value: " + w[at]);
      std::string key = w[at].substr(0, eq), value = w[at].substr(eq + 1);
      bool ok;
      if (key == "hp") ok = ParseI32(value, &d.maxHp);
      else if (key == "score") ok = ParseI32(value, &d.scoreValue);
      else if (key == "speed") ok = ParseF32(value, &d.speed);
      else if (key == "layer") ok = ParseSmall(value, &d.drawLayer);
      else if (key == "tex") ok = ParseSmall(value, &d.textureSlot);
      else if (key == "kind") ok = ParseSmall(value, &d.kind);
      else if (key == "init") ok = ParseI32(value, &d.initEntry);
      else if (key == "first") ok = (firstGiven = true, ParseI32(value, &d.firstType));
      else if (key == "count") ok = (countGiven = true, ParseI32(value, &d.typeCount));
      else if (key == "initial") ok = ParseI32(value, &d.initialType);
      else if (key == "death") ok = ParseI32(value, &d.deathSpawn);
      else return Fail("unknown definition key " + key);
      if (!ok) return false;
    }
    // Done after the loop because the keys may come in any order. "initial=4" alone gives a first
    // type of 4 and a count of 1.
    if (!firstGiven) d.firstType = d.initialType;
    if (!countGiven) d.typeCount = 1;
    tables_->definitions.push_back(d);
    return true;
  }

  // The name in w[1] was recorded by the first pass and is not needed here. The record's index is
  // simply its place in the table, so types must be appended in the order of the text.
  bool Type(const std::vector<std::string>& w) {
    CharType t = EmptyType();
    for (size_t at = 2; at < w.size(); ++at) {
      size_t eq = w[at].find('=');
      if (eq == std::string::npos) return Fail("expected key=value: " + w[at]);
      std::string key = w[at].substr(0, eq), value = w[at].substr(eq + 1);
      bool ok;
      if (key == "anim") ok = ParseSmall(value, &t.animPeriod);
      else if (key == "coll") ok = ParseSmall(value, &t.collisionType);
      else if (key == "blend") ok = ParseSmall(value, &t.blendMode);
      else if (key == "alpha") ok = ParseSmall(value, &t.alpha);
      else if (key == "script") ok = ParseI32(value, &t.scriptEntry);
      else if (key == "hit") ok = ParseList(value, t.hitBox, 4, true);
      else if (key == "size") {
        // ParseList fills an array, while width and height are separate members, hence the
        // temporary.
        int16_t size[2] = {};
        ok = ParseList(value, size, 2, true);
        t.width = size[0];
        t.height = size[1];
      } else if (key == "frames") ok = ParseSmall(value, &t.frameCount);
      else if (key == "label") ok = ParseI32(value, &t.label);
      else if (key == "off") {
        int32_t off[2] = {};
        ok = ParseList(value, off, 2, true);
        t.drawOffsetX = off[0];
        t.drawOffsetY = off[1];
      } else if (key == "flags") ok = ParseSmall(value, &t.flags);
      else if (key == "sprites") ok = ParseList(value, t.sprites, CHARTYPE_SPRITE_COUNT, false);
      else return Fail("unknown type key " + key);
      if (!ok) return false;
    }
    tables_->types.push_back(t);
    return true;
  }

  // Takes a copy of the line, since commas are overwritten with blanks; operands may be separated
  // by either.
  bool Instruction(std::string line) {
    for (char& c : line)
      if (c == ',') c = ' ';
    std::vector<std::string> w = Split(line);
    ScriptInstruction insn{};
    const char* kinds = "";
    if (const CharAsmOpcode* op = FindCharAsmOpcode(std::string_view(w[0]))) {
      insn.opcode = op->opcode;
      kinds = op->operands;
    } else if (w[0].size() > 2 && w[0].compare(0, 2, "Op") == 0) {
      // "Op37" sets opcode 37 directly, for opcodes without a mnemonic. No operand kinds are known
      // then, so its operands are all read as integers and none is required.
      int64_t raw = 0;
      if (!ParseInt(w[0].substr(2), &raw)) return false;
      insn.opcode = static_cast<uint32_t>(raw);
    } else {
      return Fail("unknown mnemonic " + w[0]);
    }
    // kinds has one letter for each required operand. More may follow, up to nine in all, and are
    // read as integers; those left out stay zero.
    const size_t required = std::strlen(kinds);
    if (w.size() - 1 < required) return Fail("too few operands for " + w[0]);
    if (w.size() - 1 > 9) return Fail("too many operands for " + w[0]);
    for (size_t i = 1; i < w.size(); ++i) {
      bool isFloat = i - 1 < required && kinds[i - 1] == 'f';
      bool ok;
      if (isFloat) {
        float f = 0;
        ok = ParseF32(w[i], &f);
        // The operand slots are integers, so a float is stored by its bits: 1.0 becomes
        // 0x3F800000.
        insn.op[i - 1] = std::bit_cast<int32_t>(f);
      } else {
        ok = ParseI32(w[i], &insn.op[i - 1]);
      }
      if (!ok) return false;
    }
    tables_->instructions.push_back(insn);
    return true;
  }

  CharDataTables* tables_;
  std::string* error_;
  std::map<std::string, int64_t> names_;
  // Counted from 1 by both passes and kept as a member so that Fail can name the line.
  size_t line_ = 0;
};

// Nine significant digits are enough to get the same 32-bit float back. Non-finite values are
// written as bits, the form ParseF32 takes after 0x. Whole numbers gain ".0", so 1 prints as 1.0.
std::string FormatFloat(float v) {
  char buf[32];
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "0x%08x", std::bit_cast<uint32_t>(v));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
  std::string s = buf;
  if (s.find_first_of(".en") == std::string::npos) s += ".0";
  return s;
}

// An index outside the table, such as -1, stays a plain number, because no line would define its
// name and the assembler would reject it.
std::string Ref(const char* prefix, int32_t index, size_t tableSize) {
  if (index >= 0 && static_cast<size_t>(index) < tableSize) return "@" + std::string(prefix) + std::to_string(index);
  return std::to_string(index);
}

template <typename T>
std::string List(const T* values, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += (i ? "," : "") + std::to_string(values[i]);
  return s;
}

}  // namespace

bool AssembleCharacterData(const std::string& text, CharDataTables* tables, std::string* error) {
  *tables = CharDataTables{};
  return Assembler(tables, error).Run(text);
}

// Works on local tables, so the image is left alone if the text has an error.
bool AssembleCharacterDataImage(const std::string& text, std::vector<uint8_t>* image, std::string* error) {
  CharDataTables tables;
  if (!AssembleCharacterData(text, &tables, error)) return false;
  *image = WriteCharacterData(tables);
  return true;
}

std::string DisassembleCharacterData(const CharDataTables& tables) {
  const size_t codeSize = tables.instructions.size();
  // Targets are collected before any output, since an instruction can be the target of a later
  // one. Values outside the code do no harm: they match no pc below, and Ref prints them as
  // numbers.
  std::set<int32_t> labels;
  for (const CharDefinition& d : tables.definitions) labels.insert(d.initEntry);
  for (const CharType& t : tables.types) labels.insert(t.scriptEntry);
  for (const ScriptInstruction& insn : tables.instructions)
    if (const CharAsmOpcode* op = FindCharAsmOpcode(insn.opcode))
      for (size_t i = 0; op->operands[i]; ++i)
        if (op->operands[i] == 'T') labels.insert(insn.op[i]);

  std::ostringstream out;
  out << "# character data: " << tables.definitions.size() << " definitions, " << tables.types.size()
      << " types, " << codeSize << " instructions\n";
  for (size_t i = 0; i < tables.definitions.size(); ++i) {
    // The prefixes d, t and L keep the made-up names apart in the assembler's single set of names.
    // first and count are written out even where they equal the defaults, so nothing is left for
    // Definition to fill in.
    const CharDefinition& d = tables.definitions[i];
    out << "def " << i << " d" << i << " hp=" << d.maxHp << " score=" << d.scoreValue
        << " speed=" << FormatFloat(d.speed) << " layer=" << unsigned(d.drawLayer) << " tex=" << d.textureSlot
        << " kind=" << d.kind << " init=" << Ref("L", d.initEntry, codeSize)
        << " first=" << Ref("t", d.firstType, tables.types.size()) << " count=" << d.typeCount
        << " initial=" << Ref("t", d.initialType, tables.types.size()) << " death=" << d.deathSpawn << "\n";
  }
  for (size_t i = 0; i < tables.types.size(); ++i) {
    const CharType& t = tables.types[i];
    // Trailing zeros are dropped, as the assembler starts from a zeroed list. One value is kept,
    // because an empty list would fail as a bad integer.
    size_t sprites = CHARTYPE_SPRITE_COUNT;
    while (sprites > 1 && t.sprites[sprites - 1] == 0) --sprites;
    char flags[8];
    std::snprintf(flags, sizeof flags, "0x%02x", t.flags);
    out << "type t" << i << " anim=" << t.animPeriod << " coll=" << t.collisionType << " blend=" << t.blendMode
        << " alpha=" << unsigned(t.alpha) << " script=" << Ref("L", t.scriptEntry, codeSize)
        << " hit=" << List(t.hitBox, 4) << " size=" << t.width << "," << t.height
        << " frames=" << unsigned(t.frameCount) << " label=" << t.label << " off=" << t.drawOffsetX << ","
        << t.drawOffsetY << " flags=" << flags << " sprites=" << List(t.sprites, sprites) << "\n";
  }
  for (size_t pc = 0; pc < codeSize; ++pc) {
    if (labels.count(static_cast<int32_t>(pc))) out << "L" << pc << ":\n";
    const ScriptInstruction& insn = tables.instructions[pc];
    const CharAsmOpcode* op = FindCharAsmOpcode(insn.opcode);
    const char* kinds = op ? op->operands : "";
    // Trailing zero operands are dropped down to the required number, which Instruction insists
    // on. With two required and only the fourth slot non-zero, four are printed.
    size_t count = 9;
    while (count > std::strlen(kinds) && insn.op[count - 1] == 0) --count;
    out << "  " << (op ? std::string(op->name) : "Op" + std::to_string(insn.opcode));
    for (size_t i = 0; i < count; ++i) {
      // Operands beyond the required ones print as integers, just as Instruction reads them.
      char kind = i < std::strlen(kinds) ? kinds[i] : 'i';
      out << " ";
      if (kind == 'f')
        out << FormatFloat(insn.F(static_cast<int>(i)));
      else if (kind == 'T')
        out << Ref("L", insn.op[i], codeSize);
      else
        out << insn.op[i];
    }
    out << "\n";
  }
  return out.str();
}

bool DisassembleCharacterDataImage(std::span<const uint8_t> image, std::string* text, std::string* error) {
  CCharacterData data;
  if (!data.Parse(image)) {
    *error = "the tables do not lie inside the file";
    return false;
  }
  CharDataTables tables{data.definitions, data.types, data.instructions};
  *text = DisassembleCharacterData(tables);
  return true;
}
