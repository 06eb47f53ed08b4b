/*
 * Converts stage timelines between text, a list of StageCommand records and the binary image. Both
 * directions consult the same COMMANDS table, so the letters that decide how a word is parsed also
 * decide how it is printed. Assembly turns text into records with AssembleStageData and then into
 * bytes with WriteStageData; the way back lets CStageData parse the bytes and prints its records.
 * Operands stay raw 32-bit values throughout, floats as their bit pattern, so a value without an
 * exact decimal form still survives the trip.
 */
#include "tools/lib/StageAsm.h"

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "stage/data/CStageData.h"

namespace {

struct CommandInfo {
  const char* name;
  const char* operands;
};

// A row's index is the command number stored in the image, so inserting or reordering rows changes
// what existing images mean. An operand string must not be longer than STAGE_OPERAND_COUNT,
// because its letter positions index StageCommand::op directly.
constexpr CommandInfo COMMANDS[STAGE_COMMAND_COUNT] = {
    {"Halt", ""},
    {"CreateBackground", ""},
    {"AddBgObject", "iifffffffffiiii"},
    {"SpawnCharacter", "iffifif"},
    {"HoldRevival", ""},
    {"ReleaseRevival", ""},
    {"MoveCamera", "ifffi"},
    {"PlayMusic", ""},
    {"StopMusic", ""},
    {"HoldTimeline", ""},
    {"ReleaseTimeline", ""},
    {"OpenMusic", "i"},
    {"GoToTitle", ""},
    {"EndBackground", ""},
    {"RemoveBgObject", "i"},
    {"SetBgObjectAngles", "ifff"},
    {"SetBgObjectPair", "iff"},
    {"SetBgObjectAlpha", "ii"},
    {"FadeBgObject", "iii"},
    {"SetFogRange", "iff"},
    {"SpawnCharacterOnce", "iffififi"},
    {"StageClear", ""},
    {"SetMusicFadeStep", "i"},
    {"EventMessage", "iffix"},
    {"DisableShots", ""},
    {"EnableShots", ""},
    {"SetFrame", "i"},
    {"AddFrame", "i"},
    {"SignalCharacters", "ii"},
    {"SetFogColor", "ix"},
    {"FlushCamera", ""},
    {"EndOfGame", ""},
};

// Takes both signed and unsigned spellings of 32 bits: -1, 4294967295 and 0xFFFFFFFF store the
// same value. The whole word must be a number, so "12a" fails, and out is written only on success.
bool ParseInt(const std::string& word, int32_t* out) {
  if (word.empty()) return false;
  // The strto functions set errno on overflow but do not clear it, so a stale value would reject a
  // good word.
  errno = 0;
  char* end = nullptr;
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  if (hex) {
    const unsigned long long v = std::strtoull(word.c_str() + 2, &end, 16);
    if (*end || errno || v > 0xFFFFFFFFull || end == word.c_str() + 2) return false;
    *out = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
  }
  const long long v = std::strtoll(word.c_str(), &end, 10);
  if (*end || errno || v < INT32_MIN || v > UINT32_MAX) return false;
  *out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
  return true;
}

// A 0x word goes to ParseInt because strtof would read it as a hexadecimal number instead of raw
// bits: 0x3F800000 must give 1.0.
bool ParseFloatBits(const std::string& word, int32_t* out) {
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) return ParseInt(word, out);
  if (word.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const float f = std::strtof(word.c_str(), &end);
  if (*end || errno) return false;
  *out = std::bit_cast<int32_t>(f);
  return true;
}

// A float that text gives back bit for bit; others are written as raw bits.
std::string FloatText(int32_t bits) {
  const float f = std::bit_cast<float>(bits);
  char text[32];
  // Infinities, NaNs and minus zero skip the decimal form and are printed as raw bits.
  if (std::isfinite(f) && !(f == 0.0f && std::signbit(f))) {
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
    std::string s = text;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0";
    int32_t back = 0;
    // The text is parsed again as the proof; a value that strtof refuses, say with a range error,
    // falls through to the hex form.
    if (ParseFloatBits(s, &back) && back == bits) return s;
  }
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(bits));
  return text;
}

// Names match exactly, including case.
bool LookUp(const std::string& name, uint32_t* command) {
  for (uint32_t i = 0; i < STAGE_COMMAND_COUNT; ++i) {
    if (name == COMMANDS[i].name) {
      *command = i;
      return true;
    }
  }
  // The number after "Cmd" may also be a known one: Cmd3 equals SpawnCharacter and takes its
  // operand list, while a number past the table has no list and accepts only opN=value words.
  if (name.rfind("Cmd", 0) == 0 && name.size() > 3) {
    int32_t n = 0;
    if (!ParseInt(name.substr(3), &n)) return false;
    *command = static_cast<uint32_t>(n);
    return true;
  }
  return false;
}

// Returns false so that a caller can report and leave in one statement; error may be null.
bool Fail(std::string* error, size_t line, const std::string& message) {
  if (error) *error = "line " + std::to_string(line) + ": " + message;
  return false;
}

}  // namespace

const char* StageAsmOperands(uint32_t command) {
  return command < STAGE_COMMAND_COUNT ? COMMANDS[command].operands : "";
}

const char* StageAsmName(uint32_t command) {
  return command < STAGE_COMMAND_COUNT ? COMMANDS[command].name : nullptr;
}

// The tag, the record count and the header size make up the 16 header bytes. Each value is split
// by shifts, so the image is little-endian on any host.
std::vector<uint8_t> WriteStageData(const std::vector<StageCommand>& commands) {
  const char tag[8] = {'S', 'T', 'G', 'D', 'A', 'T', 'A', '\0'};
  std::vector<uint8_t> image(tag, tag + sizeof tag);
  auto put = [&image](uint32_t v) {
    for (int i = 0; i < 4; ++i) image.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(static_cast<uint32_t>(commands.size()));
  put(static_cast<uint32_t>(STAGE_HEADER_SIZE));
  for (const StageCommand& c : commands) {
    put(c.frame);
    put(c.command);
    for (int32_t op : c.op) put(static_cast<uint32_t>(op));
  }
  return image;
}

// Records collect in a local list and reach commands only when the whole text is good, so a
// failure leaves the caller's list as it was.
bool AssembleStageData(const std::string& text, std::vector<StageCommand>* commands, std::string* error) {
  std::vector<StageCommand> out;
  std::istringstream in(text);
  std::string line;
  size_t lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    // Cuts at the first '#' wherever it stands, so a comment may also follow a record.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    if (w.size() < 2) return Fail(error, lineNo, "a record needs a frame and a command");
    StageCommand c{};
    int32_t frame = 0;
    if (!ParseInt(w[0], &frame)) return Fail(error, lineNo, "bad frame " + w[0]);
    c.frame = static_cast<uint32_t>(frame);
    if (!LookUp(w[1], &c.command)) return Fail(error, lineNo, "unknown command " + w[1]);
    const char* kinds = StageAsmOperands(c.command);
    size_t positional = 0;
    for (size_t i = 2; i < w.size(); ++i) {
      const std::string& word = w[i];
      // An opN=value word does not advance the positional count, and later words overwrite earlier
      // ones: with SetFrame, "op0=5 7" leaves 7 in operand 0.
      if (word.rfind("op", 0) == 0 && word.find('=') != std::string::npos) {
        const size_t eq = word.find('=');
        int32_t index = -1, value = 0;
        if (!ParseInt(word.substr(2, eq - 2), &index) || index < 0 || index >= STAGE_OPERAND_COUNT)
          return Fail(error, lineNo, "bad operand index in " + word);
        if (!ParseInt(word.substr(eq + 1), &value)) return Fail(error, lineNo, "bad value in " + word);
        c.op[index] = value;
        continue;
      }
      // This bound also keeps the positional index inside c.op.
      if (positional >= std::strlen(kinds)) return Fail(error, lineNo, "too many operands");
      const bool ok = kinds[positional] == 'f' ? ParseFloatBits(word, &c.op[positional])
                                               : ParseInt(word, &c.op[positional]);
      if (!ok) return Fail(error, lineNo, "bad operand " + word);
      ++positional;
    }
    out.push_back(c);
  }
  *commands = std::move(out);
  return true;
}

bool AssembleStageDataImage(const std::string& text, std::vector<uint8_t>* image, std::string* error) {
  std::vector<StageCommand> commands;
  if (!AssembleStageData(text, &commands, error)) return false;
  *image = WriteStageData(commands);
  return true;
}

std::string DisassembleStageData(const std::vector<StageCommand>& commands) {
  std::string text;
  char buffer[32];
  for (const StageCommand& c : commands) {
    text += std::to_string(c.frame) + " ";
    const char* name = StageAsmName(c.command);
    text += name ? name : "Cmd" + std::to_string(c.command);
    const char* kinds = StageAsmOperands(c.command);
    const int typed = static_cast<int>(std::strlen(kinds));
    for (int i = 0; i < typed; ++i) {
      if (kinds[i] == 'f') {
        text += " " + FloatText(c.op[i]);
      } else if (kinds[i] == 'x') {
        std::snprintf(buffer, sizeof buffer, " 0x%08X", static_cast<uint32_t>(c.op[i]));
        text += buffer;
      } else {
        text += " " + std::to_string(c.op[i]);
      }
    }
    // Nonzero operands beyond the typed list would be lost without this; zeros can be dropped
    // because the assembler starts from a zeroed record.
    for (int i = typed; i < STAGE_OPERAND_COUNT; ++i)
      if (c.op[i] != 0) text += " op" + std::to_string(i) + "=" + std::to_string(c.op[i]);
    text += "\n";
  }
  return text;
}

// On failure text is left untouched, and error may be null.
bool DisassembleStageDataImage(std::span<const uint8_t> image, std::string* text, std::string* error) {
  CStageData data;
  if (!data.Parse(image)) {
    if (error) *error = "not a stage data file, or its records run past its end";
    return false;
  }
  *text = DisassembleStageData(data.commands);
  return true;
}
