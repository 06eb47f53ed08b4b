/*
 * Turns the text form of a demo into key words, one per frame, and those words into file bytes.
 * ParseDemoText cuts the text into entries, splits off a repeat count and leaves the rest to
 * ParseWord, which reads a number or joined key names. WriteDemoFile takes finished words, has
 * BuildDemoFile lay them out as bytes and writes the file only if that succeeds. Both the parser
 * and the builder enforce DEMO_FRAMES, so words that did not come from text are checked as well.
 */
#include "tools/lib/DemoWriter.h"

#include <cstdlib>

#include "core/Ckeyinput.h"
#include "platform/fs/Fs.h"

namespace {

constexpr uint32_t ALL_KEY_BITS = 0x1FF;

struct KeyName {
  const char* name;
  uint32_t bit;
};
constexpr KeyName KEY_NAMES[] = {
    {"NONE", 0},
    {"UP", KEY_UP},
    {"DOWN", KEY_DOWN},
    {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT},
    {"SHOT_FRONT", KEY_SHOT_FRONT},
    {"SHOT_REAR", KEY_SHOT_REAR},
    {"BOMB", KEY_BOMB},
    {"PAUSE", KEY_PAUSE},
    {"SLOWMOVE", KEY_SLOWMOVE},
};

// A whole unsigned number, decimal or 0x hex.
bool ParseNumber(std::string_view text, uint64_t& value) {
  // 18 characters leave room for "0x" and 16 hex digits, or for 18 decimal digits. Either fits 64
  // bits, so strtoull cannot overflow here.
  if (text.empty() || text.size() > 18) return false;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  const std::string digits(text);
  char* end = nullptr;
  value = std::strtoull(digits.c_str(), &end, base);
  // strtoull accepts a sign by itself, so one is refused here; the end test refuses trailing
  // characters.
  return digits[0] != '-' && digits[0] != '+' && end == digits.c_str() + digits.size();
}

// A leading digit selects the number form, anything else the key names. For "UP+BOMB" the loop
// looks up "UP", cuts it off with its plus, then looks up "BOMB" and stops. A doubled or trailing
// plus leaves an empty name, which matches nothing and fails.
bool ParseWord(std::string_view text, uint32_t& word, std::string& error) {
  uint64_t number = 0;
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    if (!ParseNumber(text, number)) {
      error = "bad number \"" + std::string(text) + "\"";
      return false;
    }
  } else {
    while (true) {
      const size_t plus = text.find('+');
      const std::string_view name = text.substr(0, plus);
      bool known = false;
      for (const KeyName& key : KEY_NAMES) {
        if (name == key.name) {
          number |= key.bit;
          known = true;
        }
      }
      if (!known) {
        error = "unknown key name \"" + std::string(name) + "\"";
        return false;
      }
      if (plus == std::string_view::npos) break;
      text.remove_prefix(plus + 1);
    }
  }
  // Tested on the full 64 bits before narrowing, so high bits of a large number cannot be silently
  // dropped.
  if ((number & ~static_cast<uint64_t>(ALL_KEY_BITS)) != 0) {
    error = "key word " + std::to_string(number) + " has bits outside 0x1FF";
    return false;
  }
  word = static_cast<uint32_t>(number);
  return true;
}

}  // namespace

bool ParseDemoText(std::string_view text, std::vector<uint32_t>& words, std::string& error) {
  words.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '#') {
      const size_t end = text.find('\n', pos);
      // Stops at the line end itself, which the next pass skips as white space.
      pos = end == std::string_view::npos ? text.size() : end;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++pos;
      continue;
    }
    size_t end = text.find_first_of(" \t\r\n#", pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view entry = text.substr(pos, end - pos);
    pos = end;

    uint64_t count = 1;
    const size_t star = entry.find('*');
    if (star != std::string_view::npos) {
      if (!ParseNumber(entry.substr(star + 1), count) || count == 0) {
        error = "bad repeat count in \"" + std::string(entry) + "\"";
        return false;
      }
      entry = entry.substr(0, star);
    }
    uint32_t word = 0;
    if (!ParseWord(entry, word, error)) return false;
    // words never holds more than DEMO_FRAMES, so this subtraction cannot wrap. Adding count to
    // the size instead could overflow for a huge count.
    if (count > DEMO_FRAMES - words.size()) {
      error = "more than " + std::to_string(DEMO_FRAMES) + " frames";
      return false;
    }
    words.insert(words.end(), count, word);
  }
  return true;
}

bool BuildDemoFile(const std::vector<uint32_t>& words, std::string& out, std::string& error) {
  out.clear();
  if (words.size() > DEMO_FRAMES) {
    error = "more than " + std::to_string(DEMO_FRAMES) + " frames";
    return false;
  }
  out.reserve(words.size() * 4);
  for (uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((word >> shift) & 0xFF));
  }
  return true;
}

bool WriteDemoFile(const std::string& path, const std::vector<uint32_t>& words, std::string& error) {
  std::string bytes;
  if (!BuildDemoFile(words, bytes, error)) return false;
  if (!plat::WriteFileAtomic(path, bytes)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}
