/*
 * Converts score data between three forms: the ScoreFileContents struct, the scrambled file and an
 * editable text. Writing builds a plain image, stores its checksum and scrambles it last; reading
 * undoes this in reverse and checks offsets and checksum before copying records out. The text side
 * prints entry lines that the parser splits into words and checks field by field. Failures are
 * reported as false with a message in error.
 */
#include "tools/lib/ScoreFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "platform/fs/Fs.h"
#include "score/ScoreFileFormat.h"

namespace {

// The words and numbers written one after another.
template <class... Parts>
std::string Text(const Parts&... parts) {
  // Parts are streamed, so an 8-bit integer would come out as a character, not a number.
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

// Copies the bytes because the offset may not be aligned. It does no bounds check: callers make
// sure the four bytes exist.
uint32_t GetU32(const std::string& bytes, uint64_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The 64-bit sum keeps a 32-bit offset near its maximum from wrapping round to a small, passing
// value.
bool Fits(const std::string& bytes, uint64_t offset, uint64_t length) { return offset + length <= bytes.size(); }

// Stops at the first zero byte or at size, so a name that fills its field needs no terminator.
std::string QuoteName(const char* name, size_t size) {
  std::string out = "\"";
  for (size_t i = 0; i < size && name[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      // Exactly two digits, which is also what SplitLine takes, so a hex letter following in the
      // name is not absorbed: byte 0x80 before "A" gives \x80A.
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line into words; a quoted word is unescaped and keeps a leading '"' as its mark.
bool SplitLine(const std::string& line, std::vector<std::string>& words, std::string& error) {
  // For the line entry "A B" the words are entry and "A B, without the closing quote. Since the
  // mark stays, no word is ever empty, and an empty quoted name is still told apart from a bare
  // word.
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    // Counting the carriage return as a space lets lines with CR LF ends parse.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    if (line[i] != '"') {
      size_t end = line.find_first_of(" \t\r", i);
      if (end == std::string::npos) end = line.size();
      words.push_back(line.substr(i, end - i));
      i = end;
      continue;
    }
    std::string word = "\"";
    ++i;
    for (;;) {
      // A name must close on its own line; running out of characters, also right after a
      // backslash, is an error.
      if (i >= line.size()) {
        error = "unterminated name";
        return false;
      }
      const char c = line[i++];
      if (c == '"') break;
      if (c != '\\') {
        word += c;
        continue;
      }
      if (i >= line.size()) {
        error = "unterminated name";
        return false;
      }
      const char e = line[i++];
      if (e == '\\' || e == '"') {
        word += e;
      } else if (e == 'x' && i + 1 < line.size() && HexDigit(line[i]) >= 0 && HexDigit(line[i + 1]) >= 0) {
        word += static_cast<char>(HexDigit(line[i]) * 16 + HexDigit(line[i + 1]));
        i += 2;
      } else {
        error = "bad escape in name";
        return false;
      }
    }
    words.push_back(word);
  }
  return true;
}

// Accepts a word only if all of it is a decimal number within low and high; out changes only on
// success. The empty word needs its own test, since strtoll would give 0 with end at the
// terminator.
bool ParseInt(const std::string& word, int64_t low, int64_t high, int64_t& out) {
  if (word.empty()) return false;
  // strtoll sets errno on overflow but does not clear it, so an old value would look like a
  // failure.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

bool ParseEntry(const std::vector<std::string>& words, ScoreEntry& entry, std::string& error) {
  // words[0] is the keyword, so 8 words carry 7 fields; the ninth holds the optional reserved
  // bytes.
  if (words.size() != 8 && words.size() != 9) {
    error = "an entry line has 7 or 8 fields";
    return false;
  }
  // Clearing first gives the name its terminating zero and leaves the reserved bytes zero when the
  // line omits them.
  entry = ScoreEntry{};
  int64_t score, character, familiar, stage, difficulty;
  if (!ParseInt(words[1], INT64_MIN, INT64_MAX, score) || !ParseInt(words[2], 0, UINT16_MAX, character) ||
      !ParseInt(words[3], 0, UINT16_MAX, familiar) || !ParseInt(words[4], 0, UINT32_MAX, stage) ||
      !ParseInt(words[6], 0, UINT32_MAX, difficulty)) {
    error = "bad number in entry";
    return false;
  }
  char* end = nullptr;
  const float fps = std::strtof(words[5].c_str(), &end);
  if (words[5].empty() || *end != '\0') {
    error = "bad fpsAverage in entry";
    return false;
  }
  const std::string& name = words[7];
  // One character of the word is the quote mark, hence the size minus 1. The limit keeps a byte
  // for the terminator. A zero byte can arrive through the \x00 escape and would cut the name
  // short.
  if (name.empty() || name[0] != '"' || name.size() - 1 > sizeof entry.name - 1 ||
      name.find('\0') != std::string::npos) {
    error = "the name must be quoted, at most 31 bytes, without a zero byte";
    return false;
  }
  entry.score = score;
  // Skips the quote mark.
  std::memcpy(entry.name, name.data() + 1, name.size() - 1);
  entry.character = static_cast<uint16_t>(character);
  entry.familiar = static_cast<uint16_t>(familiar);
  entry.stageIndex = static_cast<uint32_t>(stage);
  entry.fpsAverage = fps;
  entry.difficulty = static_cast<uint32_t>(difficulty);
  if (words.size() == 9) {
    const std::string& hex = words[8];
    if (hex.size() != 2 * sizeof entry.reserved) {
      error = "reserved bytes are 32 hex digits";
      return false;
    }
    for (size_t i = 0; i < sizeof entry.reserved; ++i) {
      const int hi = HexDigit(hex[2 * i]);
      const int lo = HexDigit(hex[2 * i + 1]);
      if (hi < 0 || lo < 0) {
        error = "reserved bytes are 32 hex digits";
        return false;
      }
      // Two digits per byte, high one first: "1F" gives 1 * 16 + 15 = 31.
      entry.reserved[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
  }
  return true;
}

}  // namespace

// Starts from zeros, so bytes that no record covers have a fixed value. The checksum comes last
// because it is computed from the finished image.
std::string BuildScoreImage(const ScoreFileContents& contents) {
  std::string image(SCORE_FILE_SIZE, '\0');
  ScoreFileHeader header{};
  std::memcpy(header.magic, "Q7S", 4);
  header.version = SCORE_FILE_VERSION;
  header.progressOffset = SCORE_PROGRESS_OFFSET;
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) header.tableOffsets[t] = ScoreTableOffset(t);
  std::memcpy(image.data(), &header, sizeof header);
  std::memcpy(image.data() + SCORE_PROGRESS_OFFSET, &contents.progress, sizeof contents.progress);
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    std::memcpy(image.data() + ScoreTableOffset(t), &contents.tables[t], sizeof(ScoreTable));
  }
  StoreScoreChecksum(image);
  return image;
}

// Call this again after changing a plain image, and before scrambling it. An image too short to
// hold the checksum is left as it is.
void StoreScoreChecksum(std::string& image) {
  if (image.size() < SCORE_CHECKSUM_OFFSET + 4) return;
  const uint32_t sum = ScoreChecksum(reinterpret_cast<const uint8_t*>(image.data()), SCORE_CHECKSUM_END);
  std::memcpy(image.data() + SCORE_CHECKSUM_OFFSET, &sum, sizeof sum);
}

// Works in place. ReadScoreFile uses the same call to get the plain image back, so the
// transformation has to remain its own inverse.
void ScrambleScoreFile(std::string& bytes) {
  ScrambleScoreBytes(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size());
}

std::string BuildScoreFile(const ScoreFileContents& contents) {
  std::string bytes = BuildScoreImage(contents);
  ScrambleScoreFile(bytes);
  return bytes;
}

// contents is written only after every check has passed, so a rejected file leaves it unchanged.
bool ReadScoreFile(const std::string& bytes, ScoreFileContents& contents, std::string& error) {
  if (bytes.size() != SCORE_FILE_SIZE) {
    error = Text("a score file has ", SCORE_FILE_SIZE, " bytes, not ", bytes.size());
    return false;
  }
  // The input is const and the unscrambling works in place, so it needs a copy.
  std::string image = bytes;
  ScrambleScoreFile(image);
  const uint32_t progressOffset = GetU32(image, 8);
  if (!Fits(image, progressOffset, sizeof(ProgressRecord))) {
    error = "progress record offset outside the file";
    return false;
  }
  uint32_t tableOffsets[SCORE_TABLE_COUNT];
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    // The table offsets follow the progress offset at byte 8: table 0 is read at byte 12, table 7
    // at byte 40. The records are then taken from where the header points, not from the writer's
    // constants.
    tableOffsets[t] = GetU32(image, 12 + 4 * static_cast<uint64_t>(t));
    if (!Fits(image, tableOffsets[t], sizeof(ScoreTable))) {
      error = Text("table ", t, " offset outside the file");
      return false;
    }
  }
  // The checksum is looked up directly behind table 7, wherever the header places that table,
  // while the sum itself covers a fixed range.
  const uint64_t checksumOffset = static_cast<uint64_t>(tableOffsets[7]) + sizeof(ScoreTable);
  if (!Fits(image, checksumOffset, 4)) {
    error = "checksum offset outside the file";
    return false;
  }
  if (GetU32(image, checksumOffset) !=
      ScoreChecksum(reinterpret_cast<const uint8_t*>(image.data()), SCORE_CHECKSUM_END)) {
    error = "checksum mismatch";
    return false;
  }
  std::memcpy(&contents.progress, image.data() + progressOffset, sizeof contents.progress);
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    std::memcpy(&contents.tables[t], image.data() + tableOffsets[t], sizeof(ScoreTable));
  }
  return true;
}

// Writes the lines in the order ParseScoreText requires: tables in ascending order, each followed
// by its entries.
std::string ScoreFileToText(const ScoreFileContents& contents) {
  std::string out = "progress";
  for (int32_t counter : contents.progress.counters) out += Text(" ", counter);
  out += "\n";
  for (int t = 0; t < SCORE_TABLE_COUNT; ++t) {
    out += Text("table ", t, "\n");
    for (const ScoreEntry& e : contents.tables[t].entries) {
      char line[160];
      // Nine significant digits are enough for a float to read back as the same value. The name is
      // appended separately because escaping can make each byte four characters long, and the
      // buffer is sized for the numbers.
      std::snprintf(line, sizeof line, "entry %" PRId64 " %u %u %u %.9g %u ", e.score, unsigned{e.character},
                    unsigned{e.familiar}, unsigned{e.stageIndex}, static_cast<double>(e.fpsAverage),
                    unsigned{e.difficulty});
      out += line;
      out += QuoteName(e.name, sizeof e.name);
      bool reserved = false;
      // Reserved bytes appear only when one is not zero; ParseEntry fills in zeros for a line
      // without them.
      for (uint8_t b : e.reserved) reserved = reserved || b != 0;
      if (reserved) {
        out += " ";
        for (uint8_t b : e.reserved) {
          char hex[4];
          std::snprintf(hex, sizeof hex, "%02X", b);
          out += hex;
        }
      }
      out += "\n";
    }
  }
  return out;
}

bool ParseScoreText(const std::string& text, ScoreFileContents& contents, std::string& error) {
  contents = ScoreFileContents{};
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  bool haveProgress = false;
  int table = -1;
  // Starts as if a table had just been completed, so the first table line passes the full-table
  // test, while table at -1 makes 0 the only number accepted.
  int entry = SCORE_TABLE_ENTRIES;
  std::vector<std::string> words;
  // Returns false so that callers can report and leave in one statement.
  auto fail = [&](const std::string& why) {
    error = Text("line ", lineNumber, ": ", why);
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    std::string why;
    if (!SplitLine(line, words, why)) return fail(why);
    // The first character can be read without a check, since SplitLine returns no empty words.
    if (words.empty() || words[0][0] == '#') continue;
    if (words[0] == "progress") {
      // 14 words are the keyword and 13 counters. The line may stand anywhere in the text, but
      // only once.
      if (haveProgress || words.size() != 14) return fail("one progress line of 13 counters");
      for (int i = 0; i < 13; ++i) {
        int64_t value;
        if (!ParseInt(words[static_cast<size_t>(i) + 1], INT32_MIN, INT32_MAX, value)) return fail("bad counter");
        contents.progress.counters[i] = static_cast<int32_t>(value);
      }
      haveProgress = true;
    } else if (words[0] == "table") {
      int64_t number;
      // Each number must be one more than the last, so a repeated or skipped table fails: after
      // table 2 only 3 is accepted.
      if (words.size() != 2 || !ParseInt(words[1], 0, SCORE_TABLE_COUNT - 1, number) || number != table + 1) {
        return fail("tables 0 to 7 in order");
      }
      // Checks the previous table, which must be full before a new one starts.
      if (entry != SCORE_TABLE_ENTRIES) return fail("a table has 11 entries");
      table = static_cast<int>(number);
      entry = 0;
    } else if (words[0] == "entry") {
      if (table < 0 || entry >= SCORE_TABLE_ENTRIES) return fail("an entry outside a table or past its 11th");
      // Parses straight into contents, so after a failure it may be partly filled and should not
      // be used.
      if (!ParseEntry(words, contents.tables[static_cast<size_t>(table)].entries[static_cast<size_t>(entry)], why)) {
        return fail(why);
      }
      ++entry;
    } else {
      return fail(Text("unknown line '", words[0], "'"));
    }
  }
  // Catches text that ends early. The last table has no following table line to check its entry
  // count, so that is done here.
  if (!haveProgress || table != SCORE_TABLE_COUNT - 1 || entry != SCORE_TABLE_ENTRIES) {
    error = "the text needs a progress line and tables 0 to 7 of 11 entries each";
    return false;
  }
  return true;
}

bool WriteScoreFile(const std::string& path, const ScoreFileContents& contents, std::string& error) {
  const std::string bytes = BuildScoreFile(contents);
  if (!plat::WriteFileAtomic(path, bytes)) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

// Binary mode matters because scrambled bytes may look like line ends. The whole file is read
// before ReadScoreFile judges its length, so a short or overlong file is reported there.
bool LoadScoreFile(const std::string& path, ScoreFileContents& contents, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ReadScoreFile(bytes, contents, error);
}
